// The world: the bodies, the vessels and their motion.
#include <algorithm>
#include <cmath>
#include <memory>

#include "sim/sim.h"
#include "terrain/terrain.h"

namespace sim {

namespace {

// Pairs a key's text with a pointer to member, so reading and writing a state share one table and
// cannot disagree on a key's field.
struct KeyField {
    const char* key;
    double VesselState::*field;
};

// The order here is the order VesselKeys prints in, and an entry added here is at once accepted by
// SetVesselKey.
const KeyField NumberKeys[] = {
    {"lon", &VesselState::lon},         {"lat", &VesselState::lat},        {"alt", &VesselState::alt},
    {"cog", &VesselState::cog},         {"ve", &VesselState::ve},          {"vu", &VesselState::vu},
    {"vn", &VesselState::vn},           {"heading", &VesselState::heading}, {"pitch", &VesselState::pitch},
    {"bank", &VesselState::bank},       {"ae", &VesselState::thrust_e},    {"au", &VesselState::thrust_u},
    {"an", &VesselState::thrust_n},
};

}  // namespace

// A refused key or value leaves the state as it was and puts the reason in error; the number is
// parsed into a local first for that purpose. On success error is not touched.
bool SetVesselKey(VesselState& state, const std::string& key, const std::string& value, std::string& error)
{
    if (key == "body") {
        // The match is exact, letter case included. "none" is accepted although no such body
        // exists; ReferenceBody turns it into null.
        static const char* const bodies[] = {"Earth", "Moon", "Mars", "Sun", "none"};
        for (const char* body : bodies) {
            if (value == body) {
                state.body = value;
                return true;
            }
        }
        error = "no body " + value + " (Earth, Moon, Mars, Sun or none)";
        return false;
    }
    for (const KeyField& entry : NumberKeys) {
        if (key != entry.key) continue;
        double number = 0;
        if (!ParseNumber(value, number)) {
            error = key + "=" + value + " is not a number";
            return false;
        }
        state.*entry.field = number;
        return true;
    }
    error = "no vessel key " + key;
    return false;
}

std::string VesselKeys(const VesselState& state)
{
    std::string text = "body=" + state.body;
    for (const KeyField& entry : NumberKeys) text += std::string(" ") + entry.key + "=" + FormatDouble(state.*entry.field);
    return text;
}

double SurfaceDistance(double lon1, double lat1, double lon2, double lat2, double radius)
{
    // sin^2 of half an angle has a period of a whole turn: no wrap needed.
    const double phi1 = lat1 * RadiansPerDegree, phi2 = lat2 * RadiansPerDegree;
    // From longitude 179 to -179 the difference is -358 degrees and its half -179, whose squared
    // sine equals that of 1 degree: the result is 2 degrees of arc, the short way round.
    const double half_dphi = (phi2 - phi1) / 2, half_dlambda = (lon2 - lon1) * RadiansPerDegree / 2;
    const double s = std::sin(half_dphi) * std::sin(half_dphi) +
                     std::cos(phi1) * std::cos(phi2) * std::sin(half_dlambda) * std::sin(half_dlambda);
    // Rounding can lift the root just above 1 for points on opposite sides of the sphere, where
    // asin would return NaN; the min holds it at 1.
    return 2 * radius * std::asin(std::min(1.0, std::sqrt(s)));
}

double Body::GravityAt(double altitude) const
{
    const double r = radius + altitude;
    // At one radius above the surface the ratio is 1/2, so Earth's 9.81 falls to 2.4525. The test
    // on r also keeps the division away from zero.
    return r > 0 ? gravity * (radius / r) * (radius / r) : 0;
}

World::World()
{
    MakeBodies();
}

void World::MakeBodies()
{
    struct Known {
        const char* name;
        double radius;
        double gravity;
    };
    const Known known[] = {
        {"Sun", 696340000.0, 274.0},
        {"Earth", 6371000.0, 9.81},
        {"Moon", 1737400.0, 1.62},
        {"Mars", 3389500.0, 3.71},
    };
    for (const Known& k : known) {
        auto body = std::make_unique<Body>();
        body->name = k.name;
        body->radius = k.radius;
        body->gravity = k.gravity;
        objects_[body.get()] = body.get();
        bodies_.push_back(std::move(body));
    }
    SetProjectTerrain(true);
}

void World::ResetWorld()
{
    EndVessels();
    sun_on_ = true;
    cockpit_mode_ = 1;
    time_ = 0;
    SetProjectTerrain(true);
}

void World::SetProjectTerrain(bool on)
{
    for (auto& body : bodies_) body->ground = nullptr;
    if (!on) return;
    // The Moon's relief, the one the real hosts' tiles are made from.
    const double radius = FindBody("Moon")->radius;
    SetGround("Moon", [radius](double longitude, double latitude) {
        return terrain::Height(terrain::MoonFeatures, terrain::MoonFeatureCount, radius, longitude, latitude);
    });
}

void World::SetGround(const std::string& name, std::function<double(double, double)> ground)
{
    for (auto& body : bodies_) {
        if (body->name == name) body->ground = std::move(ground);
    }
}

const Body* World::FindBody(const std::string& name) const
{
    // Switching the sun off hides it from lookup without removing the object, so a handle to it
    // still resolves through ObjectOf.
    if (name == "Sun" && !sun_on_) return nullptr;
    for (const auto& body : bodies_) {
        if (body->name == name) return body.get();
    }
    return nullptr;
}

// Dead vessels are skipped, which frees their names for reuse. MakeVessel asks here first, so at
// most one live vessel holds a name.
Vessel* World::FindVessel(const std::string& name)
{
    for (auto& vessel : vessels_) {
        if (vessel->alive && vessel->name == name) return vessel.get();
    }
    return nullptr;
}

Vessel* World::FindVesselObject(const std::string& name)
{
    if (Vessel* live = FindVessel(name)) return live;
    // Searched from the newest back. A name can be made again only once its earlier holder is
    // dead, so the last one created is also the last one deleted.
    for (auto it = vessels_.rbegin(); it != vessels_.rend(); ++it) {
        if ((*it)->name == name) return it->get();
    }
    return nullptr;
}

// A live vessel of that name is returned unchanged, with its state and craft. New ones are entered
// in both maps, so they can be found by object handle and by VESSEL pointer.
Vessel* World::MakeVessel(const std::string& name, std::string& error)
{
    if (Vessel* vessel = FindVessel(name)) return vessel;
    // The list is searched directly, not through FindBody, so the name Sun stays reserved even
    // while the sun is off.
    for (const auto& body : bodies_) {
        if (body->name == name) {
            error = "the name " + name + " is a body's";
            return nullptr;
        }
    }
    if (name.empty()) {
        error = "a vessel needs a name";
        return nullptr;
    }
    auto vessel = std::make_unique<Vessel>();
    vessel->name = name;
    // Taken before the move empties the unique_ptr. The vector may reallocate later, but the
    // vessel itself does not move, so the maps and callers can keep this pointer.
    Vessel* raw = vessel.get();
    vessels_.push_back(std::move(vessel));
    objects_[raw] = raw;
    // Never freed during the run: the module may keep the pointer.
    made_vessel_objects_.push_back(std::make_unique<VESSEL>(static_cast<Object*>(raw)));
    raw->object = made_vessel_objects_.back().get();
    vessel_objects_[raw->object] = raw;
    return raw;
}

Vessel* World::PlaceVessel(const std::string& name, const VesselState& state, std::string& error)
{
    Vessel* vessel = MakeVessel(name, error);
    // The whole state is replaced, also for a vessel that already existed. Its craft is not
    // touched and keeps its own rotation until MakeCraft derives a new one from the state.
    if (vessel != nullptr) vessel->state = state;
    return vessel;
}

// Only the flag changes: the vessels stay in the list, so pointers and handles to them remain
// valid.
void World::EndVessels()
{
    for (auto& vessel : vessels_) vessel->alive = false;
}

// False when no live vessel has the name, which includes a second delete of the same one.
bool World::DeleteVessel(const std::string& name)
{
    Vessel* vessel = FindVessel(name);
    if (vessel == nullptr) return false;
    vessel->alive = false;
    return true;
}

std::vector<Vessel*> World::Vessels()
{
    std::vector<Vessel*> live;
    for (auto& vessel : vessels_) {
        if (vessel->alive) live.push_back(vessel.get());
    }
    return live;
}

// The handle is only compared as an address, never dereferenced, so any value may be passed.
// Deleted vessels are still found; a caller that needs a live one must check alive.
Object* World::ObjectOf(const void* handle) const
{
    auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : found->second;
}

Vessel* World::VesselOf(const VESSEL* vessel) const
{
    auto found = vessel_objects_.find(vessel);
    return found == vessel_objects_.end() ? nullptr : found->second;
}

// Callers must expect null. Step then skips the vessel, which stays where it is with its velocity
// unchanged.
const Body* World::ReferenceBody(const Vessel& vessel) const
{
    if (vessel.state.body == "none") return nullptr;
    return FindBody(vessel.state.body);
}

// These are accelerations along east, up and north, so they do not turn with the vessel. They
// persist, and Step applies them at each step until they are set again.
void World::SetThrust(Vessel& vessel, double east, double up, double north)
{
    vessel.state.thrust_e = east;
    vessel.state.thrust_u = up;
    vessel.state.thrust_n = north;
}

namespace {

// The horizon frame's components of the vessel's axes from heading, pitch
// and bank (radians), as the columns of the rotation.
void RotationFromAttitude(double heading, double pitch, double bank, double rotation[3][3])
{
    const double sh = std::sin(heading), ch = std::cos(heading);
    const double sp = std::sin(pitch), cp = std::cos(pitch);
    const double sb = std::sin(bank), cb = std::cos(bank);
    // Heading runs from north towards east: heading 90 with pitch 0 gives a nose of 1, 0, 0, due
    // east.
    const double nose[3] = {sh * cp, sp, ch * cp};
    const double right0[3] = {ch, 0, -sh};
    const double up0[3] = {-sh * sp, cp, -ch * sp};
    for (int i = 0; i < 3; ++i) {
        // Bank turns the level right and up axes about the nose. At bank 90 in level flight the
        // right axis becomes 0, -1, 0, straight down.
        rotation[i][0] = right0[i] * cb - up0[i] * sb;
        rotation[i][1] = up0[i] * cb + right0[i] * sb;
        rotation[i][2] = nose[i];
    }
}

// Heading (0 to 360), pitch and bank in degrees of a rotation.
void AttitudeOfRotation(const double rotation[3][3], VesselState& state)
{
    // The nose's upward component is the sine of pitch; the clamp keeps a rounding excess beyond 1
    // from making asin return NaN.
    state.pitch = std::asin(std::max(-1.0, std::min(1.0, rotation[1][2]))) * DegreesPerRadian;
    // These two entries are -cos(pitch) sin(bank) and cos(pitch) cos(bank), so the common factor
    // drops out of the ratio. It vanishes with the nose straight up or down, where bank and
    // heading are no longer separately defined.
    state.bank = std::atan2(-rotation[1][0], rotation[1][1]) * DegreesPerRadian;
    double heading = std::atan2(rotation[0][2], rotation[2][2]) * DegreesPerRadian;
    if (heading < 0) heading += 360;
    state.heading = heading;
}

// The columns made orthonormal again (Gram-Schmidt, y first: the axis the
// hover engines push along).
void Orthonormalise(double r[3][3])
{
    auto column_dot = [&](int a, int b) { return r[0][a] * r[0][b] + r[1][a] * r[1][b] + r[2][a] * r[2][b]; };
    auto normalise = [&](int a) {
        const double length = std::sqrt(column_dot(a, a));
        for (int i = 0; i < 3; ++i) r[i][a] /= length;
    };
    // Subtracts the projection of column a on column from, which is exact only if from already has
    // unit length. Hence the order below: a column is normalised before others are cleared of it.
    auto remove = [&](int a, int from) {
        const double d = column_dot(a, from);
        for (int i = 0; i < 3; ++i) r[i][a] -= d * r[i][from];
    };
    normalise(1);
    remove(2, 1);
    normalise(2);
    remove(0, 1);
    remove(0, 2);
    normalise(0);
}

// One step of the craft's engines and rotation: its velocity gains the
// thrust's acceleration, its propellant burns, its rotation turns. As the
// host: a thruster whose tank is empty gives nothing and its level drops to 0.
void StepCraft(Craft& craft, VesselState& s, double dt, const double* ground_force = nullptr,
               const double* ground_torque = nullptr)
{
    const double mass = craft.Mass();
    double force[3] = {0, 0, 0}, torque[3] = {0, 0, 0};
    for (Thruster& thruster : craft.thrusters) {
        if (thruster.level <= 0) continue;
        Tank* tank = craft.TankOf(thruster);
        if (tank == nullptr || !(tank->mass > 0)) {
            thruster.level = 0;
            continue;
        }
        if (thruster.shut) continue;
        const double thrust = thruster.level * thruster.max_thrust;
        const double f[3] = {thrust * thruster.direction[0], thrust * thruster.direction[1],
                             thrust * thruster.direction[2]};
        const double* r = thruster.position;
        for (int i = 0; i < 3; ++i) force[i] += f[i];
        // The host's torque: F x r.
        torque[0] += f[1] * r[2] - f[2] * r[1];
        torque[1] += f[2] * r[0] - f[0] * r[2];
        torque[2] += f[0] * r[1] - f[1] * r[0];
        if (thruster.isp > 0) tank->mass = std::max(0.0, tank->mass - thrust / thruster.isp * dt);
    }
    for (int i = 0; i < 3; ++i) craft.thrust[i] = force[i];
    if (ground_force != nullptr) {
        for (int i = 0; i < 3; ++i) {
            force[i] += ground_force[i];
            torque[i] += ground_torque[i];
        }
    }
    double acceleration[3];
    for (int i = 0; i < 3; ++i) {
        acceleration[i] = (craft.rotation[i][0] * force[0] + craft.rotation[i][1] * force[1] +
                           craft.rotation[i][2] * force[2]) /
                          mass;
    }
    s.ve += acceleration[0] * dt;
    s.vu += acceleration[1] * dt;
    s.vn += acceleration[2] * dt;

    // The host's Euler equations: I dw/dt + (I w) x w = tau, per unit mass.
    double* w = craft.angular_velocity;
    const double* pmi = craft.pmi;
    const double dw[3] = {(torque[0] / mass - (pmi[1] - pmi[2]) * w[1] * w[2]) / pmi[0],
                          (torque[1] / mass - (pmi[2] - pmi[0]) * w[2] * w[0]) / pmi[1],
                          (torque[2] / mass - (pmi[0] - pmi[1]) * w[0] * w[1]) / pmi[2]};
    for (int i = 0; i < 3; ++i) w[i] += dw[i] * dt;
    // The turn over the step, in the vessel's frame: the host's angular
    // velocity is the negative of the one a right-handed rule would give.
    const double turn[3] = {-w[0] * dt, -w[1] * dt, -w[2] * dt};
    const double angle = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
    if (angle > 0) {
        const double k[3] = {turn[0] / angle, turn[1] / angle, turn[2] / angle};
        const double c = std::cos(angle), sn = std::sin(angle), v = 1 - c;
        const double step[3][3] = {
            {c + k[0] * k[0] * v, k[0] * k[1] * v - k[2] * sn, k[0] * k[2] * v + k[1] * sn},
            {k[1] * k[0] * v + k[2] * sn, c + k[1] * k[1] * v, k[1] * k[2] * v - k[0] * sn},
            {k[2] * k[0] * v - k[1] * sn, k[2] * k[1] * v + k[0] * sn, c + k[2] * k[2] * v}};
        double turned[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                turned[i][j] = craft.rotation[i][0] * step[0][j] + craft.rotation[i][1] * step[1][j] +
                               craft.rotation[i][2] * step[2][j];
            }
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) craft.rotation[i][j] = turned[i][j];
        }
        Orthonormalise(craft.rotation);
    }
    AttitudeOfRotation(craft.rotation, s);
}

}  // namespace

