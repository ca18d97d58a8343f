// MFDTarvik's construction, from the mode's message: drawing resources,
// handles, the vessel's stored target and the whole screen layout; and its
// destruction.
#include <math.h>

#include "display/display.h"

namespace {

// The gauges' ends: the altitude bar is full at this radar altitude (m), the
// vertical-speed bar at this speed (m/s) either way from the zero line.
const double AltGaugeFullAltitude = 200001.0;
const double VsGaugeReach = 6;

}  // namespace

int ToPixel(double value)
{
    // Far beyond any display, yet leaves room for the few pixels that the
    // pages add to a coordinate without overflowing.
    const double bound = 1073741824.0;
    if (!(value == value)) return 0;  // NaN
    if (value >= bound) return static_cast<int>(bound);
    if (value <= -bound) return -static_cast<int>(bound);
    return static_cast<int>(value);
}

OAPI_MSGTYPE ModeMessage(UINT message, UINT, WPARAM wparam, LPARAM lparam)
{
    if (message != OAPI_MSG_MFD_OPENED) return 0;
    DWORD width = static_cast<DWORD>(wparam & 0xFFFF);
    DWORD height = static_cast<DWORD>((wparam >> 16) & 0xFFFF);
    VESSEL* vessel = reinterpret_cast<VESSEL*>(lparam);
    return reinterpret_cast<OAPI_MSGTYPE>(new MFDTarvik(width, height, vessel));
}

MFDTarvik::MFDTarvik(DWORD width, DWORD height, VESSEL* vessel)
    : DisplayModeBase(width, height, vessel)
{
    for (MFDTarvik*& place : LiveInstances) {
        if (place == nullptr) {
            place = this;
            break;
        }
    }
    // Without a vessel the instance stays inert: it creates nothing, so its
    // destructor releases nothing and its operations leave everything alone.
    if (vessel == nullptr) return;

    const unsigned font_height = DisplayHeight / 26;
    const int pen_width = DisplayWidth <= 300 ? 1 : 2;
    LabelFont = oapiCreateFont(static_cast<int>(font_height), true, HostText("Arial"), FONT_NORMAL);
    VectorPen = oapiCreatePen(1, pen_width, 0x00E4FF);
    TargetPen = oapiCreatePen(1, pen_width, 0x0AFF0A);
    GridPen = oapiCreatePen(1, 1, 0x007800);
    GreenBrush = oapiCreateBrush(0x00BB00);
    AmberBrush = oapiCreateBrush(0x00BBFF);
    RedBrush = oapiCreateBrush(0x0000FF);

    LowResWarning = 0;
    MemoryPage = 0;
    Vessel = vessel;
    VesselHandle = vessel->GetHandle();
    SurfaceRef = nullptr;
    SunHandle = oapiGetObjectByName(HostText("Sun"));

    AdoptVesselTarget(*this);
    ComputeLayout();
}

MFDTarvik::~MFDTarvik()
{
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

void MFDTarvik::ComputeLayout()
{
    const double w = DisplayWidth;
    const double h = DisplayHeight;
    const double u = w * 0.0078125;
    Unit = u;
    PlanSize = ToPixel(w * 0.8);
    PlanTop = ToPixel(w - PlanSize);
    PlanRadius = (w * 0.8) * 0.5 - u;
    const int p = PlanSize;
    const int t = PlanTop;

    RingBoxOuter = {t / 2 + u, t + u, (p + t / 2) - u, w - u};
    LayoutBox* const rings[3] = {&RingBox60, &RingBox40, &RingBox20};
    const double fractions[3] = {0.6, 0.4, 0.2};
    for (int i = 0; i < 3; ++i) {
        const int side = ToPixel(w * fractions[i]);
        const int left = (ToPixel(w) - side) / 2;
        const int top = (p - side) / 2 + t;
        // Summed as doubles: both may be at ToPixel's bound.
        *rings[i] = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(left) + side,
                     static_cast<double>(top) + side};
    }
    const double axis_x = p / 2 + t / 2;
    const double axis_y = p / 2 + t;
    PlanAxisV = {axis_x, t + u, axis_x, w - u};
    PlanAxisH = {t / 2 + u, axis_y, (p + t / 2) - u, axis_y};

    const double gauge_top = GaugeTop();
    const double gauge_bottom = h - (u + u);
    AltGaugeBox = {w - u * 10, gauge_top, w - u * 5, gauge_bottom};
    AltLabelPos = {w - u, static_cast<double>(t)};
    const int alt_left = ToPixel(w - u * 10);
    const int alt_right = ToPixel(w - u * 5) - 1;
    AltBar[0] = {alt_left, ToPixel(gauge_top)};
    AltBar[1] = {alt_left, ToPixel(gauge_bottom)};
    AltBar[2] = {alt_right, ToPixel(gauge_bottom)};
    AltBar[3] = {alt_right, ToPixel(gauge_top)};
    AltScale = (gauge_bottom - gauge_top) / log10(AltGaugeFullAltitude);

    VsGaugeBox = {u * 5, gauge_top, u * 10, gauge_bottom};
    VsLabelPos = {u, static_cast<double>(t)};
    const int zero_line = p / 2 + t;
    VsDownScale = (gauge_bottom - zero_line) / VsGaugeReach;
    VsUpScale = (zero_line - gauge_top) / VsGaugeReach;
    const int vs_left = ToPixel(u * 5);
    const int vs_right = ToPixel(u * 10) - 1;
    VsBar[0] = {vs_left, zero_line};
    VsBar[1] = {vs_left, ToPixel(gauge_bottom)};
    VsBar[2] = {vs_right, ToPixel(gauge_bottom)};
    VsBar[3] = {vs_right, zero_line};
}
