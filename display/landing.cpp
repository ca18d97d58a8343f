// The landing display: gauges, readouts, plan view, on-target indication.
// DrawLandingDisplay draws it element by element; each element's piece
// below asks the host and draws in the order the host sees them.
//
// Host values are not trusted to be finite. fmin and fmax keep a bar inside
// its gauge when a value is not a number (they return the other argument),
// a velocity tip or target marker that is not finite stays at the plan
// centre, and every coordinate reaches the surface through ToPixel.
#include <math.h>

#include "display/display.h"
#include "geometry/geometry.h"
#include "text/text.h"

namespace {

const double KilometresPerMetre = 0.001;
const double MetresPerKilometre = 1000;
// The attitude limits, compared in the host's radians: an angle the host
// gives as exactly 60 or 120 degrees (degrees x RadiansPerDegree) then sits
// on its limit, where multiplying by 57.29577951308232 would land a hair
// off it (120 degrees would come back as 119.99999999999999).
const double SixtyDegrees = 60 * RadiansPerDegree;
const double HundredTwentyDegrees = 120 * RadiansPerDegree;


// Rows of the text grid, in line heights from the top.
enum {
    TargetRow = 1,        // or an error line in place of the display
    DistanceRow = 2,
    SpeedRow = 3,
    WarningRow = 6,       // and the row below it
    DeactivatedRow = 9,   // and the row below it
};

// The plan view's two logarithmic scales. Each maps this many decades onto
// PlanRadius and caps its argument below that many decades, so that the
// velocity tip and the target marker stay inside the outer ring.
//
// Velocity: log10(3 S + 1.00001) for a horizontal speed S in m/s, so that a
// speed of 0 lies at the centre; the hair above 1 keeps the logarithm above
// zero even where 3 S is lost in rounding. log10(6900) is 3.84.
const double VelocityStepsPerMetrePerSecond = 3;
const double VelocityLogOffset = 1.00001;
const double VelocityCap = 6900;
const double VelocityDecades = 3.85;
// Target: log10(4 d) for a distance d in metres, capped at 6500 km:
// log10(4 x 6500000) is 7.41.
const double TargetStepsPerMetre = 4;
const double TargetDistanceCap = 6500000;
const double TargetDecades = 7.5;
// Nearer than this (0.3 m) the marker is the plan centre itself.
const double MarkerAtCentreKilometres = 0.0003;

// The squares round the marker, half-sizes in Units. The small one is
// always drawn. The large one is 15 Units less one per metre of distance,
// the distance held between 2 and 13 m: it shows nearer than 13 m, grows
// from just over the small square's size there, and is 13 Units at 2 m and
// nearer.
const double SmallSquareUnits = 2;
const double LargeSquareFarMetres = 13;
const double LargeSquareNearMetres = 2;

// On target: nearer than 1.5 m and slower than 0.5 m/s. The circle round
// the marker has a radius of 18.7 Units; "ON TARGET" stands H / 3.18 below
// the display's middle, which on a square display is below the circle.
const double OnTargetMetres = 1.5;
const double OnTargetSpeed = 0.5;
const double OnTargetCircleUnits = 18.7;
const double OnTargetTextDrop = 3.18;

// A plan velocity of exactly zero becomes this small motion straight up the
// display, which gives the arrow a direction.
const double ZeroSpeedNudge = 0.01;

// The descending bar's colour: green while slower than the safe rate or
// above the safe radar altitude, amber while slower than the caution rate
// or above the caution altitude, red otherwise. Rates in m/s, altitudes in m.
const double SafeDescentRate = 2;
const double SafeDescentAltitude = 500;
const double CautionDescentRate = 3;
const double CautionDescentAltitude = 200;
// The altitude bar counts any radar altitude up to 0.1 m as 0.1 m, which
// leaves the bar empty and its logarithm finite.
const double LeastBarAltitude = 0.1;

// The "10m " label stands this many font heights above the gauge's bottom
// (not at the 10 m mark of the scale).
const double TenMetreLabelRise = 4;

double Kilometres(double metres) { return metres * KilometresPerMetre; }

// The middle of a display's width or height, in whole pixels rounded down.
int MiddleOf(DWORD length) { return static_cast<int>(length / 2); }

// A square of half-size s around (x, y), drawn as one closed path.
void DrawSquare(HostSurface* surface, const LayoutPoint& centre, double s)
{
    const double x = centre.x, y = centre.y;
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

void DrawLineFrom(HostSurface* surface, const LayoutPoint& from, int to_x, int to_y)
{
    surface->Line(ToPixel(from.x), ToPixel(from.y), to_x, to_y);
}

// A point of the plan view that is not finite is taken as its centre.
LayoutPoint OnPlan(double x, double y, const LayoutPoint& centre)
{
    if (isfinite(x) && isfinite(y)) return {x, y};
    return centre;
}

// A red error line in place of the whole display.
void DrawErrorLine(int line_height, int text_left, const char* text)
{
    CurrentSurface->SetTextColor(Red);
    PutText(text_left, TargetRow * line_height, text);
}

// Two centred lines saying why the instrument is off.
void DrawDeactivatedLines(int line_height, int middle, const char* reason)
{
    CurrentSurface->SetTextColor(Green);
    CurrentSurface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
    PutText(middle, DeactivatedRow * line_height, reason);
    PutText(middle, (DeactivatedRow + 1) * line_height, "Instrument deactivated");
}

}  // namespace

const double ArrowAngle = 1.2217304763960306;
const double ArrowBarbUnits = 10;

double OneTurnAtMost(double angle)
{
    if (angle < 0)
        angle += TwoPi;
    else if (angle >= TwoPi)
        angle -= TwoPi;
    return angle;
}

double VelocityTipScale(double speed, double plan_radius)
{
    return log10(fmin(VelocityStepsPerMetrePerSecond * speed + VelocityLogOffset, VelocityCap)) * plan_radius /
           VelocityDecades * (1 / speed);
}

bool MarkerOffCentre(double distance)
{
    return Kilometres(distance) > MarkerAtCentreKilometres;
}

double TargetMarkerReach(double distance, double plan_radius)
{
    return log10(fmin(distance, TargetDistanceCap) * TargetStepsPerMetre) * plan_radius / TargetDecades;
}

double LargeSquareUnits(double distance)
{
    const double metres = Kilometres(distance) * MetresPerKilometre;
    return (LargeSquareFarMetres + LargeSquareNearMetres) - fmax(LargeSquareNearMetres, fmin(LargeSquareFarMetres, metres));
}

double AltitudeBarTop(const DisplayLayout& layout, double altitude)
{
    const double gauge_top = layout.GaugeTop();
    const double gauge_bottom = layout.GaugeBottom();
    return fmax(gauge_top,
                fmin(gauge_bottom, gauge_bottom - log10(fmax(LeastBarAltitude, altitude)) * layout.AltScale));
}

double VerticalSpeedBarEnd(const DisplayLayout& layout, double vertical_speed)
{
    // The bar starts one pixel off the zero line, so that a level one shows.
    const double zero_line = layout.PlanAxisH.y0;
    if (vertical_speed < 0)
        return fmin(layout.GaugeBottom(), ToPixel(zero_line + 1 - layout.VsDownScale * vertical_speed));
    // Climbing, level, or a speed that is not a number (drawn level).
    const double climb = isnan(vertical_speed) ? 0 : vertical_speed;
    return fmax(layout.GaugeTop(), ToPixel(zero_line - 1 - layout.VsUpScale * climb));
}

const char* AttitudeWarning(double pitch, double bank)
{
    const double pitch_off = fabs(pitch);
    const double bank_off = fabs(bank);
    if (pitch_off > SixtyDegrees) return "Warning high pitch";
    if (bank_off > SixtyDegrees && bank_off < HundredTwentyDegrees) return "Warning high bank";
    return nullptr;
}

// The vessel's motion as the plan view shows it.
struct MFDTarvik::Motion {
    double vertical_speed;  // m/s, up positive
    double direction;       // compass direction of the horizontal motion
    double heading;
    // The horizontal velocity turned heading-up in display axes: x to the
    // right, z down the screen.
    double plan_x, plan_z;
    double speed;      // horizontal, m/s
    bool zero_speed;   // no horizontal motion: plan_z holds the nudge
    LayoutPoint tip;   // of the velocity vector
};

// Where the target lies from the vessel.
struct MFDTarvik::TargetFix {
    double distance;  // m, never negative
    double bearing;   // radians, 0..2pi
};

void MFDTarvik::DrawLandingDisplay(int line_height, int text_left)
{
    if (CurrentSurface == nullptr || Vessel == nullptr) return;
    if (!CheckValidity(line_height, text_left)) return;
    // The body's radius is asked before the target line is drawn.
    const double radius = oapiGetSize(SurfaceRef);
    TakeChangedTarget(*this);
    DrawTargetLine(line_height, text_left);
    const Motion motion = MeasureMotion();
    const double shown_altitude = DrawAltitudeGauge(line_height);
    DrawVerticalSpeedGauge(line_height, motion.vertical_speed, shown_altitude);
    DrawPlanGrid();
    // The target pen goes on before the target is measured and read out,
    // and stays for the marker.
    CurrentSurface->SetPen(TargetPen);
    const TargetFix target = MeasureTarget(radius);
    DrawReadouts(line_height, text_left, target, motion);
    DrawTargetMarker(target, motion);
    DrawVelocityVector(motion);
    DrawGaugeLabels();
    DrawAttitudeWarnings(line_height);
}

bool MFDTarvik::CheckValidity(int line_height, int text_left)
{
    if (!oapiIsVessel(VesselHandle)) {
        DrawErrorLine(line_height, text_left, "Error Invalid Vessel Handle");
        return false;
    }
    SurfaceRef = Vessel->GetSurfaceRef();
    if (SurfaceRef == nullptr) {
        DrawDeactivatedLines(line_height, MiddleOf(DisplayWidth), "No surface reference");
        return false;
    }
    if (SunHandle == nullptr) {
        DrawErrorLine(line_height, text_left, "Error no Sun Gravity Reference");
        return false;
    }
    if (SurfaceRef == SunHandle) {
        DrawDeactivatedLines(line_height, MiddleOf(DisplayWidth), "Deep Space");
        return false;
    }
    return true;
}

void MFDTarvik::DrawTargetLine(int line_height, int text_left)
{
    FormatText(LineBuffer, sizeof LineBuffer, "Target: %s", FormatLonLat(TargetLon, TargetLat));
    PutText(text_left, TargetRow * line_height, LineBuffer);
}

// Ground velocity (x east, y up, z north) turned heading-up, with the
// display's y axis pointing down, and the velocity vector's tip on the
// plan's logarithmic scale.
MFDTarvik::Motion MFDTarvik::MeasureMotion() const
{
    VECTOR3 ground = {{0, 0, 0}};
    Vessel->GetGroundspeedVector(FRAME_HORIZON, ground);
    Motion motion = {};
    oapiGetHeading(VesselHandle, &motion.heading);
    motion.vertical_speed = ground.y;
    motion.direction = atan2(ground.x, ground.z);
    double plan_velocity[3] = {ground.x, 0, -ground.z};
    RotateAboutAxis(plan_velocity, VerticalAxis, motion.heading);
    motion.zero_speed = plan_velocity[0] == 0 && plan_velocity[2] == 0;
    if (motion.zero_speed) plan_velocity[2] = -ZeroSpeedNudge;
    const double px = plan_velocity[0], py = plan_velocity[1], pz = plan_velocity[2];
    motion.plan_x = px;
    motion.plan_z = pz;
    motion.speed = sqrt(py * py + px * px + pz * pz);

    const double scale = VelocityTipScale(motion.speed, PlanRadius);
    const LayoutPoint centre = PlanCentre();
    motion.tip = OnPlan(centre.x + scale * px, centre.y + scale * pz, centre);
    return motion;
}

// A logarithmic bar from 1 m to 200001 m, its frame, its label and the
// readout. Returns the radar altitude as shown: a negative one as 0.
double MFDTarvik::DrawAltitudeGauge(int line_height)
{
    HostSurface* const surface = CurrentSurface;
    // Two statements: the host is asked for the altitude before the centre
    // of gravity's elevation, whatever order the compiler picks for operands.
    const double altitude_of_cog = Vessel->GetAltitude(ALTMODE_GROUND, nullptr);
    const double altitude = altitude_of_cog - Vessel->GetCOG_elev();
    const double bar_top = AltitudeBarTop(*this, altitude);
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
    PutText(ToPixel(AltLabelPos.x), ToPixel(line_height + AltLabelPos.y), FormatMagnitude(shown_altitude, "m"));
    return shown_altitude;
}

// A linear bar from the plan's horizontal axis, 6 m/s to either end, its
// frame, label and readout; coloured by the descent's danger.
void MFDTarvik::DrawVerticalSpeedGauge(int line_height, double vertical_speed, double shown_altitude)
{
    HostSurface* const surface = CurrentSurface;
    surface->SetTextAlign(HostSurface::LEFT, HostSurface::TOP);
    DrawBox(surface, VsGaugeBox, false);
    PutText(ToPixel(VsLabelPos.x), ToPixel(VsLabelPos.y), "Vert Speed");
    PutText(ToPixel(VsLabelPos.x), ToPixel(line_height + VsLabelPos.y), FormatMagnitude(vertical_speed, "m/s"));

    if (vertical_speed < 0) {
        if (vertical_speed > -SafeDescentRate || shown_altitude > SafeDescentAltitude)
            surface->SetBrush(GreenBrush);
        else if (vertical_speed > -CautionDescentRate || shown_altitude > CautionDescentAltitude)
            surface->SetBrush(AmberBrush);
        else
            surface->SetBrush(RedBrush);
    } else {
        surface->SetBrush(GreenBrush);
    }
    const double bar_end = VerticalSpeedBarEnd(*this, vertical_speed);
    VsBar[1].y = ToPixel(bar_end);
    VsBar[2].y = ToPixel(bar_end);
    surface->Polygon(VsBar, 4);
    surface->SetBrush(nullptr);
}

void MFDTarvik::DrawPlanGrid()
{
    HostSurface* const surface = CurrentSurface;
    surface->SetPen(GridPen);
    DrawLine(surface, PlanAxisV);
    DrawLine(surface, PlanAxisH);
    DrawBox(surface, RingBoxOuter, true);
    DrawBox(surface, RingBox60, true);
    DrawBox(surface, RingBox40, true);
    DrawBox(surface, RingBox20, true);
}

MFDTarvik::TargetFix MFDTarvik::MeasureTarget(double radius) const
{
    double lon = 0, lat = 0, distance_from_centre = 0;
    Vessel->GetEquPos(lon, lat, distance_from_centre);
    double central_angle = 0, bearing = 0;
    SurfaceRangeBearing(lon, lat, TargetLon * RadiansPerDegree, TargetLat * RadiansPerDegree, central_angle, bearing);
    TargetFix target = {};
    target.distance = central_angle * radius;
    if (target.distance < 0) target.distance = 0;
    target.bearing = OneTurnAtMost(bearing);
    return target;
}

// The distance and bearing line, then the speed line in its own colour.
void MFDTarvik::DrawReadouts(int line_height, int text_left, const TargetFix& target, const Motion& motion)
{
    FormatText(LineBuffer, sizeof LineBuffer, "HDist: %s Dir: %s", FormatMagnitude(target.distance, "m"),
               FormatBearing(target.bearing));
    PutText(text_left, DistanceRow * line_height, LineBuffer);
    CurrentSurface->SetTextColor(SpeedLineColour);
    if (motion.zero_speed)
        FormatText(LineBuffer, sizeof LineBuffer, "HSpeed 0.00m/s  Dir: %s", FormatBearing(motion.direction));
    else
        FormatText(LineBuffer, sizeof LineBuffer, "HSpeed %s  Dir: %s", FormatMagnitude(motion.speed, "m/s"),
                   FormatBearing(motion.direction));
    PutText(text_left, SpeedRow * line_height, LineBuffer);
    CurrentSurface->SetTextColor(Green);
}

// The line from the centre to the marker, placed heading-up at a logarithmic
// distance, and the squares round it; on target, DrawOnTarget.
void MFDTarvik::DrawTargetMarker(const TargetFix& target, const Motion& motion)
{
    HostSurface* const surface = CurrentSurface;
    const double relative_bearing = OneTurnAtMost(motion.heading - (target.bearing - Pi));
    double target_vector[3] = {0, 0, 0};
    if (MarkerOffCentre(target.distance)) {
        target_vector[2] = TargetMarkerReach(target.distance, PlanRadius);
        RotateAboutAxis(target_vector, VerticalAxis, relative_bearing);
    }
    const LayoutPoint centre = PlanCentre();
    const LayoutPoint marker = OnPlan(centre.x + target_vector[0], centre.y + target_vector[2], centre);
    DrawLineFrom(surface, centre, ToPixel(marker.x), ToPixel(marker.y));

    const double large_square = LargeSquareUnits(target.distance);
    if (large_square > SmallSquareUnits) {
        DrawSquare(surface, marker, Unit * large_square);
        if (target.distance < OnTargetMetres && motion.speed < OnTargetSpeed) DrawOnTarget(marker);
    }
    DrawSquare(surface, marker, SmallSquareUnits * Unit);
}

// The circle round the marker and the words below it.
void MFDTarvik::DrawOnTarget(const LayoutPoint& marker)
{
    const double ring = OnTargetCircleUnits * Unit;
    CurrentSurface->Ellipse(ToPixel(marker.x - ring), ToPixel(marker.y - ring), ToPixel(marker.x + ring),
                            ToPixel(marker.y + ring));
    CurrentSurface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
    const double height = DisplayHeight;
    PutText(MiddleOf(DisplayWidth), ToPixel(MiddleOf(DisplayHeight) + height / OnTargetTextDrop), "ON TARGET");
}

// The shaft from the centre to the tip, with an open triangular arrow head.
void MFDTarvik::DrawVelocityVector(const Motion& motion)
{
    HostSurface* const surface = CurrentSurface;
    surface->SetPen(VectorPen);
    const LayoutPoint& tip = motion.tip;
    const int tip_x = ToPixel(tip.x), tip_y = ToPixel(tip.y);
    DrawLineFrom(surface, PlanCentre(), tip_x, tip_y);
    surface->MoveTo(tip_x, tip_y);
    const double angle = atan2(motion.plan_x, motion.plan_z);
    const double barb = Unit * ArrowBarbUnits;
    const double a1 = angle + ArrowAngle;
    const int head1_x = ToPixel(tip.x + ToPixel(cos(a1) * barb));
    const int head1_y = ToPixel(tip.y - ToPixel(sin(a1) * barb));
    surface->LineTo(head1_x, head1_y);
    surface->MoveTo(tip_x, tip_y);
    const double a2 = angle - ArrowAngle;
    surface->LineTo(ToPixel(tip.x - ToPixel(cos(a2) * barb)), ToPixel(tip.y + ToPixel(sin(a2) * barb)));
    surface->LineTo(head1_x, head1_y);
}

// The gauges' end labels, in the instance's own font.
void MFDTarvik::DrawGaugeLabels()
{
    HostSurface* const surface = CurrentSurface;
    const double gauge_top = GaugeTop();
    const double gauge_bottom = GaugeBottom();
    const double font_height = FontHeight();
    surface->SetFont(LabelFont);
    surface->SetTextAlign(HostSurface::LEFT, HostSurface::TOP);
    surface->SetTextColor(LabelColour);
    PutText(ToPixel(VsGaugeBox.right), ToPixel(gauge_top), VsTopLabel);
    PutText(ToPixel(VsGaugeBox.right), ToPixel(gauge_bottom - font_height), VsBottomLabel);
    surface->SetTextAlign(HostSurface::RIGHT, HostSurface::TOP);
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_top), AltTopLabel);
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_bottom - TenMetreLabelRise * font_height), "10m ");
    PutText(ToPixel(AltGaugeBox.left), ToPixel(gauge_bottom - font_height), "0m ");
}

// Beyond these angles the horizontal vectors mislead. The bank is asked
// first; both are always asked.
void MFDTarvik::DrawAttitudeWarnings(int line_height)
{
    const double bank = Vessel->GetBank();
    const double pitch = Vessel->GetPitch();
    const char* warning = AttitudeWarning(pitch, bank);
    if (warning == nullptr) return;
    CurrentSurface->SetTextColor(AttitudeWarningColour);
    CurrentSurface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
    PutText(MiddleOf(DisplayWidth), WarningRow * line_height, warning);
    PutText(MiddleOf(DisplayWidth), (WarningRow + 1) * line_height, "Vectors may be wrong");
}
