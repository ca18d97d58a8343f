// The autopilot: target through the mode's context, measurements through the
// host's queries, a guidance law, and the fixed-step flight loop.
#include <algorithm>
#include <cmath>

#include "module/tarvik_access.h"
#include "flight/flight.h"

namespace sim {
namespace flight {

namespace {

double Clamp(double value, double low, double high)
{
    return std::max(low, std::min(high, value));
}

// The longitude difference brought into -180 .. 180 degrees.
double LongitudeDifference(double to, double from)
{
    double difference = std::fmod(to - from, 360.0);
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
    return difference;
}

TarvikAccessFunc AccessFunction()
{
    MFDMODESPECEX* record = nullptr;
    if (oapiGetMFDModeSpecEx(HostText(TARVIK_MODE_NAME), &record) == 0 || record == nullptr || record->context == nullptr)
        return nullptr;
    return reinterpret_cast<TarvikAccessFunc>(record->context);
}

}  // namespace

bool ReadTarget(VESSEL* vessel, double& lon, double& lat)
{
    TarvikAccessFunc access = AccessFunction();
    if (access == nullptr) return false;
    double read_lon = TARVIK_NO_TARGET, read_lat = TARVIK_NO_TARGET;
    if (access(vessel, 0, &read_lon, &read_lat) == 0) return false;
    if (read_lon == TARVIK_NO_TARGET || read_lat == TARVIK_NO_TARGET) return false;
    if (!std::isfinite(read_lon) || !std::isfinite(read_lat)) return false;
    lon = read_lon;
    lat = read_lat;
    return true;
}

bool SetTarget(VESSEL* vessel, double lon, double lat)
{
    TarvikAccessFunc access = AccessFunction();
    return access != nullptr && access(vessel, 1, &lon, &lat) != 0;
}

double SurfaceBearing(double lon1, double lat1, double lon2, double lat2)
{
    const double phi1 = lat1 * RadiansPerDegree, phi2 = lat2 * RadiansPerDegree;
    const double dlambda = LongitudeDifference(lon2, lon1) * RadiansPerDegree;
    const double y = std::sin(dlambda) * std::cos(phi2);
    const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlambda);
    double bearing = std::atan2(y, x) / RadiansPerDegree;
    if (bearing < 0) bearing += 360;
    return bearing;
}

void SurfaceDestination(double lon, double lat, double distance, double bearing, double radius, double& to_lon,
                        double& to_lat)
{
    const double delta = distance / radius, theta = bearing * RadiansPerDegree;
    const double phi1 = lat * RadiansPerDegree, lambda1 = lon * RadiansPerDegree;
    const double sin_phi2 = std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta);
    const double phi2 = std::asin(Clamp(sin_phi2, -1, 1));
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * sin_phi2);
    to_lat = phi2 / RadiansPerDegree;
    to_lon = LongitudeDifference(lambda2 / RadiansPerDegree, 0);
}

namespace {

// The wanted horizontal speed toward a target distance metres away.
double ApproachSpeed(double distance, const GuidanceLimits& limits)
{
    return std::min({limits.max_horizontal_speed, limits.position_gain * distance,
                     std::sqrt(2 * limits.braking * distance)});
}

// The wanted descent speed at an altitude, and its slope against altitude
// (for the feed forward): the least of the square-root profile, the braking
// curve onto the slow speed of the last caution_altitude metres, and the
// speed limit; never below the touchdown speed (slope 0 there).
double DescentSpeed(double altitude, const GuidanceLimits& limits, double& slope)
{
    const double root = std::sqrt(std::max(0.0, altitude));
    double speed = limits.descent_gain * root;
    slope = root > 0 ? limits.descent_gain / (2 * root) : 0;
    const double above_caution = altitude - limits.caution_altitude;
    const double braking_speed =
        limits.caution_speed + std::sqrt(2 * limits.descent_braking * std::max(0.0, above_caution));
    if (braking_speed < speed) {
        speed = braking_speed;
        slope = above_caution > 0 ? limits.descent_braking / (braking_speed - limits.caution_speed) : 0;
    }
    if (limits.max_descent_speed < speed) {
        speed = limits.max_descent_speed;
        slope = 0;
    }
    if (speed <= limits.touchdown_speed) {
        speed = limits.touchdown_speed;
        slope = 0;
    }
    return speed;
}

// Time to cover a stretch at a speed that depends on where one is:
// the integral of dx / speed(x) from low to high, by the midpoint rule.
template <class Speed>
double TravelTime(double low, double high, const Speed& speed)
{
    if (!(high > low)) return 0;
    const int pieces = 200;
    const double width = (high - low) / pieces;
    double time = 0;
    for (int i = 0; i < pieces; ++i) time += width / std::max(1e-3, speed(low + (i + 0.5) * width));
    return time;
}

}  // namespace

