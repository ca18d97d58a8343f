// The autoland's flight: the target through Tarvik's access function, the
// vessel measured through the host's queries each step, the phases, and
// the commands to the hover engines and attitude thrusters.
#include <math.h>

#include "autoland/autoland.h"
#include "geometry/geometry.h"
#include "module/tarvik_access.h"

namespace {

// Limits of the flight. Lengths in m, speeds in m/s, accelerations m/s^2.
const double MaxRange = 30000;         // beyond this the target is out of reach
const double MaxApproachSpeed = 40;
const double MaxApproachTilt = 20;     // degrees
const double MaxFineTilt = 5;          // degrees, over the target
const double MaxTouchdownTilt = 2;     // degrees, the last metres
const double HoverHeight = 15;         // held above the target before the descent
const double HoverHold = 3;            // s steady above the target before descending
const double TouchdownSpeed = 0.3;
// The engines stop this close to the ground, where the fall left adds what
// 2 cm add on the Moon: 0.25 m/s to the touchdown speed.
const double EnginesOffFallSpeed = 0.25;
const double MinThrustToWeight = 1.1;  // hover thrust needed over the weight

// Engaged vessels; one entry per vessel asked about.
enum { MaxVessels = 16 };
AutolandStatus Vessels[MaxVessels];
int VesselCount = 0;

double Clamp(double value, double low, double high)
{
    return value < low ? low : value > high ? high : value;
}

TarvikAccessFunc FindTarvik()
{
    char name[] = TARVIK_MODE_NAME;
    MFDMODESPECEX* record = 0;
    if (oapiGetMFDModeSpecEx(name, &record) == 0 || record == 0 || record->context == 0) return 0;
    return reinterpret_cast<TarvikAccessFunc>(record->context);
}

// The target in degrees, or the reason there is none.
AutolandReason ReadTarget(VESSEL* vessel, double& lon, double& lat)
{
    TarvikAccessFunc access = FindTarvik();
    if (access == 0) return ReasonNoTarvik;
    double read_lon = TARVIK_NO_TARGET, read_lat = TARVIK_NO_TARGET;
    if (access(vessel, 0, &read_lon, &read_lat) == 0) return ReasonNoTarget;
    if (read_lon == TARVIK_NO_TARGET || read_lat == TARVIK_NO_TARGET) return ReasonNoTarget;
    if (!(read_lon == read_lon) || !(read_lat == read_lat)) return ReasonNoTarget;
    lon = read_lon;
    lat = read_lat;
    return NoReason;
}

// The attitude groups by axis: pitch about x, yaw about y, bank about z.
const THGROUP_TYPE AxisGroups[3][2] = {
    {THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN},
    {THGROUP_ATT_YAWLEFT, THGROUP_ATT_YAWRIGHT},
    {THGROUP_ATT_BANKLEFT, THGROUP_ATT_BANKRIGHT},
};

// What the host reports of the vessel this step.
struct Readings {
    OBJHANDLE body;
    double lon, lat, radius;  // radians, m (the body's)
    double height;
    VECTOR3 velocity;  // horizon frame
    double mass, gravity;
    double hover_thrust, hover_isp;
    double propellant;
    VECTOR3 thrust_axis;   // the vessel's y axis in the horizon frame
    VECTOR3 angular_velocity;
    // Angular acceleration of each attitude group at full level about its axis.
    double axis_acceleration[3][2];
};

bool Read(VESSEL* vessel, Readings& r)
{
    double radius = 0;
    r.body = vessel->GetEquPos(r.lon, r.lat, radius);
    if (r.body == 0) return false;
    r.radius = oapiGetSize(r.body);
    r.height = vessel->GetAltitude(ALTMODE_GROUND) - vessel->GetCOG_elev();
    vessel->GetGroundspeedVector(FRAME_HORIZON, r.velocity);
    r.mass = vessel->GetMass();
    VECTOR3 weight;
    r.gravity = 0;
    if (vessel->GetWeightVector(weight) && r.mass > 0)
        r.gravity = sqrt(weight.x * weight.x + weight.y * weight.y + weight.z * weight.z) / r.mass;
    r.hover_thrust = 0;
    r.hover_isp = 0;
    const DWORD hover = vessel->GetGroupThrusterCount(THGROUP_HOVER);
    for (DWORD i = 0; i < hover; ++i) {
        THRUSTER_HANDLE thruster = vessel->GetGroupThruster(THGROUP_HOVER, i);
        r.hover_thrust += vessel->GetThrusterMax0(thruster);
        r.hover_isp = vessel->GetThrusterIsp0(thruster);
    }
    r.propellant = vessel->GetTotalPropellantMass();
    VECTOR3 y_axis = {{0, 1, 0}};
    vessel->HorizonRot(y_axis, r.thrust_axis);
    vessel->GetAngularVel(r.angular_velocity);
    VECTOR3 pmi;
    vessel->GetPMI(pmi);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const THGROUP_TYPE group = AxisGroups[axis][side];
            // Each thruster's torque at full level, F x r in the host's
            // left-handed frame (the host's own moment query gives only
            // what it makes at its level now).
            double torque = 0;
            const DWORD count = vessel->GetGroupThrusterCount(group);
            for (DWORD i = 0; i < count; ++i) {
                THRUSTER_HANDLE thruster = vessel->GetGroupThruster(group, i);
                VECTOR3 place, direction;
                vessel->GetThrusterRef(thruster, place);
                vessel->GetThrusterDir(thruster, direction);
                const double thrust = vessel->GetThrusterMax0(thruster);
                const int next = (axis + 1) % 3, last = (axis + 2) % 3;
                torque += thrust * (direction.data[next] * place.data[last] - direction.data[last] * place.data[next]);
            }
            const double inertia = r.mass * pmi.data[axis];
            r.axis_acceleration[axis][side] = inertia > 0 ? torque / inertia : 0;
        }
    }
    return true;
}

