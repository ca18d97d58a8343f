// The landing display: gauges, readouts, plan view, on-target indication.
//
// Host values are not trusted to be finite. fmin and fmax keep a bar inside
// its gauge when a value is not a number (they return the other argument),
// a velocity tip or target marker that is not finite stays at the plan
// centre, and every coordinate reaches the surface through ToPixel.
#include <math.h>

#include "display/display.h"
#include "geometry/geometry.h"
#include "module/module.h"
#include "text/text.h"

namespace {

const double Pi = 3.141592653589793;
const double TwoPi = 6.283185307179586;
const double RadiansPerDegree = 0.017453292519943295;
// The attitude limits, compared in the host's radians: an angle the host
// gives as exactly 60 or 120 degrees (degrees x RadiansPerDegree) then sits
// on its limit, where multiplying by 57.29577951308232 would land a hair
// off it (120 degrees would come back as 119.99999999999999).
const double SixtyDegrees = 60 * RadiansPerDegree;
const double HundredTwentyDegrees = 120 * RadiansPerDegree;
// Half the opening of the arrow head: 70 degrees off the shaft's angle.
const double ArrowAngle = 1.2217304763960306;
const double VerticalAxis[3] = {0, 1, 0};

const DWORD Green = 0x00FF00;
const DWORD Red = 0x0000FF;
const DWORD SpeedLineColour = 0x00FFEE;
const DWORD LabelColour = 0x009900;
const DWORD AttitudeWarningColour = 0x0099BB;

// Into 0..2pi by one step either way.
double OneTurnAtMost(double angle)
{
    if (angle < 0)
        angle += TwoPi;
    else if (angle >= TwoPi)
        angle -= TwoPi;
    return angle;
}

// A square of half-size s around (x, y), drawn as one closed path.
void DrawSquare(HostSurface* surface, double x, double y, double s)
{
    surface->MoveTo(ToPixel(x - s), ToPixel(y - s));
    surface->LineTo(ToPixel(x + s), ToPixel(y - s));
    surface->LineTo(ToPixel(x + s), ToPixel(y + s));
    surface->LineTo(ToPixel(x - s), ToPixel(y + s));
    surface->LineTo(ToPixel(x - s), ToPixel(y - s));
}

void DrawBox(HostSurface* surface, const LayoutBox& box, bool ellipse)
{
    const int left = ToPixel(box.left), top = ToPixel(box.top);
    const int right = ToPixel(box.right), bottom = ToPixel(box.bottom);
    if (ellipse)
        surface->Ellipse(left, top, right, bottom);
    else
        surface->Rectangle(left, top, right, bottom);
}

void DrawLine(HostSurface* surface, const LayoutLine& line)
{
    surface->Line(ToPixel(line.x0), ToPixel(line.y0), ToPixel(line.x1), ToPixel(line.y1));
}

bool IsFinite(double x, double y) { return isfinite(x) && isfinite(y); }

}  // namespace