Thrust Guide(const Observation& seen, double gravity, const GuidanceLimits& limits)
{
    // Horizontal: a wanted velocity toward the target, then a proportional
    // turn of the velocity onto it (a PD law on the position error).
    double want_east = 0, want_north = 0;
    const double level_error = std::hypot(seen.east_error, seen.north_error);
    if (seen.has_target && level_error > 0) {
        const double speed = ApproachSpeed(level_error, limits);
        want_east = speed * seen.east_error / level_error;
        want_north = speed * seen.north_error / level_error;
    }
    Thrust thrust;
    thrust.east = limits.velocity_gain * (want_east - seen.east);
    thrust.north = limits.velocity_gain * (want_north - seen.north);
    const double level_thrust = std::hypot(thrust.east, thrust.north);
    if (level_thrust > limits.max_horizontal_accel) {
        thrust.east *= limits.max_horizontal_accel / level_thrust;
        thrust.north *= limits.max_horizontal_accel / level_thrust;
    }

    // Vertical: the descent profile, held above the cone.
    double want_up = 0, feed_forward = 0;
    if (seen.has_target) {
        const double altitude = std::max(0.0, seen.altitude);
        double slope = 0;
        const double profile = -DescentSpeed(altitude, limits, slope);
        const double cone = limits.cone_slope * (seen.distance - limits.cone_radius);
        // Below the cone it holds its height rather than climb: a vessel far
        // out cruises level until the cone comes down to it.
        const double to_cone = std::min(0.0, -limits.cone_gain * (altitude - cone));
        want_up = std::max(profile, to_cone);
        // The wanted speed slows as the ground nears; feeding that
        // deceleration forward keeps the vessel on it instead of behind.
        if (want_up == profile)
            feed_forward = -std::min(1.0, slope) * seen.up;
        else if (to_cone < 0)
            feed_forward = -limits.cone_gain * seen.up;
    }
    thrust.up =
        Clamp(gravity + feed_forward + limits.vertical_gain * (want_up - seen.up), 0, gravity + limits.max_vertical_margin);
    return thrust;
}

double TimeToLand(const Observation& seen, const GuidanceLimits& limits)
{
    if (!seen.has_target) return -1;
    const double altitude = std::max(0.0, seen.altitude);
    // Level flight until the cone comes down to the vessel's height, then
    // the descent profile (the approach ends during the descent).
    const double cone_meets = altitude / limits.cone_slope + limits.cone_radius;
    auto approach = [&](double x) { return ApproachSpeed(x, limits); };
    auto descent = [&](double h) {
        double slope = 0;
        return DescentSpeed(h, limits, slope);
    };
    return TravelTime(std::min(seen.distance, cone_meets), seen.distance, approach) + TravelTime(0, altitude, descent);
}

Autopilot::Autopilot(Host& host, Vessel& vessel, const GuidanceLimits& limits)
    : host_(host), vessel_(vessel), limits_(limits)
{
}

Observation Autopilot::Observe() const
{
    return flight::Observe(vessel_.object);
}

Observation Observe(VESSEL* vessel)
{
    Observation seen;
    const OBJHANDLE body = vessel->GetSurfaceRef();
    if (body == nullptr) return seen;
    seen.radius = oapiGetSize(body);
    double lon = 0, lat = 0, radius = 0;
    if (vessel->GetEquPos(lon, lat, radius) == nullptr) return seen;
    seen.lon = lon / RadiansPerDegree;
    seen.lat = lat / RadiansPerDegree;
    seen.altitude = vessel->GetAltitude(ALTMODE_GROUND) - vessel->GetCOG_elev();
    VECTOR3 velocity = {{0, 0, 0}};
    vessel->GetGroundspeedVector(FRAME_HORIZON, velocity);
    seen.east = velocity.x;
    seen.up = velocity.y;
    seen.north = velocity.z;
    seen.has_target = ReadTarget(vessel, seen.target_lon, seen.target_lat);
    if (seen.has_target) {
        seen.east_error = LongitudeDifference(seen.target_lon, seen.lon) * RadiansPerDegree * seen.radius * std::cos(lat);
        seen.north_error = (seen.target_lat - seen.lat) * RadiansPerDegree * seen.radius;
        seen.distance = SurfaceDistance(seen.lon, seen.lat, seen.target_lon, seen.target_lat, seen.radius);
    }
    return seen;
}

double LocalGravity(const Host& host, const Vessel& vessel)
{
    const Body* body = host.ReferenceBody(vessel);
    return body != nullptr ? body->GravityAt(vessel.state.alt) : 0;
}

double Autopilot::Gravity() const
{
    return LocalGravity(host_, vessel_);
}

Observation Autopilot::Update()
{
    const Observation seen = Observe();
    thrust_ = seen.radius > 0 ? Guide(seen, Gravity(), limits_) : Thrust();
    Host::SetThrust(vessel_, thrust_.east, thrust_.up, thrust_.north);
    return seen;
}

Touchdown Fly(Host& host, Vessel& vessel, Autopilot& autopilot, const FlightOptions& options,
              const StepObserver& observer, double time_begin)
{
    Touchdown touchdown;
    const int steps = static_cast<int>(std::ceil(std::max(0.0, options.max_time - time_begin) / options.step));
    double time = time_begin;
    for (int i = 0; i < steps; ++i) {
        autopilot.Update();
        const VesselState before = vessel.state;
        const double gravity = autopilot.Gravity();
        host.Step(options.step);
        time = time_begin + (i + 1) * options.step;
        if (vessel.state.alt <= 0 && before.alt > 0) {
            // The host zeroes the velocity at contact; the speed it met the
            // ground with is the one of this step's velocity update.
            const Thrust& thrust = autopilot.Commanded();
            const double east = before.ve + thrust.east * options.step;
            const double north = before.vn + thrust.north * options.step;
            touchdown.landed = true;
            touchdown.time = time;
            touchdown.vertical_speed = before.vu + (thrust.up - gravity) * options.step;
            touchdown.horizontal_speed = std::hypot(east, north);
            Host::SetThrust(vessel, 0, 0, 0);
            if (observer) observer(time);
            break;
        }
        if (observer && !observer(time)) break;
    }
    if (!touchdown.landed) touchdown.time = time;
    const Observation seen = autopilot.Observe();
    touchdown.lon = seen.lon;
    touchdown.lat = seen.lat;
    touchdown.distance = seen.has_target ? seen.distance : -1;
    return touchdown;
}

}  // namespace flight
}  // namespace sim