// The two forces cancel while their torques add up to 2 x arm x thrust. A negative arm swaps the
// two places and so reverses the turn.
void AddTurningCouple(Craft& craft, int group, int along, int push, double arm, double thrust, double isp)
{
    for (int side = 0; side < 2; ++side) {
        Thruster thruster;
        thruster.group = group;
        thruster.position[along] = side == 0 ? arm : -arm;
        // A new Thruster points along y by default, which would remain as a second component when
        // push is another axis.
        for (double& d : thruster.direction) d = 0;
        thruster.direction[push] = side == 0 ? 1 : -1;
        thruster.max_thrust = thrust;
        thruster.isp = isp;
        craft.thrusters.push_back(thruster);
    }
}

double Craft::Propellant() const
{
    double total = 0;
    for (const Tank& tank : tanks) total += tank.mass;
    return total;
}

double GroupLevel(const Craft& craft, int group)
{
    double sum = 0;
    int count = 0;
    for (const Thruster& thruster : craft.thrusters) {
        if (thruster.group != group) continue;
        sum += thruster.level;
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

void SetPropellant(Craft& craft, double mass)
{
    craft.tanks.assign(1, Tank{mass, mass});
}

Craft ConfiguredCraft(const CraftConfig& config)
{
    Craft craft;
    craft.empty_mass = config.mass;
    SetPropellant(craft, config.propellant);
    if (config.second_tank > 0) craft.tanks.push_back(Tank{config.second_tank, config.second_tank});
    const bool inertia = config.inertia[0] > 0 || config.inertia[1] > 0 || config.inertia[2] > 0;
    for (int i = 0; i < 3; ++i) craft.pmi[i] = inertia ? config.inertia[i] : 2 * config.size;
    if (config.has_touchdown_points) {
        for (const auto& point : config.touchdown_points) craft.touchdown_points.push_back({point[0], point[1], point[2]});
    }
    if (config.max_hover_thrust > 0) {
        Thruster hover;
        hover.group = THGROUP_HOVER;
        hover.max_thrust = config.max_hover_thrust;
        hover.isp = config.isp;
        craft.thrusters.push_back(hover);
    }
    if (config.max_attitude_thrust > 0) {
        // x right, y up, z forward: nose up pushes the front up, bank left
        // the right side up, yaw left the nose to the left.
        const double arm = config.size, thrust = config.max_attitude_thrust / 2, isp = config.isp;
        AddTurningCouple(craft, THGROUP_ATT_PITCHUP, 2, 1, arm, thrust, isp);
        AddTurningCouple(craft, THGROUP_ATT_PITCHDOWN, 2, 1, -arm, thrust, isp);
        AddTurningCouple(craft, THGROUP_ATT_BANKLEFT, 0, 1, arm, thrust, isp);
        AddTurningCouple(craft, THGROUP_ATT_BANKRIGHT, 0, 1, -arm, thrust, isp);
        AddTurningCouple(craft, THGROUP_ATT_YAWLEFT, 2, 0, -arm, thrust, isp);
        AddTurningCouple(craft, THGROUP_ATT_YAWRIGHT, 2, 0, arm, thrust, isp);
    }
    return craft;
}

std::vector<std::array<double, 3>> ContactPoints(const Craft& craft, const VesselState& s)
{
    if (craft.touchdown_points.size() >= 3) return craft.touchdown_points;
    // The host's own three, 10 m ahead and 5 m behind at 3 m to each side,
    // with their plane cog below the centre.
    return {{{0, -s.cog, 10}}, {{-3, -s.cog, -5}}, {{3, -s.cog, -5}}};
}

namespace {

// The host's elevation of the centre of gravity over the plane of the
// first three touchdown points; 0 when they make no plane.
double TouchdownElevation(const std::vector<std::array<double, 3>>& points)
{
    if (points.size() < 3) return 0;
    const auto& p0 = points[0];
    const auto& p1 = points[1];
    const auto& p2 = points[2];
    const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length < 1e-9) return 0;
    return std::fabs(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]) / length;
}

}  // namespace