// East and north metres from the vessel to the target on the level plane.
void TargetOffset(const Readings& r, double target_lon, double target_lat, double& east, double& north)
{
    double dlon = target_lon / DegreesPerRadian - r.lon;
    while (dlon > Pi) dlon -= 2 * Pi;
    while (dlon < -Pi) dlon += 2 * Pi;
    east = dlon * r.radius * cos(r.lat);
    north = (target_lat / DegreesPerRadian - r.lat) * r.radius;
}

// Great-circle distance to the target, m.
double SurfaceDistance(const Readings& r, double target_lon, double target_lat)
{
    const double lat2 = target_lat / DegreesPerRadian;
    const double dlat = lat2 - r.lat, dlon = target_lon / DegreesPerRadian - r.lon;
    const double s = sin(dlat / 2) * sin(dlat / 2) + cos(r.lat) * cos(lat2) * sin(dlon / 2) * sin(dlon / 2);
    return 2 * r.radius * asin(sqrt(Clamp(s, 0, 1)));
}

void EnginesOff(VESSEL* vessel)
{
    vessel->SetThrusterGroupLevel(THGROUP_HOVER, 0);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) vessel->SetThrusterGroupLevel(AxisGroups[axis][side], 0);
    }
}

// Why the vessel cannot be landed from here, or NoReason.
AutolandReason CheckCanLand(const Readings& r, double distance)
{
    if (r.hover_thrust <= 0) return ReasonNoHoverEngines;
    // Pitch and bank each need a pair of groups that turn opposite ways.
    for (int axis = 0; axis < 3; axis += 2) {
        if (!(r.axis_acceleration[axis][0] * r.axis_acceleration[axis][1] < 0)) return ReasonNoAttitudeThrusters;
    }
    if (r.mass <= 0 || r.hover_thrust < MinThrustToWeight * r.mass * r.gravity) return ReasonHoverTooWeak;
    if (distance > MaxRange) return ReasonBeyondReach;
    // The propellant to hover for the whole flight, with a margin: the
    // approach at half its top speed, the descent at 2 m/s, a minute more.
    const double time = distance / (0.5 * MaxApproachSpeed) + r.height / 2.0 + 60;
    const double speed = sqrt(r.velocity.x * r.velocity.x + r.velocity.z * r.velocity.z);
    const double delta_v = r.gravity * time + 2 * speed;
    const double needed = r.hover_isp > 0 ? r.mass * (1 - exp(-delta_v / r.hover_isp)) : r.mass;
    if (needed > r.propellant) return ReasonTooLittlePropellant;
    return NoReason;
}

