// The display mode instance: MFDTarvik, one per display that shows the mode,
// with its drawing resources, screen layout, pages, buttons and keys, and
// what it does with a typed entry or its scenario item; the landing
// display's scales and the pages' colours; the host's surface as the pages
// call it.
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

// The whole screen layout of a display, a value that follows from its size
// alone: computed once, at construction (ComputeLayout), and held by the
// instance. Doubles are pixels; W and H the display's width and height.
struct DisplayLayout {
    DWORD LaidOutWidth = 0, LaidOutHeight = 0;  // W and H
    double Unit = 0;                            // W x 0.0078125, that is W / 128
    int PlanSize = 0;                           // side of the square plan view
    int PlanTop = 0;                            // its top edge; the text lines above
    double PlanRadius = 0;                      // onto which the plan's scales map
    LayoutBox RingBoxOuter = {};
    LayoutBox RingBox60 = {};  // diameter 0.6 W
    LayoutBox RingBox40 = {};
    LayoutBox RingBox20 = {};
    LayoutLine PlanAxisV = {};
    LayoutLine PlanAxisH = {};  // its y is also the vertical-speed gauge's zero line
    LayoutBox AltGaugeBox = {};
    LayoutPoint AltLabelPos = {};
    double AltScale = 0;  // pixels per decade of radar altitude
    LayoutBox VsGaugeBox = {};
    LayoutPoint VsLabelPos = {};
    double VsDownScale = 0;  // pixels per m/s of descent
    double VsUpScale = 0;    // and of climb
    // The gauges' bars, laid out full. An instance hands its own copies to
    // the surface as they stand, and every landing draw moves one end of
    // each: the altitude bar's top (its first and fourth points), the
    // vertical-speed bar's far end (its second and third points, the others
    // on the zero line).
    IVECTOR2 AltBar[4] = {};
    IVECTOR2 VsBar[4] = {};
    // The gauges' end labels, written from the gauges' ends (AltGaugeFullAltitude
    // in whole km, VsGaugeReach either way).
    char AltTopLabel[16] = {};   // " 200km "
    char VsTopLabel[16] = {};    // " 6m/s"
    char VsBottomLabel[16] = {}; // " -6m/s"

    // Derived values that are not kept as fields of their own.
    unsigned FontHeight() const { return LaidOutHeight / 26; }
    double GaugeTop() const { return FontHeight() * 2.5 + PlanTop; }
    double GaugeBottom() const { return LaidOutHeight - (Unit + Unit); }
    // Not PlanAxisV and PlanAxisH's crossing: those are halved in whole
    // pixels, the centre is not.
    LayoutPoint PlanCentre() const { return {LaidOutWidth * 0.5, PlanSize * 0.5 + PlanTop}; }
};

DisplayLayout ComputeLayout(DWORD width, DWORD height);

// The gauges' ends: the altitude bar is full at this radar altitude (m), the
// vertical-speed bar at this speed (m/s) either way from the zero line.
extern const double AltGaugeFullAltitude;
extern const double VsGaugeReach;

// ---- The landing display's scales (display/landing.cpp) ----------------------
//
// What a landing draw computes from the host's answers, as the draw itself
// computes it: the benchmarks and tests call these rather than restate them.

// Into 0..2pi by one step either way.
double OneTurnAtMost(double angle);
// The velocity vector's tip: pixels of the plan per m/s of plan velocity at
// a horizontal speed (m/s), logarithmic, capped inside the outer ring.
double VelocityTipScale(double speed, double plan_radius);
// Whether the target marker leaves the plan centre at a distance (m).
bool MarkerOffCentre(double distance);
// The marker's distance from the plan centre, pixels, logarithmic and capped.
double TargetMarkerReach(double distance, double plan_radius);
// Half-size of the large square round the marker, in Units; drawn when
// larger than the small square's.
double LargeSquareUnits(double distance);
// The altitude bar's top and the vertical-speed bar's far end, pixels.
double AltitudeBarTop(const DisplayLayout& layout, double altitude);
double VerticalSpeedBarEnd(const DisplayLayout& layout, double vertical_speed);
// The warning for the host's pitch and bank (radians), or null.
const char* AttitudeWarning(double pitch, double bank);
// Half the opening of the velocity arrow's head (70 degrees off the shaft's
// angle), and each barb's length in Units.
extern const double ArrowAngle;
extern const double ArrowBarbUnits;

// ---- Colours (0x00BBGGRR) ------------------------------------------------------

// Text.
const DWORD White = 0xFFFFFF;
const DWORD Green = 0x00FF00;
const DWORD Red = 0x0000FF;
const DWORD LightGrey = 0xDDDDDD;
const DWORD Grey = 0xAAAAAA;
const DWORD DarkGrey = 0x555555;
const DWORD SpeedLineColour = 0x00FFEE;
const DWORD LabelColour = 0x009900;
const DWORD AttitudeWarningColour = 0x0099BB;
// Pens and brushes.
const DWORD VectorPenColour = 0x00E4FF;
const DWORD TargetPenColour = 0x0AFF0A;
const DWORD GridPenColour = 0x007800;
const DWORD GreenBrushColour = 0x00BB00;
const DWORD AmberBrushColour = 0x00BBFF;
const DWORD RedBrushColour = 0x0000FF;

// Its vessel and target (Vessel, TargetLon, TargetLat) are the InstanceTarget
// part, which only the target operations of module/ write; its layout the
// DisplayLayout part.
class MFDTarvik : public DisplayModeBase, public InstanceTarget, public DisplayLayout {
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

    // Owned drawing resources; all null in an inert instance.
    oapi::Font* LabelFont = nullptr;
    oapi::Pen* VectorPen = nullptr;
    oapi::Pen* GridPen = nullptr;
    oapi::Pen* TargetPen = nullptr;
    oapi::Brush* GreenBrush = nullptr;
    oapi::Brush* AmberBrush = nullptr;
    oapi::Brush* RedBrush = nullptr;

private:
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

// ---- The host's surface ----------------------------------------------------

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