void World::MakeCraft(Vessel& vessel, const Craft& craft)
{
    vessel.craft = craft;
    vessel.craft.defined = true;
    VesselState& s = vessel.state;
    if (craft.touchdown_points.size() >= 3) s.cog = TouchdownElevation(craft.touchdown_points);
    RotationFromAttitude(s.heading * RadiansPerDegree, s.pitch * RadiansPerDegree, s.bank * RadiansPerDegree,
                         vessel.craft.rotation);
    const Body* body = ReferenceBody(vessel);
    const double ground = body != nullptr ? body->GroundAt(s.lon * RadiansPerDegree, s.lat * RadiansPerDegree) : 0;
    vessel.craft.landed = s.alt <= ground && s.vu <= 0 && s.ve == 0 && s.vn == 0;
    if (vessel.craft.landed) s.alt = ground;
    vessel.craft.in_contact = vessel.craft.landed;
    vessel.craft.rest_testing = false;
}

namespace {


// A vector of the vessel's frame in the horizon frame, and back.
void ToHorizon(const Craft& craft, const double* v, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = craft.rotation[i][0] * v[0] + craft.rotation[i][1] * v[1] + craft.rotation[i][2] * v[2];
}
void ToVessel(const Craft& craft, const double* v, double* out)
{
    for (int j = 0; j < 3; ++j) out[j] = craft.rotation[0][j] * v[0] + craft.rotation[1][j] * v[1] + craft.rotation[2][j] * v[2];
}

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Normalise(double* v)
{
    const double length = std::sqrt(Dot(v, v));
    if (length < 1e-12) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

// The ground's height under a place east and north metres from the
// vessel's ground point.
double GroundNear(const Body& body, const VesselState& s, double east, double north)
{
    const double r = body.radius + s.alt + s.cog;
    const double lat = s.lat * RadiansPerDegree;
    const double c = std::cos(lat);
    const double dlon = std::fabs(c) > 1e-12 ? east / (r * c) : 0;
    return body.GroundAt(s.lon * RadiansPerDegree + dlon, lat + north / r);
}

// How far each touchdown point is above the ground under it (negative:
// pressed into it), m; the lowest of them.
double PointHeights(const Body& body, const Craft& craft, const VesselState& s,
                    const std::vector<std::array<double, 3>>& points, double* heights)
{
    double lowest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        double q[3];
        ToHorizon(craft, points[i].data(), q);
        heights[i] = s.alt + s.cog + q[1] - GroundNear(body, s, q[0], q[2]);
        if (i == 0 || heights[i] < lowest) lowest = heights[i];
    }
    return lowest;
}

// The ground's normal under the vessel, horizon frame (x east, y up, z north).
void GroundNormal(const Body& body, const VesselState& s, double* normal)
{
    const double d = 1;  // m either side
    const double slope_east = (GroundNear(body, s, d, 0) - GroundNear(body, s, -d, 0)) / (2 * d);
    const double slope_north = (GroundNear(body, s, 0, d) - GroundNear(body, s, 0, -d)) / (2 * d);
    normal[0] = -slope_east;
    normal[1] = 1;
    normal[2] = -slope_north;
    Normalise(normal);
}

// The host's numbers for the ground (Vessel::AddSurfaceForces,
// VesselBase::CheckLanded): a point counts at most this deep, and its
// friction at most this deep's load; the friction fades below this speed;
// the ground turns a craft at most this much in a step (radians).
const double DeepestPress = 1.0;
const double FrictionPressDepth = 0.1;
const double FrictionFadeSpeed = 10;
const double MostGroundTurn = 10 * RadiansPerDegree;
// Landed: compared at least this often (s), it moved less than this (m^2/s,
// rad/s) for this long (s).
const double RestTestInterval = 0.1;
const double RestMotion = 1e-4;
const double RestTime = 5.0;

// The ground's force and torque on the craft, vessel frame, as the host's
// Vessel::AddSurfaceForces makes them: at each point pressed into the
// ground a spring and a damper along the ground's normal, and friction
// that fades as the point slows (below 10 m/s, as the square root of a
// tenth of its speed: no friction holds a craft still on a slope, it
// creeps), never more than stops the craft within the step; the turn the
// ground gives within a step at most 10 degrees. False when no point
// touches.
bool GroundForces(const Body& body, const Craft& craft, const VesselState& s, double dt,
                  const std::vector<std::array<double, 3>>& points, const double* heights, double* force,
                  double* torque)
{
    const double mass = craft.Mass();
    double normal_h[3], hn[3];
    GroundNormal(body, s, normal_h);
    ToVessel(craft, normal_h, hn);
    const double velocity_h[3] = {s.ve, s.vu, s.vn};
    double velocity[3];
    ToVessel(craft, velocity_h, velocity);
    // Along: from the first point to the middle of the next two, in the
    // ground's plane; across: normal x along.
    double d1[3];
    for (int i = 0; i < 3; ++i) d1[i] = points[0][i] - 0.5 * (points[1][i] + points[2][i]);
    double d1h[3];
    const double along_normal = Dot(d1, hn);
    for (int i = 0; i < 3; ++i) d1h[i] = d1[i] - hn[i] * along_normal;
    if (!Normalise(d1h)) {
        const double forward[3] = {0, 0, 1};
        const double f = Dot(forward, hn);
        for (int i = 0; i < 3; ++i) d1h[i] = forward[i] - hn[i] * f;
        Normalise(d1h);
    }
    double d2h[3];
    Cross(hn, d1h, d2h);
    std::vector<double> fn(points.size(), 0), flng(points.size(), 0), flat(points.size(), 0);
    double fn_total = 0, flng_total = 0, flat_total = 0;
    bool touching = false;
    for (size_t i = 0; i < points.size(); ++i) {
        if (heights[i] >= 0) continue;
        touching = true;
        const double depth = std::max(heights[i], -DeepestPress);
        double spin[3];
        Cross(points[i].data(), craft.angular_velocity, spin);
        const double gv[3] = {velocity[0] + spin[0], velocity[1] + spin[1], velocity[2] + spin[2]};
        const double gv_n = Dot(gv, hn), gv_lon = Dot(gv, d1h), gv_lat = Dot(gv, d2h);
        fn[i] = -depth * craft.stiffness;
        const double press = std::min(-depth, FrictionPressDepth) * craft.stiffness;
        const double mu_lon = i < 3 ? craft.mu_lng : craft.mu;
        flng[i] = mu_lon * press;
        if (std::fabs(gv_lon) < FrictionFadeSpeed) flng[i] *= std::sqrt(std::fabs(gv_lon / FrictionFadeSpeed));
        if (gv_lon > 0) flng[i] = -flng[i];
        flng_total += flng[i];
        flat[i] = craft.mu * press;
        if (std::fabs(gv_lat) < FrictionFadeSpeed) flat[i] *= std::sqrt(std::fabs(gv_lat / FrictionFadeSpeed));
        if (gv_lat > 0) flat[i] = -flat[i];
        flat_total += flat[i];
        fn[i] -= gv_n * craft.damping;
        fn_total += fn[i];
    }
    if (!touching) return false;
    // No more friction than stops the craft within the step.
    const double mass_dt = mass / dt;
    auto limit = [&](double speed, double& total, std::vector<double>& parts) {
        const double most = -speed * mass_dt;
        if ((most >= 0 && total > most) || (most <= 0 && total < most)) {
            const double scale = total != 0 ? most / total : 0;
            total = most;
            for (double& part : parts) part *= scale;
        }
    };
    limit(Dot(velocity, d1h), flng_total, flng);
    limit(Dot(velocity, d2h), flat_total, flat);
    double moment[3] = {0, 0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        if (heights[i] >= 0) continue;
        double f[3], m[3];
        for (int k = 0; k < 3; ++k) f[k] = hn[k] * fn[i] + d1h[k] * flng[i] + d2h[k] * flat[i];
        Cross(f, points[i].data(), m);  // F x r, as the host's torque
        for (int k = 0; k < 3; ++k) moment[k] += m[k];
    }
    double turn = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = moment[k] / mass / craft.pmi[k] * dt * dt;
        turn += a * a;
    }
    turn = std::sqrt(turn);
    const double scale = turn > MostGroundTurn ? MostGroundTurn / turn : 1;
    for (int k = 0; k < 3; ++k) {
        force[k] = hn[k] * fn_total + d1h[k] * flng_total + d2h[k] * flat_total;
        torque[k] = moment[k] * scale;
    }
    return true;
}