// The fastest descent that can still be stopped in the height left.
double DescentLimit(double height, double spare_acceleration)
{
    const double braking = Clamp(0.5 * spare_acceleration, 0.1, 1.0);
    return Clamp(sqrt(2 * braking * (height > 0 ? height : 0)), TouchdownSpeed, 15);
}

// The height at which the engines stop in the descent: the fall from it
// adds EnginesOffFallSpeed^2 to the touchdown speed's square.
double EnginesOffHeight(double gravity)
{
    return gravity > 0 ? EnginesOffFallSpeed * EnginesOffFallSpeed / (2 * gravity) : 0;
}

void Fly(AutolandStatus& s, double dt)
{
    VESSEL* vessel = s.vessel;
    Readings r;
    if (!Read(vessel, r)) return LetGoAutoland(vessel, ReasonOtherBody);
    if (r.body != s.body) return LetGoAutoland(vessel, ReasonOtherBody);
    const AutolandReason target = ReadTarget(vessel, s.target_lon, s.target_lat);
    if (target != NoReason) return LetGoAutoland(vessel, target);
    double east = 0, north = 0;
    TargetOffset(r, s.target_lon, s.target_lat, east, north);
    s.distance = sqrt(east * east + north * north);
    s.bearing = atan2(east, north) * DegreesPerRadian;
    if (s.bearing < 0) s.bearing += 360;
    // The last reading in the air: the host may have stopped the vessel
    // on the ground within this step.
    const double before_vertical = s.vertical_speed, before_horizontal = s.horizontal_speed, before_tilt = s.tilt;
    s.height = r.height;
    s.vertical_speed = r.velocity.y;
    s.horizontal_speed = sqrt(r.velocity.x * r.velocity.x + r.velocity.z * r.velocity.z);
    s.tilt = acos(Clamp(r.thrust_axis.y, -1, 1)) * DegreesPerRadian;
    s.propellant = r.propellant;
    if (r.propellant <= 0) return LetGoAutoland(vessel, ReasonTooLittlePropellant);
    if (r.mass <= 0 || r.hover_thrust <= 0) return LetGoAutoland(vessel, ReasonNoHoverEngines);

    // On the ground: engines off, done.
    if ((vessel->GetFlightStatus() & FLIGHTSTATUS_LANDED) != 0 || (s.phase == PhaseDescent && r.height <= EnginesOffHeight(r.gravity))) {
        EnginesOff(vessel);
        // With the engines off it falls the height left.
        const double falling = fmax(fabs(before_vertical), fabs(s.vertical_speed));
        s.touchdown_vertical = sqrt(falling * falling + 2 * r.gravity * (r.height > 0 ? r.height : 0));
        s.touchdown_horizontal = fmax(before_horizontal, s.horizontal_speed);
        s.touchdown_tilt = fmax(before_tilt, s.tilt);
        s.phase = PhaseTouchdown;
        s.landed_by_autoland = true;
        s.commanded_hover = s.commanded_tilt = s.commanded_descent = 0;
        return;
    }

    s.flight_time += dt;
    const double thrust_acceleration = r.hover_thrust / r.mass;
    const double spare = thrust_acceleration - r.gravity;
    const double speed = s.horizontal_speed;

    // The phase.
    if (s.phase == PhaseApproach || s.phase == PhaseBraking) {
        if (s.distance < 1.5 && speed < 0.3) {
            s.phase = PhaseHover;
            s.hover_time = 0;
        }
    } else if (s.phase == PhaseHover) {
        const bool steady = s.distance < 0.3 && speed < 0.08 && r.height < HoverHeight + 1 &&
                            fabs(r.velocity.y) < 0.2;
        s.hover_time = steady ? s.hover_time + dt : 0;
        if (s.hover_time >= HoverHold) s.phase = PhaseDescent;
    } else if (s.phase == PhaseDescent && (s.distance > 2 || speed > 0.5)) {
        s.phase = PhaseHover;  // drifted: back up to holding
        s.hover_time = 0;
    }

    // The wanted velocity.
    double max_tilt = MaxApproachTilt;
    double want_east = 0, want_north = 0, want_up = 0, gain = 0.6;
    const double limit_down = DescentLimit(r.height, spare);
    if (s.phase == PhaseApproach || s.phase == PhaseBraking) {
        const double tilt_acceleration = r.gravity * tan(MaxApproachTilt / DegreesPerRadian);
        const double braking = 0.4 * tilt_acceleration;
        const double cruise = MaxApproachSpeed < 0.2 * s.distance ? MaxApproachSpeed : 0.2 * s.distance;
        const double stopping = sqrt(2 * braking * s.distance);
        const double wanted = cruise < stopping ? cruise : stopping;
        // Braking once the stop needs the slower speed; it stays braking
        // (close in, the cruise speed's share of the distance is slower again).
        if (s.phase == PhaseApproach && stopping < cruise && s.distance < 2000) s.phase = PhaseBraking;
        if (s.distance > 0) {
            want_east = wanted * east / s.distance;
            want_north = wanted * north / s.distance;
        }
        // A safe height: above a slope toward the target, never below the
        // hover height; never climbing for it from above.
        const double safe = HoverHeight + 0.1 * s.distance;
        want_up = Clamp(0.2 * (safe - r.height), -limit_down, 2);
        if (r.height < safe && r.velocity.y > want_up && r.height >= HoverHeight) want_up = 0;
    } else {
        max_tilt = MaxFineTilt;
        gain = 0.8;
        want_east = Clamp(0.4 * east, -1, 1);
        want_north = Clamp(0.4 * north, -1, 1);
        if (s.phase == PhaseHover) {
            want_up = Clamp(0.4 * (HoverHeight - r.height), -limit_down, 1);
        } else {
            const double rate = Clamp(0.25 * r.height, TouchdownSpeed, 1.5);
            want_up = -(rate < limit_down ? rate : limit_down);
            if (r.height < 3) max_tilt = MaxTouchdownTilt;
        }
    }
    s.commanded_descent = -want_up;

    // The accelerations for it, and the thrust direction they need.
    double accel_east = gain * (want_east - r.velocity.x);
    double accel_north = gain * (want_north - r.velocity.z);
    const double accel_up = Clamp(1.0 * (want_up - r.velocity.y), -0.8 * r.gravity, spare);
    const double lift = r.gravity + accel_up;
    const double horizontal_limit = lift * tan(max_tilt / DegreesPerRadian);
    const double horizontal = sqrt(accel_east * accel_east + accel_north * accel_north);
    if (horizontal > horizontal_limit && horizontal > 0) {
        accel_east *= horizontal_limit / horizontal;
        accel_north *= horizontal_limit / horizontal;
    }
    VECTOR3 wanted_axis = {{accel_east, lift, accel_north}};
    const double length = sqrt(accel_east * accel_east + lift * lift + accel_north * accel_north);
    for (int i = 0; i < 3; ++i) wanted_axis.data[i] /= length;
    s.commanded_tilt = acos(Clamp(wanted_axis.y, -1, 1)) * DegreesPerRadian;

    // Hover engines: the vertical part of their thrust lifts.
    const double upright = r.thrust_axis.y > 0.5 ? r.thrust_axis.y : 0.5;
    s.commanded_hover = Clamp(r.mass * lift / (r.hover_thrust * upright), 0, 1);
    vessel->SetThrusterGroupLevel(THGROUP_HOVER, s.commanded_hover);

    // Attitude: turn the thrust axis onto the wanted one, no yaw.
    VECTOR3 in_vessel;
    vessel->HorizonInvRot(wanted_axis, in_vessel);
    const double turn[3] = {-in_vessel.z, 0, in_vessel.x};  // radians to turn, about x and z
    double want_rate[3] = {0, 0, 0};
    for (int axis = 0; axis < 3; axis += 2) {
        // No faster than the weaker side can stop at the wanted attitude
        // with half its angular acceleration: a slow vessel that turned
        // faster would swing past it.
        const double weaker = fmin(fabs(r.axis_acceleration[axis][0]), fabs(r.axis_acceleration[axis][1]));
        const double limit = fmin(0.25, sqrt(weaker * fabs(turn[axis])));
        want_rate[axis] = Clamp(1.5 * turn[axis], -limit, limit);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double wanted = 4.0 * (want_rate[axis] - r.angular_velocity.data[axis]);
        for (int side = 0; side < 2; ++side) {
            const double full = r.axis_acceleration[axis][side];
            const double level = full != 0 && wanted * full > 0 ? Clamp(wanted / full, 0, 1) : 0;
            vessel->SetThrusterGroupLevel(AxisGroups[axis][side], level);
        }
    }
}

}  // namespace

