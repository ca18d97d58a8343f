// MFDTarvik's construction, from the mode's message: drawing resources,
// handles, the vessel's stored target and the whole screen layout; and its
// destruction.
#include <math.h>

#include "display/display.h"
#include "text/text.h"

// An open message becomes an instance that first lists itself in LiveInstances and then, if it has
// a vessel, computes its layout, asks the host for fonts, pens and brushes, and adopts the
// vessel's target. The destructor takes these steps back, so both sides must agree on what an
// instance without a vessel owns. ComputeLayout depends on width and height alone, and its
// fractional sizes become pixels through ToPixel.
const double AltGaugeFullAltitude = 200001.0;
const double VsGaugeReach = 6;

// Truncates toward zero, so 409.6 gives 409. Converting a double outside int's range is undefined
// in C++, hence the clamps before the cast.
int ToPixel(double value)
{
    // Far beyond any display, yet leaves room for the few pixels that the
    // pages add to a coordinate without overflowing.
    const double bound = 1073741824.0;
    // Must come first: NaN fails both bound comparisons and would reach the cast.
    if (!(value == value)) return 0;  // NaN
    if (value >= bound) return static_cast<int>(bound);
    if (value <= -bound) return -static_cast<int>(bound);
    return static_cast<int>(value);
}

OAPI_MSGTYPE ModeMessage(UINT message, UINT, WPARAM wparam, LPARAM lparam)
{
    if (message != OAPI_MSG_MFD_OPENED) return 0;
    // The low word is the width and the next 16 bits the height: 0x01000200 means 512 wide and 256
    // high.
    DWORD width = static_cast<DWORD>(wparam & 0xFFFF);
    DWORD height = static_cast<DWORD>((wparam >> 16) & 0xFFFF);
    VESSEL* vessel = reinterpret_cast<VESSEL*>(lparam);
    return reinterpret_cast<OAPI_MSGTYPE>(new MFDTarvik(width, height, vessel));
}

MFDTarvik::MFDTarvik(DWORD width, DWORD height, VESSEL* vessel)
    : DisplayModeBase(width, height, vessel)
{
    // Takes the first free place. With none free the instance goes unlisted, but construction
    // continues.
    for (MFDTarvik*& place : LiveInstances) {
        if (place == nullptr) {
            place = this;
            break;
        }
    }
    // Without a vessel the instance stays inert: it creates nothing, so its
    // destructor releases nothing and its operations leave everything alone.
    if (vessel == nullptr) return;

    // The layout makes no host call: the resources are made for it.
    static_cast<DisplayLayout&>(*this) = ComputeLayout(DisplayWidth, DisplayHeight);
    const int pen_width = DisplayWidth <= 300 ? 1 : 2;
    LabelFont = oapiCreateFont(static_cast<int>(FontHeight()), true, HostText("Arial"), FONT_NORMAL);
    VectorPen = oapiCreatePen(1, pen_width, VectorPenColour);
    TargetPen = oapiCreatePen(1, pen_width, TargetPenColour);
    GridPen = oapiCreatePen(1, 1, GridPenColour);
    GreenBrush = oapiCreateBrush(GreenBrushColour);
    AmberBrush = oapiCreateBrush(AmberBrushColour);
    RedBrush = oapiCreateBrush(RedBrushColour);

    LowResWarning = 0;
    MemoryPage = 0;
    // The destructor takes a set Vessel as the sign that the resources above exist.
    Vessel = vessel;
    VesselHandle = vessel->GetHandle();
    SurfaceRef = nullptr;
    SunHandle = oapiGetObjectByName(HostText("Sun"));

    AdoptVesselTarget(*this);
}

MFDTarvik::~MFDTarvik()
{
    // Comes before the vessel test because inert instances are listed too; a place left set would
    // point at a destroyed object.
    for (MFDTarvik*& place : LiveInstances) {
        if (place == this) place = nullptr;
    }
    if (Vessel == nullptr) return;
    oapiReleaseFont(LabelFont);
    oapiReleasePen(VectorPen);
    oapiReleasePen(GridPen);
    oapiReleasePen(TargetPen);
    oapiReleaseBrush(GreenBrush);
    oapiReleaseBrush(AmberBrush);
    oapiReleaseBrush(RedBrush);
}