// Whether any of the craft's thrusters gives thrust this step.
bool ThrustEngaged(const Craft& craft)
{
    for (const Thruster& thruster : craft.thrusters) {
        const Tank* tank = craft.TankOf(thruster);
        if (thruster.level > 0 && !thruster.shut && tank != nullptr && tank->mass > 0) return true;
    }
    return false;
}

// The vessel's centre, m from the body's centre in the body's frame.
void CentrePosition(const Body& body, const VesselState& s, double* position)
{
    const double r = body.radius + s.alt + s.cog;
    const double lon = s.lon * RadiansPerDegree, lat = s.lat * RadiansPerDegree;
    position[0] = r * std::cos(lat) * std::cos(lon);
    position[1] = r * std::cos(lat) * std::sin(lon);
    position[2] = r * std::sin(lat);
}

// The angle between two rotations, radians.
double RotationAngle(const double a[3][3], const double b[3][3])
{
    double trace = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) trace += a[k][i] * b[k][i];
    }
    return std::acos(std::max(-1.0, std::min(1.0, (trace - 1) / 2)));
}

// Moves the state over the sphere at its radius r by its velocity for dt.
void MoveOverSphere(VesselState& s, double r, double dt)
{
    s.alt += s.vu * dt;
    const double lat = s.lat / DegreesPerRadian;
    s.lat += s.vn * dt / r * DegreesPerRadian;
    const double c = std::cos(lat);
    if (std::fabs(c) > 1e-12) s.lon += s.ve * dt / (r * c) * DegreesPerRadian;
    if (s.lat > 90 || s.lat < -90) {  // over a pole: the local frame turns round
        s.lat = s.lat > 0 ? 180 - s.lat : -180 - s.lat;
        s.lon += 180;
        s.ve = -s.ve + 0.0;  // + 0.0: no negative zero
        s.vn = -s.vn + 0.0;
        s.heading = std::fmod(s.heading + 180, 360);
    }
    s.lon = std::fmod(s.lon + 180, 360);
    if (s.lon < 0) s.lon += 360;
    s.lon -= 180;
}