void MFDTarvik::DrawLandingDisplay(int line_height, int text_left)
{
    HostSurface* const surface = CurrentSurface;
    if (surface == nullptr || Vessel == nullptr) return;
    const int lh = line_height;
    const int half_width = static_cast<int>(DisplayWidth / 2);
    const double w = DisplayWidth;
    const double h_display = DisplayHeight;

    // Validity: each failure ends the draw after its lines.
    if (!oapiIsVessel(VesselHandle)) {
        surface->SetTextColor(Red);
        PutText(text_left, lh, "Error Invalid Vessel Handle");
        return;
    }
    SurfaceRef = Vessel->GetSurfaceRef();
    if (SurfaceRef == nullptr) {
        surface->SetTextColor(Green);
        surface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
        PutText(half_width, 9 * lh, "No surface reference");
        PutText(half_width, 10 * lh, "Instrument deactivated");
        return;
    }
    if (SunHandle == nullptr) {
        surface->SetTextColor(Red);
        PutText(text_left, lh, "Error no Sun Gravity Reference");
        return;
    }
    if (SurfaceRef == SunHandle) {
        surface->SetTextColor(Green);
        surface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
        PutText(half_width, 9 * lh, "Deep Space");
        PutText(half_width, 10 * lh, "Instrument deactivated");
        return;
    }

    // Target line. A target set by another module reaches the first landing
    // display to draw; that display re-reads its own vessel's entry only.
    const double radius = oapiGetSize(SurfaceRef);
    if (TargetChanged == 1) {
        const VesselTarget* entry = FindVesselTarget(Vessel);
        if (entry != nullptr) {
            TargetLon = entry->lon;
            TargetLat = entry->lat;
        }
        TargetChanged = 0;
    }
    FormatText(LineBuffer, sizeof LineBuffer, "Target: %s", FormatLonLat(TargetLon, TargetLat));
    PutText(text_left, lh, LineBuffer);

    // Motion: ground velocity (x east, y up, z north) turned heading-up, with
    // the display's y axis pointing down.
    VECTOR3 ground = {{0, 0, 0}};
    Vessel->GetGroundspeedVector(FRAME_HORIZON, ground);
    double heading = 0;
    oapiGetHeading(VesselHandle, &heading);
    const double vertical_speed = ground.y;
    const double motion_direction = atan2(ground.x, ground.z);
    double plan_velocity[3] = {ground.x, 0, -ground.z};
    RotateAboutAxis(plan_velocity, VerticalAxis, heading);
    bool zero_speed = false;
    if (plan_velocity[0] == 0 && plan_velocity[2] == 0) {
        // A tiny motion straight up the display gives the arrow a direction.
        plan_velocity[2] = -0.01;
        zero_speed = true;
    }
    const double px = plan_velocity[0], py = plan_velocity[1], pz = plan_velocity[2];
    const double speed = sqrt(py * py + px * px + pz * pz);
    const double velocity_angle = atan2(px, pz);
    const double cx = w * 0.5;
    const double cy = PlanSize * 0.5 + PlanTop;
    const double scale = log10(fmin(3 * speed + 1.00001, 6900)) * PlanRadius / 3.85 * (1 / speed);
    double vx = cx + scale * px;
    double vy = cy + scale * pz;
    if (!IsFinite(vx, vy)) {
        vx = cx;
        vy = cy;
    }

    // Radar-altitude gauge: a logarithmic bar from 1 m to 200001 m.
    const double gauge_top = GaugeTop();
    const double gauge_bottom = GaugeBottom();
    // Two statements: the host is asked for the altitude before the centre
    // of gravity's elevation, whatever order the compiler picks for operands.
    const double altitude_of_cog = Vessel->GetAltitude(ALTMODE_GROUND, nullptr);
    const double altitude = altitude_of_cog - Vessel->GetCOG_elev();
    const double bar_top = fmax(gauge_top, fmin(gauge_bottom, gauge_bottom - log10(fmax(0.1, altitude)) * AltScale));
    AltBar[0].y = ToPixel(bar_top);
    AltBar[3].y = ToPixel(bar_top);
    surface->SetBrush(GreenBrush);
    surface->Polygon(AltBar, 4);
    surface->SetBrush(nullptr);
    DrawBox(surface, AltGaugeBox, false);
    surface->SetTextAlign(HostSurface::RIGHT, HostSurface::TOP);
    PutText(ToPixel(AltLabelPos.x), ToPixel(AltLabelPos.y), "Rad Alt");
    // A value that is not a number is shown as it is, not as 0.
    const double shown_altitude = altitude < 0 ? 0 : altitude;
    PutText(ToPixel(AltLabelPos.x), ToPixel(lh + AltLabelPos.y), FormatMagnitude(shown_altitude, "m"));

    // Vertical-speed gauge: linear, 6 m/s to either end from the plan's axis.
    surface->SetTextAlign(HostSurface::LEFT, HostSurface::TOP);
    DrawBox(surface, VsGaugeBox, false);
    PutText(ToPixel(VsLabelPos.x), ToPixel(VsLabelPos.y), "Vert Speed");
    PutText(ToPixel(VsLabelPos.x), ToPixel(lh + VsLabelPos.y), FormatMagnitude(vertical_speed, "m/s"));
    const double zero_line = PlanAxisH.y0;
    double bar_end;
    if (vertical_speed < 0) {
        if (vertical_speed > -2 || shown_altitude > 500)
            surface->SetBrush(GreenBrush);
        else if (vertical_speed > -3 || shown_altitude > 200)
            surface->SetBrush(AmberBrush);
        else
            surface->SetBrush(RedBrush);
        bar_end = fmin(gauge_bottom, ToPixel(zero_line + 1 - VsDownScale * vertical_speed));
    } else {
        // Climbing, level, or a speed that is not a number (drawn level).
        surface->SetBrush(GreenBrush);
        const double climb = isnan(vertical_speed) ? 0 : vertical_speed;
        bar_end = fmax(gauge_top, ToPixel(zero_line - 1 - VsUpScale * climb));
    }
    VsBar[1].y = ToPixel(bar_end);
    VsBar[2].y = ToPixel(bar_end);
    surface->Polygon(VsBar, 4);
    surface->SetBrush(nullptr);

    // Plan grid.
    surface->SetPen(GridPen);
    DrawLine(surface, PlanAxisV);
    DrawLine(surface, PlanAxisH);
    DrawBox(surface, RingBoxOuter, true);
    DrawBox(surface, RingBox60, true);
    DrawBox(surface, RingBox40, true);
    DrawBox(surface, RingBox20, true);

    // Range, bearing and the two readout lines.
    surface->SetPen(TargetPen);
    double lon = 0, lat = 0, distance_from_centre = 0;
    Vessel->GetEquPos(lon, lat, distance_from_centre);
    double central_angle = 0, bearing = 0;
    SurfaceRangeBearing(lon, lat, TargetLon * RadiansPerDegree, TargetLat * RadiansPerDegree, central_angle, bearing);
    double distance = central_angle * radius;
    if (distance < 0) distance = 0;
    bearing = OneTurnAtMost(bearing);
    FormatText(LineBuffer, sizeof LineBuffer, "HDist: %s Dir: %s", FormatMagnitude(distance, "m"),
               FormatBearing(bearing));
    PutText(text_left, 2 * lh, LineBuffer);
    surface->SetTextColor(SpeedLineColour);
    if (zero_speed)
        FormatText(LineBuffer, sizeof LineBuffer, "HSpeed 0.00m/s  Dir: %s", FormatBearing(motion_direction));
    else
        FormatText(LineBuffer, sizeof LineBuffer, "HSpeed %s  Dir: %s", FormatMagnitude(speed, "m/s"),
                   FormatBearing(motion_direction));
    PutText(text_left, 3 * lh, LineBuffer);
    surface->SetTextColor(Green);

    // Target marker: logarithmic distance from the centre, heading up.
    const double relative_bearing = OneTurnAtMost(heading - (bearing - Pi));
    double target_vector[3] = {0, 0, 0};
    if (distance * 0.001 > 0.0003) {
        target_vector[2] = log10(fmin(distance, 6500000) * 4) * PlanRadius / 7.5;
        RotateAboutAxis(target_vector, VerticalAxis, relative_bearing);
    }
    double mx = cx + target_vector[0];
    double my = cy + target_vector[2];
    if (!IsFinite(mx, my)) {
        mx = cx;
        my = cy;
    }
    surface->Line(ToPixel(cx), ToPixel(cy), ToPixel(mx), ToPixel(my));
    const double box_scale = 15 - fmax(2, fmin(13, distance * 0.001 * 1000));
    if (box_scale > 2) {
        // Nearer than 13 m: a square that grows as the target comes closer.
        DrawSquare(surface, mx, my, Unit * box_scale);
        if (distance < 1.5 && speed < 0.5) {
            const double ring = 18.7 * Unit;
            surface->Ellipse(ToPixel(mx - ring), ToPixel(my - ring), ToPixel(mx + ring), ToPixel(my + ring));
            surface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
            PutText(half_width, ToPixel(static_cast<int>(DisplayHeight / 2) + h_display / 3.18), "ON TARGET");
        }
    }
    DrawSquare(surface, mx, my, 2 * Unit);

    // Velocity vector with an open triangular arrow head.
    surface->SetPen(VectorPen);
    const int tip_x = ToPixel(vx), tip_y = ToPixel(vy);
    surface->Line(ToPixel(cx), ToPixel(cy), tip_x, tip_y);
    surface->MoveTo(tip_x, tip_y);
    const double barb = Unit * 10;
    const double a1 = velocity_angle + ArrowAngle;
    const int head1_x = ToPixel(vx + ToPixel(cos(a1) * barb));
    const int head1_y = ToPixel(vy - ToPixel(sin(a1) * barb));
    surface->LineTo(head1_x, head1_y);
    surface->MoveTo(tip_x, tip_y);
    const double a2 = velocity_angle - ArrowAngle;
    surface->LineTo(ToPixel(vx - ToPixel(cos(a2) * barb)), ToPixel(vy + ToPixel(sin(a2) * barb)));
    surface->LineTo(head1_x, head1_y);

    // Gauge labels, in the instance's own font.
    const double font_height = FontHeight();
    surface->SetFont(LabelFont);
    surface->SetTextAlign(HostSurface::LEFT, HostSurface::TOP);
    surface->SetTextColor(LabelColour);
    PutText(ToPixel(VsGaugeBox.right), ToPixel(gauge_top), " 6m/s");
    PutText(ToPixel(VsGaugeBox.right), ToPixel(gauge_bottom - font_height), " -6m/s");
    surface->SetTextAlign(HostSurface::RIGHT, HostSurface::TOP);
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_top), " 200km ");
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_bottom - 4 * font_height), "10m ");
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_bottom - font_height), "0m ");

    // Attitude warnings: beyond these angles the horizontal vectors mislead.
    // The bank is asked first; both are always asked.
    const double bank = fabs(Vessel->GetBank());
    const double pitch = fabs(Vessel->GetPitch());
    const char* warning = nullptr;
    if (pitch > SixtyDegrees)
        warning = "Warning high pitch";
    else if (bank > SixtyDegrees && bank < HundredTwentyDegrees)
        warning = "Warning high bank";
    if (warning == nullptr) return;
    surface->SetTextColor(AttitudeWarningColour);
    surface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
    PutText(half_width, 6 * lh, warning);
    PutText(half_width, 7 * lh, "Vectors may be wrong");
}