const char* PhaseName(AutolandPhase phase)
{
    switch (phase) {
    case PhaseApproach: return "APPROACH";
    case PhaseBraking: return "BRAKING";
    case PhaseHover: return "HOVER";
    case PhaseDescent: return "DESCENT";
    case PhaseTouchdown: return "TOUCHDOWN";
    default: return "OFF";
    }
}

const char* ReasonText(AutolandReason reason)
{
    switch (reason) {
    case ReasonNoTarvik: return "Tarvik is not loaded";
    case ReasonNoTarget: return "No Tarvik target";
    case ReasonNoHoverEngines: return "No hover engines";
    case ReasonNoAttitudeThrusters: return "No attitude thrusters";
    case ReasonHoverTooWeak: return "Hover thrust below weight";
    case ReasonTooLittlePropellant: return "Too little propellant";
    case ReasonBeyondReach: return "Target beyond reach";
    case ReasonLanded: return "Vessel is landed";
    case ReasonOtherBody: return "Target on another body";
    case ReasonPilot: return "Let go by the pilot";
    case ReasonNoVessel: return "No vessel";
    default: return "";
    }
}

AutolandStatus* AutolandStatusOf(VESSEL* vessel)
{
    if (vessel == 0) return 0;
    for (int i = 0; i < VesselCount; ++i) {
        if (Vessels[i].vessel == vessel) return &Vessels[i];
    }
    if (VesselCount == MaxVessels) return 0;
    AutolandStatus& entry = Vessels[VesselCount++];
    AutolandStatus fresh = {};
    entry = fresh;
    entry.vessel = vessel;
    entry.handle = vessel->GetHandle();
    entry.phase = PhaseOff;
    return &entry;
}