// Within this of the ground (m, and the distance a step covers) a craft
// is stepped in short steps: the host's springs are stiff.
const double NearGround = 1.0;
// The short step: a quarter of the time the dampers take to stop the
// craft, or its turn; at most this many in a step.
const double ShortStepShare = 0.25;
const int MostShortSteps = 400;

}  // namespace

void World::Step(double dt, int count)
{
    for (int i = 0; i < count; ++i) {
        for (auto& vessel : vessels_) {
            if (!vessel->alive) continue;
            const Body* body = ReferenceBody(*vessel);
            if (body == nullptr) continue;
            if (vessel->craft.defined) {
                StepCraftOverGround(*vessel, *body, dt);
                continue;
            }
            VesselState& s = vessel->state;
            const double r = body->radius + s.alt;
            const double g = body->GravityAt(s.alt);
            // Semi-implicit Euler: velocity first, then position from it.
            s.ve += s.thrust_e * dt;
            s.vn += s.thrust_n * dt;
            s.vu += (s.thrust_u - g) * dt;
            MoveOverSphere(s, r, dt);
            const double ground = body->GroundAt(s.lon * RadiansPerDegree, s.lat * RadiansPerDegree);
            if (s.alt <= ground && s.vu <= 0) {  // ground contact
                s.alt = ground;
                s.ve = s.vu = s.vn = 0;
            }
        }
        time_ += dt;
    }
}