DisplayLayout ComputeLayout(DWORD width, DWORD height)
{
    DisplayLayout l;
    l.LaidOutWidth = width;
    l.LaidOutHeight = height;
    const double w = width;
    const double h = height;
    // One 128th of the width, so 4 pixels at 512. The margins and gauge widths are multiples of
    // it.
    const double u = w * 0.0078125;
    l.Unit = u;
    l.PlanSize = ToPixel(w * 0.8);
    l.PlanTop = ToPixel(w - l.PlanSize);
    l.PlanRadius = (w * 0.8) * 0.5 - u;
    const int p = l.PlanSize;
    const int t = l.PlanTop;

    // The plan is a square centred across the width, with its bottom at y = width, not height. At
    // 512, p is 409 and t is 103, giving a box from (55, 107) to (456, 508).
    l.RingBoxOuter = {t / 2 + u, t + u, (p + t / 2) - u, w - u};
    LayoutBox* const rings[3] = {&l.RingBox60, &l.RingBox40, &l.RingBox20};
    const double fractions[3] = {0.6, 0.4, 0.2};
    for (int i = 0; i < 3; ++i) {
        const int side = ToPixel(w * fractions[i]);
        // Integer halves keep the corners on whole pixels: at 512 the 0.6 ring has side 307, left
        // 102 and top 154.
        const int left = (ToPixel(w) - side) / 2;
        const int top = (p - side) / 2 + t;
        // Summed as doubles: both may be at ToPixel's bound.
        *rings[i] = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(left) + side,
                     static_cast<double>(top) + side};
    }
    const double axis_x = p / 2 + t / 2;
    const double axis_y = p / 2 + t;
    l.PlanAxisV = {axis_x, t + u, axis_x, w - u};
    l.PlanAxisH = {t / 2 + u, axis_y, (p + t / 2) - u, axis_y};

    const double gauge_top = l.GaugeTop();
    const double gauge_bottom = h - (u + u);
    l.AltGaugeBox = {w - u * 10, gauge_top, w - u * 5, gauge_bottom};
    l.AltLabelPos = {w - u, static_cast<double>(t)};
    const int alt_left = ToPixel(w - u * 10);
    // One pixel less keeps the bar inside the box's right edge: 491 against 492 at width 512.
    const int alt_right = ToPixel(w - u * 5) - 1;
    l.AltBar[0] = {alt_left, ToPixel(gauge_top)};
    l.AltBar[1] = {alt_left, ToPixel(gauge_bottom)};
    l.AltBar[2] = {alt_right, ToPixel(gauge_bottom)};
    l.AltBar[3] = {alt_right, ToPixel(gauge_top)};
    // Pixels per power of ten of altitude; the full height covers log10(200001), about 5.3 of
    // them.
    l.AltScale = (gauge_bottom - gauge_top) / log10(AltGaugeFullAltitude);

    l.VsGaugeBox = {u * 5, gauge_top, u * 10, gauge_bottom};
    l.VsLabelPos = {u, static_cast<double>(t)};
    // Level with the plan's horizontal axis. The gauge's parts above and below it can differ in
    // length, so each gets its own scale over the same reach of 6.
    const int zero_line = p / 2 + t;
    l.VsDownScale = (gauge_bottom - zero_line) / VsGaugeReach;
    l.VsUpScale = (zero_line - gauge_top) / VsGaugeReach;
    const int vs_left = ToPixel(u * 5);
    const int vs_right = ToPixel(u * 10) - 1;
    l.VsBar[0] = {vs_left, zero_line};
    l.VsBar[1] = {vs_left, ToPixel(gauge_bottom)};
    l.VsBar[2] = {vs_right, ToPixel(gauge_bottom)};
    l.VsBar[3] = {vs_right, zero_line};

    const int reach = static_cast<int>(VsGaugeReach);
    // The cast drops the odd metre, so 200001 is labelled 200km; %i also needs an int.
    FormatText(l.AltTopLabel, sizeof l.AltTopLabel, " %ikm ", static_cast<int>(AltGaugeFullAltitude / 1000));
    FormatText(l.VsTopLabel, sizeof l.VsTopLabel, " %im/s", reach);
    FormatText(l.VsBottomLabel, sizeof l.VsBottomLabel, " %im/s", -reach);
    return l;
}