bool EngageAutoland(VESSEL* vessel)
{
    AutolandStatus* s = AutolandStatusOf(vessel);
    if (s == 0) return false;
    if (s->phase != PhaseOff && s->phase != PhaseTouchdown) return true;
    s->phase = PhaseOff;
    s->landed_by_autoland = false;
    s->reason = ReadTarget(vessel, s->target_lon, s->target_lat);
    if (s->reason != NoReason) return false;
    Readings r;
    if (!Read(vessel, r)) {
        s->reason = ReasonOtherBody;
        return false;
    }
    const double distance = SurfaceDistance(r, s->target_lon, s->target_lat);
    s->distance = distance;
    s->height = r.height;
    s->propellant = r.propellant;
    s->reason = CheckCanLand(r, distance);
    if (s->reason == NoReason && (vessel->GetFlightStatus() & FLIGHTSTATUS_LANDED) != 0) s->reason = ReasonLanded;
    if (s->reason != NoReason) return false;
    s->body = r.body;
    s->hover_time = 0;
    s->flight_time = 0;
    s->vertical_speed = r.velocity.y;
    s->horizontal_speed = sqrt(r.velocity.x * r.velocity.x + r.velocity.z * r.velocity.z);
    s->tilt = acos(Clamp(r.thrust_axis.y, -1, 1)) * DegreesPerRadian;
    s->phase = PhaseApproach;
    return true;
}

void LetGoAutoland(VESSEL* vessel, AutolandReason reason)
{
    AutolandStatus* s = AutolandStatusOf(vessel);
    if (s == 0) return;
    const bool flying = s->phase != PhaseOff && s->phase != PhaseTouchdown;
    if (flying) EnginesOff(vessel);
    if (flying || reason != ReasonPilot) s->reason = reason;
    s->phase = PhaseOff;
    s->commanded_hover = s->commanded_tilt = s->commanded_descent = 0;
}

void AutolandStep(double simdt)
{
    for (int i = 0; i < VesselCount; ++i) {
        AutolandStatus& s = Vessels[i];
        if (s.phase == PhaseOff || s.phase == PhaseTouchdown) continue;
        // A vessel that is gone is only forgotten: nothing of it is touched.
        if (!oapiIsVessel(s.handle) || oapiGetVesselInterface(s.handle) != s.vessel) {
            s.phase = PhaseOff;
            s.reason = ReasonNoVessel;
            continue;
        }
        Fly(s, simdt);
    }
}

void ResetAutoland()
{
    VesselCount = 0;
}