void World::StepCraftOverGround(Vessel& vessel, const Body& body, double dt)
{
    VesselState& s = vessel.state;
    Craft& craft = vessel.craft;
    const bool pushed = s.thrust_e != 0 || s.thrust_u != 0 || s.thrust_n != 0;
    if (craft.landed && !ThrustEngaged(craft) && !pushed) {
        // Held where it is, as the host holds a landed craft.
        for (double& t : craft.thrust) t = 0;
        return;
    }
    craft.landed = false;
    const std::vector<std::array<double, 3>> points = ContactPoints(craft, s);
    std::vector<double> heights(points.size());
    const double speed = std::sqrt(s.ve * s.ve + s.vu * s.vu + s.vn * s.vn);
    const double lowest = PointHeights(body, craft, s, points, heights.data());
    const bool near = craft.in_contact || lowest < NearGround + 2 * speed * dt;
    int steps = 1;
    if (near) {
        double reach = 0;
        for (const auto& p : points) reach = std::max(reach, p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double least_pmi = std::min(craft.pmi[0], std::min(craft.pmi[1], craft.pmi[2]));
        const double rate = points.size() * craft.damping / craft.Mass() * std::max(1.0, reach / least_pmi);
        steps = std::min(MostShortSteps, std::max(1, int(std::ceil(dt * rate / ShortStepShare))));
    }
    const double h = dt / steps;
    bool touching = false;
    for (int k = 0; k < steps; ++k) {
        const double r = body.radius + s.alt;
        const double g = body.GravityAt(s.alt);
        double force[3] = {0, 0, 0}, torque[3] = {0, 0, 0};
        touching = false;
        if (near) {
            PointHeights(body, craft, s, points, heights.data());
            touching = GroundForces(body, craft, s, h, points, heights.data(), force, torque);
            if (touching && !craft.in_contact) {
                craft.touched_down = true;
                craft.touchdown_velocity[0] = s.ve;
                craft.touchdown_velocity[1] = s.vu;
                craft.touchdown_velocity[2] = s.vn;
                craft.touchdown_tilt = std::acos(std::max(-1.0, std::min(1.0, craft.rotation[1][1]))) * DegreesPerRadian;
                craft.touchdown_lon = s.lon;
                craft.touchdown_lat = s.lat;
            }
            craft.in_contact = craft.in_contact || touching;
        }
        StepCraft(craft, s, h, force, torque);
        s.ve += s.thrust_e * h;
        s.vn += s.thrust_n * h;
        s.vu += (s.thrust_u - g) * h;
        MoveOverSphere(s, r, h);
    }
    craft.in_contact = touching;
    // The host's test for landed (Vesselbase CheckLanded): touching with no
    // thrust, then every 0.1 s or more the place and the attitude compared
    // with the last; moving, the test starts again; still for 5 s, landed.
    const double now = time_ + dt;
    const bool engaged = ThrustEngaged(craft) || pushed;
    double position[3];
    CentrePosition(body, s, position);
    if (!craft.rest_testing) {
        if (touching && !engaged) {
            craft.rest_testing = true;
            craft.rest_since = now;
            for (int k = 0; k < 3; ++k) craft.rest_position[k] = position[k];
            std::copy(&craft.rotation[0][0], &craft.rotation[0][0] + 9, &craft.rest_rotation[0][0]);
        }
        return;
    }
    if (!touching || engaged) {
        craft.rest_testing = false;
        return;
    }
    const double waited = now - craft.rest_since;
    if (waited < RestTestInterval) return;
    double moved = 0;
    for (int k = 0; k < 3; ++k) moved += (position[k] - craft.rest_position[k]) * (position[k] - craft.rest_position[k]);
    const double turned = RotationAngle(craft.rotation, craft.rest_rotation);
    for (int k = 0; k < 3; ++k) craft.rest_position[k] = position[k];
    std::copy(&craft.rotation[0][0], &craft.rotation[0][0] + 9, &craft.rest_rotation[0][0]);
    if (moved / waited > RestMotion || turned / waited > RestMotion) {
        craft.rest_since = now;
    } else if (waited > RestTime) {
        craft.landed = true;
        craft.rest_testing = false;
        s.ve = s.vu = s.vn = 0;
        for (double& w : craft.angular_velocity) w = 0;
    }
}

// A deleted vessel still gives its name, since its handle stays in the map.
std::string World::HandleName(const void* handle) const
{
    if (handle == nullptr) return "null";
    const Object* object = ObjectOf(handle);
    return object != nullptr ? object->name : "unknown";
}

}  // namespace sim
