// The autoland's flight: the target through Tarvik's access function, the
// vessel measured through the host's queries each step, and one step of
// the flight split by what each part decides: whether it is down, whether
// its engines still push, whether its reserve is reached, the phase, the
// velocity it wants, and the commands to the hover engines and attitude
// thrusters for it.
#include <math.h>

#include "autoland/autoland.h"
#include "autoland/limits.h"
#include "geometry/geometry.h"
#include "module/tarvik_access.h"

using namespace autoland_limits;

namespace {

// Engaged vessels; one entry per vessel asked about.
enum { MaxVessels = 16 };
AutolandStatus Vessels[MaxVessels];
int VesselCount = 0;

// The tanks told apart when counting what feeds the hover engines, and the
// touchdown points read for the lowest one; more are not looked at.
enum { MaxHoverTanks = 8, MaxTouchdownPoints = 64 };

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
    double height;            // m, the lowest touchdown point above the ground under it
    double low_altitude;      // m, the lowest touchdown point above the mean radius
    double ground;            // m, the ground under the centre above the mean radius
    double footprint;         // m, the touchdown points' spread from the centre, level
    double friction_across;   // its touchdown points' weakest friction across its length
    double friction_along;    // and along it
    bool lengthwise;          // its length (first point to the middle of the next two) is level enough to yaw by
    double length_heading;    // radians clockwise from north of that length, level
    VECTOR3 velocity;         // horizon frame
    double mass, gravity;
    double hover_thrust, hover_isp;  // N at full level, m/s
    double hover_propellant;  // kg in the tanks the hover engines draw from
    double hover_given;       // N the host gave along the hover engines' push last step
    VECTOR3 thrust_axis;      // the vessel's y axis in the horizon frame
    VECTOR3 angular_velocity;
    // Angular acceleration of each attitude group at full level about its axis.
    double axis_acceleration[3][2];
};

// The propellant the hover engines can draw: each tank that feeds one of
// them, counted once.
double HoverPropellant(VESSEL* vessel)
{
    PROPELLANT_HANDLE seen[MaxHoverTanks];
    int seen_count = 0;
    double total = 0;
    const DWORD hover = vessel->GetGroupThrusterCount(THGROUP_HOVER);
    for (DWORD i = 0; i < hover; ++i) {
        PROPELLANT_HANDLE tank = vessel->GetThrusterResource(vessel->GetGroupThruster(THGROUP_HOVER, i));
        if (tank == 0) continue;
        bool counted = false;
        for (int j = 0; j < seen_count; ++j) counted = counted || seen[j] == tank;
        if (counted || seen_count == MaxHoverTanks) continue;
        seen[seen_count++] = tank;
        total += vessel->GetPropellantMass(tank);
    }
    return total;
}

// A place east and north metres from another (radians) on a sphere of the
// given radius, in radians.
void OffsetPlace(double radius, double lon, double lat, double east, double north, double& to_lon, double& to_lat)
{
    const double c = cos(lat);
    to_lon = lon + (fabs(c) > 1e-12 ? east / (radius * c) : 0);
    to_lat = lat + north / radius;
}

// The lowest touchdown point, as the vessel is turned now (points of a
// craft on its belly are not level): its height above the ground under it
// (the host's elevation there) and above the mean radius; the points'
// spread and their weakest friction.
void ReadTouchdownPoints(VESSEL* vessel, Readings& r)
{
    const double centre = vessel->GetAltitude(ALTMODE_MEANRAD);
    DWORD count = vessel->GetTouchdownPointCount();
    if (count > MaxTouchdownPoints) count = MaxTouchdownPoints;
    bool any = false;
    r.footprint = 0;
    r.friction_across = 0;
    r.lengthwise = false;
    r.length_heading = 0;
    VECTOR3 first[3];
    for (DWORD i = 0; i < count; ++i) {
        TOUCHDOWNVTX point;
        if (!vessel->GetTouchdownPoint(point, i)) break;
        VECTOR3 level;
        vessel->HorizonRot(point.pos, level);
        double lon = 0, lat = 0;
        OffsetPlace(r.radius + centre, r.lon, r.lat, level.x, level.z, lon, lat);
        const double altitude = centre + level.y;
        const double height = altitude - oapiSurfaceElevation(r.body, lon, lat);
        // The hosts copy their own record of a point into the one they
        // give, which has the suspension's compression where mu stands:
        // mu_lng holds the point's friction across, and the friction along
        // is not given at all.
        const double across = point.mu_lng;
        if (i < 3) first[i] = level;
        if (!any || across < r.friction_across) r.friction_across = across;
        if (!any || height < r.height) r.height = height;
        if (!any || altitude < r.low_altitude) r.low_altitude = altitude;
        r.footprint = fmax(r.footprint, sqrt(level.x * level.x + level.z * level.z));
        any = true;
    }
    r.friction_along = fmin(LengthwiseFriction, r.friction_across);
    if (count >= 3 && any) {
        const double east = first[0].x - 0.5 * (first[1].x + first[2].x);
        const double north = first[0].z - 0.5 * (first[1].z + first[2].z);
        r.lengthwise = sqrt(east * east + north * north) > MinFootprint;
        r.length_heading = atan2(east, north);
    }
    if (any) return;
    // Without points the host's own elevation of the centre stands in.
    r.height = vessel->GetAltitude(ALTMODE_GROUND) - vessel->GetCOG_elev();
    r.low_altitude = centre - vessel->GetCOG_elev();
}

