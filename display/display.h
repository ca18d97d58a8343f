// The display mode instance: MFDTarvik, one per display that shows the mode,
// with its drawing resources, screen layout, pages, buttons and keys; and the
// module-wide drawing state the pages share.
#ifndef TARVIK_DISPLAY_DISPLAY_H
#define TARVIK_DISPLAY_DISPLAY_H

#include "host/host_api.h"
#include "module/module.h"

// A box: left, top, right, bottom. A line: x0, y0, x1, y1. Pixels as doubles.
struct LayoutBox {
    double left, top, right, bottom;
};
struct LayoutLine {
    double x0, y0, x1, y1;
};
struct LayoutPoint {
    double x, y;
};

// Its vessel and target (Vessel, TargetLon, TargetLat) are the InstanceTarget
// part, which only the target operations of module/ write.
class MFDTarvik : public DisplayModeBase, public InstanceTarget {
public:
    MFDTarvik(DWORD width, DWORD height, VESSEL* vessel);
    ~MFDTarvik() override;

    bool ConsumeKey(DWORD key) override;
    bool ButtonPressed(int button, int event) override;
    const char* GetButtonLabel(int button) override;
    int GetButtonMenu(const ButtonMenuEntry** menu) const override;
    void SaveState(FILEHANDLE scenario) override;
    void LoadState(FILEHANDLE scenario) override;
    bool DrawDisplay(DrawSurface* surface) override;

    DWORD Width() const { return DisplayWidth; }
    DWORD Height() const { return DisplayHeight; }

    OBJHANDLE VesselHandle = nullptr;
    OBJHANDLE SurfaceRef = nullptr;  // body at the last landing draw
    OBJHANDLE SunHandle = nullptr;
    int MemoryPage = 0;
    int LowResWarning = 0;

    // Layout, computed once at construction.
    double Unit = 0;  // DisplayWidth / 128
    int PlanSize = 0;
    int PlanTop = 0;
    double PlanRadius = 0;
    LayoutBox RingBoxOuter = {};
    LayoutBox RingBox60 = {};
    LayoutBox RingBox40 = {};
    LayoutBox RingBox20 = {};
    LayoutLine PlanAxisV = {};
    LayoutLine PlanAxisH = {};
    LayoutBox AltGaugeBox = {};
    LayoutPoint AltLabelPos = {};
    double AltScale = 0;
    LayoutBox VsGaugeBox = {};
    LayoutPoint VsLabelPos = {};
    double VsDownScale = 0;
    double VsUpScale = 0;

    // The gauges' bars, handed to the surface as they stand. Construction
    // lays them out full; every landing draw moves one end of each: the
    // altitude bar's top (its first and fourth points), the vertical-speed
    // bar's far end (its second and third points, the others on the zero
    // line).
    IVECTOR2 AltBar[4] = {};
    IVECTOR2 VsBar[4] = {};

    // Owned drawing resources; all null in an inert instance.
    oapi::Font* LabelFont = nullptr;
    oapi::Pen* VectorPen = nullptr;
    oapi::Pen* GridPen = nullptr;
    oapi::Pen* TargetPen = nullptr;
    oapi::Brush* GreenBrush = nullptr;
    oapi::Brush* AmberBrush = nullptr;
    oapi::Brush* RedBrush = nullptr;

    // Derived layout values that are not kept as fields of their own.
    unsigned FontHeight() const { return DisplayHeight / 26; }
    double GaugeTop() const { return FontHeight() * 2.5 + PlanTop; }
    double GaugeBottom() const { return DisplayHeight - (Unit + Unit); }
    // Not PlanAxisV and PlanAxisH's crossing: those are halved in whole
    // pixels, the centre is not.
    LayoutPoint PlanCentre() const { return {DisplayWidth * 0.5, PlanSize * 0.5 + PlanTop}; }

private:
    void ComputeLayout();
    void DrawWarningPage();
    void DrawWelcomePage();
    void DrawMemoryPage(int line_height, int text_left);

    // The landing display (display/landing.cpp), one piece per element,
    // called in this order.
    struct Motion;
    struct TargetFix;
    void DrawLandingDisplay(int line_height, int text_left);
    bool CheckValidity(int line_height, int text_left);  // false: the draw ends
    void DrawTargetLine(int line_height, int text_left);
    Motion MeasureMotion() const;
    double DrawAltitudeGauge(int line_height);
    void DrawVerticalSpeedGauge(int line_height, double vertical_speed, double shown_altitude);
    void DrawPlanGrid();
    TargetFix MeasureTarget(double radius) const;
    void DrawReadouts(int line_height, int text_left, const TargetFix& target, const Motion& motion);
    void DrawTargetMarker(const TargetFix& target, const Motion& motion);
    void DrawOnTarget(const LayoutPoint& marker);
    void DrawVelocityVector(const Motion& motion);
    void DrawGaugeLabels();
    void DrawAttitudeWarnings(int line_height);
};

// ---- Module-wide drawing state --------------------------------------------

// The host's surface of a draw as the pages call it. The same surface object
// has another slot order in the host's 2024 release than in its 2016 one, so
// each call goes through the declaration of the release that loaded the
// module (SurfaceHas2024Slots, set at start from the host's version).
class HostSurface {
public:
    typedef DrawSurface::TAlign_horizontal TAlign_horizontal;
    typedef DrawSurface::TAlign_vertical TAlign_vertical;
    static constexpr TAlign_horizontal LEFT = DrawSurface::LEFT;
    static constexpr TAlign_horizontal CENTER = DrawSurface::CENTER;
    static constexpr TAlign_horizontal RIGHT = DrawSurface::RIGHT;
    static constexpr TAlign_vertical TOP = DrawSurface::TOP;

    void Attach(DrawSurface* host) { host_ = host; }

    oapi::Font* SetFont(oapi::Font* font);
    oapi::Pen* SetPen(oapi::Pen* pen);
    oapi::Brush* SetBrush(oapi::Brush* brush);
    void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical);
    DWORD SetTextColor(DWORD colour);
    DWORD GetCharSize();
    bool Text(int x, int y, const char* text, int length);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x0, int y0, int x1, int y1);
    void Rectangle(int x0, int y0, int x1, int y1);
    void Ellipse(int x0, int y0, int x1, int y1);
    void Polygon(const IVECTOR2* points, int count);

private:
    template <typename Call>
    auto Dispatch(Call call);

    DrawSurface* host_ = nullptr;
};

// Draws a zero-terminated text on CurrentSurface; nothing without one.
void PutText(int x, int y, const char* text);

// Converts a display coordinate to a pixel: truncation toward zero, with
// values that are not finite or beyond the int range held at a safe bound so
// that no host value reaches an undefined conversion.
int ToPixel(double value);

// ---- Typed entries ---------------------------------------------------------

// The input box's handlers; user_data is the MFDTarvik that opened the box.
// True when the entry was accepted and stored; a refusal changes nothing.
bool OnTargetEntry(void* ignored, char* text, void* user_data);
bool OnMemoryEntry(void* ignored, char* text, void* user_data);

// ---- Buttons, menus and keys ----------------------------------------------

enum { MainPageButtons = 3, MemoryPageButtons = 12 };
extern const char* const MainPageLabels[MainPageButtons];
extern const DWORD MainPageKeys[MainPageButtons];
extern const char* const MemoryPageLabels[MemoryPageButtons];
extern const DWORD MemoryPageKeys[MemoryPageButtons];  // 0 for none
extern const ButtonMenuEntry MainPageMenu[MainPageButtons];
extern const ButtonMenuEntry MemoryPageMenu[MemoryPageButtons];

#endif