bool Read(VESSEL* vessel, Readings& r)
{
    double radius = 0;
    r.body = vessel->GetEquPos(r.lon, r.lat, radius);
    if (r.body == 0) return false;
    r.radius = oapiGetSize(r.body);
    r.ground = oapiSurfaceElevation(r.body, r.lon, r.lat);
    ReadTouchdownPoints(vessel, r);
    vessel->GetGroundspeedVector(FRAME_HORIZON, r.velocity);
    r.mass = vessel->GetMass();
    VECTOR3 weight;
    r.gravity = 0;
    if (vessel->GetWeightVector(weight) && r.mass > 0)
        r.gravity = sqrt(weight.x * weight.x + weight.y * weight.y + weight.z * weight.z) / r.mass;
    r.hover_thrust = 0;
    r.hover_isp = 0;
    VECTOR3 push = {{0, 0, 0}};
    const DWORD hover = vessel->GetGroupThrusterCount(THGROUP_HOVER);
    for (DWORD i = 0; i < hover; ++i) {
        THRUSTER_HANDLE thruster = vessel->GetGroupThruster(THGROUP_HOVER, i);
        const double thrust = vessel->GetThrusterMax0(thruster);
        VECTOR3 direction;
        vessel->GetThrusterDir(thruster, direction);
        for (int k = 0; k < 3; ++k) push.data[k] += thrust * direction.data[k];
        r.hover_thrust += thrust;
        r.hover_isp = vessel->GetThrusterIsp0(thruster);
    }
    r.hover_propellant = HoverPropellant(vessel);
    // What the host gave, along the way the hover engines push together.
    r.hover_given = 0;
    const double push_length = sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
    VECTOR3 given;
    if (push_length > 0 && vessel->GetThrustVector(given))
        r.hover_given = (given.x * push.x + given.y * push.y + given.z * push.z) / push_length;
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

// The angular acceleration of an axis's weaker direction, rad/s^2.
double WeakerSide(const Readings& r, int axis)
{
    return fmin(fabs(r.axis_acceleration[axis][0]), fabs(r.axis_acceleration[axis][1]));
}

// The slowest turning the horizontal control needs: the weaker direction
// of pitch and of bank, whichever is less, rad/s^2.
double SlowestTurn(const Readings& r)
{
    return fmin(WeakerSide(r, 0), WeakerSide(r, 2));
}

// The share of the full horizontal gains this craft can follow (1 for a
// craft that turns as fast as TurnReference or faster).
double TurnShare(const Readings& r)
{
    return Clamp(sqrt(SlowestTurn(r) / TurnReference), MinTurnShare, 1);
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

double HorizontalSpeed(const Readings& r)
{
    return sqrt(r.velocity.x * r.velocity.x + r.velocity.z * r.velocity.z);
}

// The fastest descent that can still be stopped in the height left.
double DescentLimit(double height, double spare_acceleration)
{
    const double braking = Clamp(DescentBrakingShare * spare_acceleration, MinDescentBraking, MaxDescentBraking);
    return Clamp(sqrt(2 * braking * (height > 0 ? height : 0)), TouchdownSpeed, MaxReserveDescentRate);
}

// The descent's rate at a height: a share of the height, at least the
// touchdown speed, at most the phase's top rate and what can be stopped.
double DescentRate(double height, double spare_acceleration, bool reserve)
{
    const double rate = Clamp(DescentRatePerMetre * height, TouchdownSpeed,
                              reserve ? MaxReserveDescentRate : MaxDescentRate);
    const double limit = DescentLimit(height, spare_acceleration);
    return rate < limit ? rate : limit;
}

// Seconds to come down from a height at the reserve's descent rates: the
// first 2 m in even steps, above them in steps of a sixth more each.
double LandingTime(double height, double spare_acceleration)
{
    double time = 0, low = 0;
    while (low < height) {
        const double high = fmin(height, low < 2 ? low + 0.25 : low * 1.15);
        time += (high - low) / DescentRate(0.5 * (low + high), spare_acceleration, true);
        low = high;
    }
    return time;
}

// The propellant to land from where the craft is: hovering through the
// descent, with the margin, and stopping its horizontal speed.
double Reserve(const Readings& r)
{
    if (r.hover_isp <= 0 || r.mass <= 0) return 0;
    const double spare = r.hover_thrust / r.mass - r.gravity;
    const double time = ReserveMargin * LandingTime(r.height, spare) + ReserveExtraTime;
    const double delta_v = r.gravity * time + HorizontalSpeed(r);
    return r.mass * (1 - exp(-delta_v / r.hover_isp));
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
    if (!(r.hover_propellant > 0)) return ReasonNoHoverPropellant;
    if (r.hover_propellant < Reserve(r)) return ReasonTooLittlePropellant;
    return NoReason;
}

// ---- The ground around and ahead ----

// The ground's slope at a place (radians): its gradient east and north,
// read on a ring at the footprint's radius, and the steeper of that and
// the one on a ring twice as wide, degrees.
struct Slope {
    double east, north;  // m up per m
    double degrees;
};

Slope SlopeAt(const Readings& r, double lon, double lat)
{
    const double inner = fmax(r.footprint, MinFootprint);
    Slope slope = {0, 0, 0};
    for (int ring = 1; ring <= 2; ++ring) {
        const double radius = inner * ring;
        double east = 0, north = 0;
        for (int i = 0; i < SlopeSamples; ++i) {
            const double angle = 2 * Pi * i / SlopeSamples;
            double at_lon = 0, at_lat = 0;
            OffsetPlace(r.radius, lon, lat, radius * sin(angle), radius * cos(angle), at_lon, at_lat);
            const double height = oapiSurfaceElevation(r.body, at_lon, at_lat);
            // The least-squares plane through the ring: each sample weighs
            // in along its own direction.
            east += height * sin(angle);
            north += height * cos(angle);
        }
        east /= SlopeSamples * radius / 2;
        north /= SlopeSamples * radius / 2;
        const double degrees = atan2(sqrt(east * east + north * north), 1) * DegreesPerRadian;
        if (ring == 1) {
            slope.east = east;
            slope.north = north;
        }
        slope.degrees = fmax(slope.degrees, degrees);
    }
    return slope;
}

// The steepest ground the craft can stand on, degrees: what its weakest
// friction holds to the host's creep at rest, at most MaxStandingSlope.
// A craft that can yaw is turned with its length along the slope's level
// line (its stronger friction, the host's mu, across its length downhill).
bool YawsToTheSlope(const Readings& r)
{
    return r.lengthwise && r.axis_acceleration[1][0] * r.axis_acceleration[1][1] < 0;
}

double StandingSlope(const Readings& r, bool turned = true)
{
    const double friction = turned && YawsToTheSlope(r) ? r.friction_across : r.friction_along;
    const double held = atan2(friction * sqrt(StandingCreepSpeed / FrictionFadeSpeed), 1) * DegreesPerRadian;
    return fmin(held, MaxStandingSlope);
}

// Where it lands for the target: the target itself where the craft can
// stand there, else the nearest level spot within LevelSpotRadius (its
// offset recorded for the page); false when there is none.
bool ChooseSpot(AutolandStatus& s, const Readings& r)
{
    const double lon = s.target_lon / DegreesPerRadian, lat = s.target_lat / DegreesPerRadian;
    const double standing = StandingSlope(r);
    const Slope at_target = SlopeAt(r, lon, lat);
    s.spot_for_lon = s.target_lon;
    s.spot_for_lat = s.target_lat;
    s.target_slope = at_target.degrees;
    s.spot_lon = s.target_lon;
    s.spot_lat = s.target_lat;
    s.spot_slope = at_target.degrees;
    s.spot_gradient_east = at_target.east;
    s.spot_gradient_north = at_target.north;
    s.spot_offset = 0;
    s.spot_offset_bearing = 0;
    s.spot_ground = oapiSurfaceElevation(r.body, lon, lat);
    s.target_ground = s.spot_ground;
    if (s.note == NoteSlopeLanding) s.note = NoNote;
    if (at_target.degrees <= standing) return true;
    // Beside the target, ground it stands on however it is turned first
    // (a level spot, not the edge of the slope), then ground it stands on
    // turned along the level line.
    for (int pass = 0; pass < 2; ++pass) {
        const double limit = pass == 0 ? StandingSlope(r, false) : standing;
        for (double radius = LevelSpotStep; radius <= LevelSpotRadius; radius += LevelSpotStep) {
            for (int i = 0; i < LevelSpotBearings; ++i) {
                const double bearing = 360.0 * i / LevelSpotBearings;
                double spot_lon = 0, spot_lat = 0;
                OffsetPlace(r.radius, lon, lat, radius * sin(bearing / DegreesPerRadian),
                            radius * cos(bearing / DegreesPerRadian), spot_lon, spot_lat);
                const Slope slope = SlopeAt(r, spot_lon, spot_lat);
                if (slope.degrees > limit) continue;
                s.spot_lon = spot_lon * DegreesPerRadian;
                s.spot_lat = spot_lat * DegreesPerRadian;
                s.spot_slope = slope.degrees;
                s.spot_gradient_east = slope.east;
                s.spot_gradient_north = slope.north;
                s.spot_offset = radius;
                s.spot_offset_bearing = bearing;
                s.spot_ground = oapiSurfaceElevation(r.body, spot_lon, spot_lat);
                s.note = NoteSlopeLanding;
                return true;
            }
        }
    }
    return false;
}

// The braking's deceleration the approach plans with, m/s^2.
double ApproachBraking(const Readings& r)
{
    return BrakingShare * r.gravity * tan(MaxApproachTilt / DegreesPerRadian);
}

// How fast it climbs for rising ground: what its spare thrust reaches in
// TerrainClimbTime, within MaxClimb and MaxTerrainClimb.
double TerrainClimb(const Readings& r)
{
    const double spare = r.hover_thrust / r.mass - r.gravity;
    return Clamp(spare * TerrainClimbTime, MaxClimb, MaxTerrainClimb);
}

// The ground on the way to where it lands, as far as reach: the highest
// of it, and the fastest it may fly on and still climb GroundClearance
// over each rise with StopMargin to spare.
struct Ahead {
    double highest;
    double speed_limit;
};

Ahead ReadAhead(const Readings& r, double east, double north, double distance, double reach)
{
    Ahead ahead = {r.ground, 1e9};
    if (distance <= 0) return ahead;
    const double climb = TerrainClimb(r), braking = ApproachBraking(r);
    const double end = fmin(reach, distance);
    for (double along = LookAheadStep; along < end + LookAheadStep; along += LookAheadStep) {
        const double at = fmin(along, distance);
        double lon = 0, lat = 0;
        OffsetPlace(r.radius, r.lon, r.lat, east / distance * at, north / distance * at, lon, lat);
        const double ground = oapiSurfaceElevation(r.body, lon, lat);
        ahead.highest = fmax(ahead.highest, ground);
        const double rise = ground + GroundClearance - r.low_altitude;
        if (ground <= r.ground + RisingGround || rise <= 0) continue;
        const double room = fmax(at - StopMargin, 0);
        ahead.speed_limit = fmin(ahead.speed_limit, fmin(climb * room / rise, sqrt(2 * braking * room)));
    }
    return ahead;
}

// The propellant the climb over the highest ground on the way to the
// target would take, kg: hovering through it at the terrain climb.
double ClimbPropellant(const Readings& r, double east, double north, double distance)
{
    const Ahead ahead = ReadAhead(r, east, north, distance, distance);
    const double rise = ahead.highest + GroundClearance - r.low_altitude;
    if (rise <= 0 || r.hover_isp <= 0) return 0;
    const double climb = TerrainClimb(r);
    return r.mass * (1 - exp(-(r.gravity * rise / climb + climb) / r.hover_isp));
}

// The highest ground within LiftoffRadius around the craft.
double GroundAround(const Readings& r)
{
    double highest = r.ground;
    for (int ring = 1; ring <= 2; ++ring) {
        for (int i = 0; i < LevelSpotBearings; ++i) {
            const double angle = 2 * Pi * i / LevelSpotBearings, radius = LiftoffRadius * ring / 2;
            double lon = 0, lat = 0;
            OffsetPlace(r.radius, r.lon, r.lat, radius * sin(angle), radius * cos(angle), lon, lat);
            highest = fmax(highest, oapiSurfaceElevation(r.body, lon, lat));
        }
    }
    return highest;
}

// The height at which the engines stop in the descent: the fall from it
// adds EnginesOffFallSpeed^2 to the touchdown speed's square.
double EnginesOffHeight(double gravity)
{
    return gravity > 0 ? EnginesOffFallSpeed * EnginesOffFallSpeed / (2 * gravity) : 0;
}

// Whether the craft is down, in whatever phase: the host's landed flag, the
// end of the descent, or resting on its lowest point with the engines on
// (the host does not call a craft landed while its thrusters fire). Then
// the engines stop and the touchdown is recorded from the last readings in
// the air (before_*: the host may have stopped the craft within the step).
bool TouchedDown(AutolandStatus& s, VESSEL* vessel, const Readings& r, double before_vertical,
                 double before_horizontal, double before_tilt)
{
    if (s.phase == PhaseLiftoff) return false;  // leaving the ground
    const bool landed = (vessel->GetFlightStatus() & FLIGHTSTATUS_LANDED) != 0;
    const bool descended = s.phase == PhaseDescent && r.height <= EnginesOffHeight(r.gravity);
    // On the ground and not lifting off it: resting, or struck (the host's
    // ground is a stiff spring, and a fast contact takes a few steps to stop).
    const bool resting = r.height <= RestHeight && fabs(r.velocity.y) <= RestSpeed;
    const bool struck = r.height <= 0 && r.velocity.y < -RestSpeed;
    if (!landed && !descended && !resting && !struck) return false;
    EnginesOff(vessel);
    // With the engines off it falls the height left.
    const double falling = fmax(fabs(before_vertical), fabs(s.vertical_speed));
    s.touchdown_vertical = sqrt(falling * falling + 2 * r.gravity * (r.height > 0 ? r.height : 0));
    s.touchdown_horizontal = fmax(before_horizontal, s.horizontal_speed);
    s.touchdown_tilt = fmax(before_tilt, s.tilt);
    if (s.touchdown_vertical > HardContactSpeed) s.note = NoteHardContact;
    s.phase = PhaseTouchdown;
    s.landed_by_autoland = true;
    s.commanded_hover = s.commanded_tilt = s.commanded_descent = 0;
    return true;
}

// Whether the hover engines have given what was asked of them: asked a
// level in the last step, the host gave less than a share of its thrust
// (no propellant reaches them, a door, a failure) for a while.
bool HoverGivesNoThrust(AutolandStatus& s, const Readings& r, double dt)
{
    const double asked = s.commanded_hover * r.hover_thrust;
    if (s.commanded_hover >= NoThrustMinLevel && r.hover_given < NoThrustShare * asked) {
        s.no_thrust_time += dt;
    } else {
        s.no_thrust_time = 0;
    }
    return s.no_thrust_time >= NoThrustTime;
}

void Enter(AutolandStatus& s, AutolandPhase phase)
{
    s.phase = phase;
    s.phase_time = 0;
    s.hover_time = 0;
}

// The phase for this step.
void NextPhase(AutolandStatus& s, const Readings& r, double dt)
{
    const double speed = s.horizontal_speed;
    s.phase_time += dt;
    if (s.note == NoteReserveLanding) return;  // down where it is, nothing else
    if (s.phase == PhaseLiftoff) {
        if (r.low_altitude >= s.liftoff_altitude) Enter(s, PhaseApproach);
    } else if (s.phase == PhaseApproach || s.phase == PhaseBraking) {
        if (s.distance < HoverEntryDistance && speed < HoverEntrySpeed) Enter(s, PhaseHover);
    } else if (s.phase == PhaseHover) {
        // A craft that turns slowly holds less tightly: its test widens.
        const double widen = 1 / TurnShare(r);
        const bool steady = s.distance < fmin(DescentTolerance, SteadyDistance * widen) &&
                            speed < fmin(DescentToleranceSpeed, SteadySpeed * widen) &&
                            r.low_altitude - s.spot_ground < HoverHeight + SteadyHeightMargin &&
                            fabs(r.velocity.y) < SteadyClimb;
        s.hover_time = steady ? s.hover_time + dt : 0;
        const bool held = s.hover_time >= HoverHold;
        const bool long_enough = s.phase_time >= MaxHoverTime;
        if (held || (long_enough && s.distance < DescentTolerance && speed < DescentToleranceSpeed)) {
            if (s.note == NoteCannotHold) s.note = NoNote;
            Enter(s, PhaseDescent);
        } else if (long_enough && s.note != NoteSlopeLanding) {
            s.note = NoteCannotHold;
        }
    } else if (s.phase == PhaseDescent && r.height > ClimbBackHeight &&
               (s.distance > DescentDriftDistance || speed > DescentDriftSpeed)) {
        Enter(s, PhaseHover);  // drifted: back up to holding
    }
}

// What the flight asks of the craft this step: a velocity (horizon frame),
// the gain that closes the horizontal part, a feed-forward acceleration
// (the braking's), and the tilt allowed.
struct Wanted {
    double east, north, up;
    double gain;
    double ahead_east, ahead_north;
    double max_tilt;
    // The ground's gradient the thrust axis is turned to (0: upright).
    double ground_east, ground_north;
    // Radians to turn about the vertical, the host's sign (positive turns
    // the nose left): its length onto the slope's level line.
    double yaw;
};

Wanted WantedVelocity(AutolandStatus& s, const Readings& r, double east, double north, const Ahead& ahead)
{
    Wanted w = {0, 0, 0, 0, 0, 0, MaxApproachTilt, 0, 0, 0};
    const double share = TurnShare(r);
    const double spare = r.hover_thrust / r.mass - r.gravity;
    // Never faster down than it can stop above the ground ahead.
    const double limit_down = DescentLimit(fmin(r.height, r.low_altitude - ahead.highest), spare);
    if (s.phase == PhaseLiftoff) {
        // Straight up, holding still over the ground it left.
        w.max_tilt = MaxFineTilt;
        w.gain = FineVelocityGain * share;
        w.up = MaxClimb;
        return w;
    }
    if (s.phase == PhaseApproach || s.phase == PhaseBraking) {
        w.gain = ApproachVelocityGain * share;
        const double braking = ApproachBraking(r);
        const double cruise = fmin(MaxApproachSpeed, ApproachSpeedPerMetre * s.distance);
        const double stopping = sqrt(2 * braking * s.distance);
        // Toward rising ground no faster than it can climb over it.
        const double wanted = fmin(fmin(cruise, stopping), ahead.speed_limit);
        // Braking once the stop needs the slower speed; it stays braking
        // (close in, the cruise speed's share of the distance is slower again).
        if (s.phase == PhaseApproach && stopping < cruise && s.distance < BrakingRange) Enter(s, PhaseBraking);
        if (s.distance > 0) {
            const double toward_east = east / s.distance, toward_north = north / s.distance;
            w.east = wanted * toward_east;
            w.north = wanted * toward_north;
            // On the stopping curve the wanted speed falls at the braking's
            // rate: asked ahead, so that a slow loop does not lag behind it.
            if (stopping <= cruise) {
                const double toward = r.velocity.x * toward_east + r.velocity.z * toward_north;
                const double ahead = braking * Clamp(toward / fmax(wanted, TouchdownSpeed), 0, MaxBrakingAhead);
                w.ahead_east = -ahead * toward_east;
                w.ahead_north = -ahead * toward_north;
            }
        }
        // A safe height: above a slope toward the target's own ground,
        // never below the hover height, and clear of the highest ground
        // ahead; never climbing for it from above.
        const double over_target = s.spot_ground + (HoverHeight + SafeHeightPerMetre * s.distance);
        const double over_ground = ahead.highest + GroundClearance;
        const double climb = ahead.highest > r.ground + RisingGround ? TerrainClimb(r) : MaxClimb;
        const double safe = fmax(over_target, over_ground) - r.low_altitude;
        w.up = Clamp(SafeHeightGain * safe, -limit_down, climb);
        if (safe > 0 && r.velocity.y > w.up && r.height >= HoverHeight) w.up = 0;
        return w;
    }
    w.max_tilt = MaxFineTilt;
    w.gain = FineVelocityGain * share;
    const double position_gain = PositionToVelocityGain * w.gain;
    const bool reserve = s.note == NoteReserveLanding;
    if (!reserve) {
        w.east = Clamp(position_gain * east, -MaxFineSpeed, MaxFineSpeed);
        w.north = Clamp(position_gain * north, -MaxFineSpeed, MaxFineSpeed);
    }
    // Over a sloping spot its length turned onto the level line, the
    // nearer of its two ways.
    if (!reserve && s.spot_slope > LevelSlope && YawsToTheSlope(r)) {
        const double level_line = atan2(s.spot_gradient_north, -s.spot_gradient_east);  // heading, radians
        double turn = level_line - r.length_heading;
        while (turn > Pi / 2) turn -= Pi;
        while (turn < -Pi / 2) turn += Pi;
        w.yaw = -turn;
    }
    if (s.phase == PhaseHover) {
        const double over_spot = r.low_altitude - s.spot_ground;
        w.up = Clamp(HoverHeightGain * (HoverHeight - over_spot), -limit_down, HoverClimb);
    } else {
        w.up = -DescentRate(r.height, spare, reserve);
        if (reserve && s.horizontal_speed > TouchdownSpeed) {
            // Down where it is, but stopped across first: braking at the
            // approach's tilt, and no faster down than leaves it the time.
            w.max_tilt = MaxApproachTilt;
            const double stop_time = s.horizontal_speed / ApproachBraking(r);
            w.up = -fmin(-w.up, fmax(r.height, 0.0) / stop_time);
        }
        if (r.height < TouchdownTiltHeight) w.max_tilt = MaxTouchdownTilt;
        // The last of it over sloping ground turned square to the ground,
        // so that its legs touch together, the horizontal loop let go
        // (which would hold it upright): it drifts downhill, but only for
        // the second or two left.
        if (r.height < GroundTurnHeight && !reserve && s.spot_slope > LevelSlope) {
            const Slope slope = SlopeAt(r, s.spot_lon / DegreesPerRadian, s.spot_lat / DegreesPerRadian);
            w.gain = 0;
            w.ground_east = slope.east;
            w.ground_north = slope.north;
        }
    }
    return w;
}

// The hover level and attitude thrusters for the wanted velocity.
// A loop's gain, held to what one step of dt seconds can close (StepShare).
double StepGain(double gain, double dt)
{
    return dt > 0 ? fmin(gain, StepShare / dt) : gain;
}

void Command(AutolandStatus& s, VESSEL* vessel, const Readings& r, const Wanted& w, double dt)
{
    const double spare = r.hover_thrust / r.mass - r.gravity;
    s.commanded_descent = -w.up;
    double accel_east = w.gain * (w.east - r.velocity.x) + w.ahead_east;
    double accel_north = w.gain * (w.north - r.velocity.z) + w.ahead_north;
    const double accel_up = Clamp(VerticalGain * (w.up - r.velocity.y), -MaxSinkShare * r.gravity, spare);
    const double lift = r.gravity + accel_up;
    const double horizontal_limit = lift * tan(w.max_tilt / DegreesPerRadian);
    const double horizontal = sqrt(accel_east * accel_east + accel_north * accel_north);
    if (horizontal > horizontal_limit && horizontal > 0) {
        accel_east *= horizontal_limit / horizontal;
        accel_north *= horizontal_limit / horizontal;
    }
    // Along the ground's normal (x east, y up, z north: -gradient, 1).
    accel_east -= lift * w.ground_east;
    accel_north -= lift * w.ground_north;
    VECTOR3 wanted_axis = {{accel_east, lift, accel_north}};
    const double length = sqrt(accel_east * accel_east + lift * lift + accel_north * accel_north);
    for (int i = 0; i < 3; ++i) wanted_axis.data[i] /= length;
    s.commanded_tilt = acos(Clamp(wanted_axis.y, -1, 1)) * DegreesPerRadian;

    // Hover engines: the vertical part of their thrust lifts.
    const double upright = r.thrust_axis.y > MinUpright ? r.thrust_axis.y : MinUpright;
    s.commanded_hover = Clamp(r.mass * lift / (r.hover_thrust * upright), 0, 1);
    vessel->SetThrusterGroupLevel(THGROUP_HOVER, s.commanded_hover);

    // Attitude: turn the thrust axis onto the wanted one; yaw only onto a
    // slope's level line.
    VECTOR3 in_vessel;
    vessel->HorizonInvRot(wanted_axis, in_vessel);
    const double turn[3] = {-in_vessel.z, w.yaw, in_vessel.x};  // radians to turn, about x, y and z
    double want_rate[3] = {0, 0, 0};
    const double rate_gain = StepGain(RateGain, dt), attitude_rate_gain = StepGain(AttitudeRateGain, dt);
    for (int axis = 0; axis < 3; ++axis) {
        // No faster than the weaker side can stop at the wanted attitude
        // with half its angular acceleration: a slow vessel that turned
        // faster would swing past it.
        const double limit = fmin(MaxTurnRate, sqrt(WeakerSide(r, axis) * fabs(turn[axis])));
        want_rate[axis] = Clamp(rate_gain * turn[axis], -limit, limit);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double wanted = attitude_rate_gain * (want_rate[axis] - r.angular_velocity.data[axis]);
        for (int side = 0; side < 2; ++side) {
            const double full = r.axis_acceleration[axis][side];
            const double level = full != 0 && wanted * full > 0 ? Clamp(wanted / full, 0, 1) : 0;
            vessel->SetThrusterGroupLevel(AxisGroups[axis][side], level);
        }
    }
}

void Fly(AutolandStatus& s, double dt)
{
    VESSEL* vessel = s.vessel;
    Readings r;
    if (!Read(vessel, r)) return LetGoAutoland(vessel, ReasonOtherBody);
    if (r.body != s.body) return LetGoAutoland(vessel, ReasonOtherBody);
    const AutolandReason target = ReadTarget(vessel, s.target_lon, s.target_lat);
    if (target != NoReason) return LetGoAutoland(vessel, target);
    // A new target: where it lands is chosen again.
    if ((s.target_lon != s.spot_for_lon || s.target_lat != s.spot_for_lat) && !ChooseSpot(s, r))
        return LetGoAutoland(vessel, ReasonNoLevelSpot);
    double east = 0, north = 0;
    TargetOffset(r, s.spot_lon, s.spot_lat, east, north);
    s.distance = sqrt(east * east + north * north);
    s.bearing = atan2(east, north) * DegreesPerRadian;
    if (s.bearing < 0) s.bearing += 360;
    // The last reading in the air: the host may have stopped the vessel
    // on the ground within this step.
    const double before_vertical = s.vertical_speed, before_horizontal = s.horizontal_speed, before_tilt = s.tilt;
    s.height = r.height;
    s.vertical_speed = r.velocity.y;
    s.horizontal_speed = HorizontalSpeed(r);
    s.tilt = acos(Clamp(r.thrust_axis.y, -1, 1)) * DegreesPerRadian;
    s.propellant = r.hover_propellant;
    if (r.mass <= 0 || r.hover_thrust <= 0) return LetGoAutoland(vessel, ReasonNoHoverEngines);

    if (TouchedDown(s, vessel, r, before_vertical, before_horizontal, before_tilt)) return;
    if (s.tilt > UpsetTilt) return LetGoAutoland(vessel, ReasonUpset);
    if (HoverGivesNoThrust(s, r, dt)) return LetGoAutoland(vessel, ReasonNoHoverThrust);
    if (!(r.hover_propellant > 0)) return LetGoAutoland(vessel, ReasonTooLittlePropellant);

    s.flight_time += dt;
    // At the reserve it lands where it is: spending more would leave it
    // without the propellant to come down.
    s.reserve = Reserve(r);
    if (s.note != NoteReserveLanding && s.phase != PhaseDescent && r.hover_propellant <= s.reserve) {
        s.note = NoteReserveLanding;
        Enter(s, PhaseDescent);
    }
    NextPhase(s, r, dt);
    const double speed = s.horizontal_speed, braking = ApproachBraking(r);
    const double reach = fmax(LookAheadMin, speed * speed / (2 * braking) + speed * ClimbAheadTime);
    const Ahead ahead = ReadAhead(r, east, north, s.distance, reach);
    s.ground_ahead = ahead.highest;
    Command(s, vessel, r, WantedVelocity(s, r, east, north, ahead), dt);
}

}  // namespace

const char* PhaseName(AutolandPhase phase)
{
    switch (phase) {
    case PhaseLiftoff: return "LIFTOFF";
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
    case ReasonNoHoverPropellant: return "No propellant for the hover engines";
    case ReasonTooLittlePropellant: return "Too little propellant";
    case ReasonNoHoverThrust: return "Hover engines give no thrust";
    case ReasonBeyondReach: return "Target beyond reach";
    case ReasonNoLevelSpot: return "Target on a slope: no level ground near";
    case ReasonGroundTooHigh: return "Ground ahead too high to clear";
    case ReasonUpset: return "Upset: engines off";
    case ReasonOtherBody: return "Target on another body";
    case ReasonPilot: return "Let go by the pilot";
    case ReasonNoVessel: return "No vessel";
    default: return "";
    }
}

const char* NoteText(AutolandNote note)
{
    switch (note) {
    case NoteReserveLanding: return "Reserve: landing here";
    case NoteCannotHold: return "Cannot hold over the target";
    case NoteHardContact: return "Hard contact";
    case NoteSlopeLanding: return "Target on a slope: landing";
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
    s->note = NoNote;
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
    s->propellant = r.hover_propellant;
    s->reserve = Reserve(r);
    s->reason = CheckCanLand(r, distance);
    if (s->reason != NoReason) return false;
    if (!ChooseSpot(*s, r)) {
        s->reason = ReasonNoLevelSpot;
        return false;
    }
    double east = 0, north = 0;
    TargetOffset(r, s->spot_lon, s->spot_lat, east, north);
    const double to_spot = sqrt(east * east + north * north);
    if (ClimbPropellant(r, east, north, to_spot) > ClimbPropellantShare * (r.hover_propellant - s->reserve)) {
        s->reason = ReasonGroundTooHigh;
        s->note = NoNote;
        return false;
    }
    // On the ground it lifts off first, to the hover height over the
    // highest ground around it.
    const bool on_ground = (vessel->GetFlightStatus() & FLIGHTSTATUS_LANDED) != 0 ||
                           (r.height <= RestHeight && fabs(r.velocity.y) <= RestSpeed);
    s->liftoff_altitude = GroundAround(r) + HoverHeight;
    s->body = r.body;
    s->hover_time = 0;
    s->phase_time = 0;
    s->no_thrust_time = 0;
    s->flight_time = 0;
    s->commanded_hover = 0;
    s->vertical_speed = r.velocity.y;
    s->horizontal_speed = HorizontalSpeed(r);
    s->tilt = acos(Clamp(r.thrust_axis.y, -1, 1)) * DegreesPerRadian;
    s->phase = on_ground ? PhaseLiftoff : PhaseApproach;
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
