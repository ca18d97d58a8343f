// Part of sim/sim.h: the world the host simulates, its bodies and vessels.
#ifndef TARVIK_SIM_WORLD_H
#define TARVIK_SIM_WORLD_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Angles: the host speaks radians, scripts and scenarios degrees.
const double Pi = 3.141592653589793;
const double RadiansPerDegree = 0.017453292519943295;
const double DegreesPerRadian = 57.29577951308232;

// Great-circle distance between two surface points (degrees) on a sphere of
// that radius, metres: the haversine, exact for a sphere and well
// conditioned at short range, whichever way round the longitudes wrap.
double SurfaceDistance(double lon1, double lat1, double lon2, double lat2, double radius);

enum class ObjectKind { Body, Vessel };

// What a host object handle points at. Objects are never freed during a run,
// so a handle the module keeps can always be told apart from a live one.
struct Object {
    explicit Object(ObjectKind object_kind) : kind(object_kind) {}
    virtual ~Object() {}
    ObjectKind kind;
    std::string name;
};

struct Body : Object {
    Body() : Object(ObjectKind::Body) {}
    double radius = 0;   // m
    double gravity = 0;  // surface gravity, m/s^2
    // The gravity altitude metres above the surface, m/s^2: it falls with the
    // square of the distance from the centre; 0 at or below the centre.
    double GravityAt(double altitude) const;
    // The ground's height above the mean radius at a place (radians), m;
    // none: the smooth sphere, 0 everywhere.
    std::function<double(double longitude, double latitude)> ground;
    double GroundAt(double longitude, double latitude) const { return ground ? ground(longitude, latitude) : 0; }
};

// A vessel's state: degrees, metres, m/s and m/s^2.
struct VesselState {
    std::string body = "Earth";  // Earth, Moon, Mars, Sun or none
    double lon = 0, lat = 0;
    double alt = 0;  // radar altitude of the centre of gravity's ground point
    double cog = 0;  // elevation of the centre of gravity above the touchdown points
    double ve = 0, vu = 0, vn = 0;  // ground-relative velocity east, up, north
    double heading = 0, pitch = 0, bank = 0;
    double thrust_e = 0, thrust_u = 0, thrust_n = 0;  // thrust acceleration
};

// The vessel keys of scripts and scenarios: body, lon, lat, alt, cog, ve,
// vu, vn, heading, pitch, bank and the thrust acceleration ae, au, an.
bool SetVesselKey(VesselState& state, const std::string& key, const std::string& value, std::string& error);
// Every key=value of a state, in the order above.
std::string VesselKeys(const VesselState& state);

// A vessel that flies on its own engines, as the host models one: a rigid
// body with mass, propellant and principal moments of inertia, and
// thrusters in groups. Frames and signs are the host's (host/host_api.h):
// the vessel's frame x right, y up, z forward, the horizon frame x east,
// y up, z north, both left-handed; a thruster's torque is F x r and the
// angular velocity follows the same sign.
struct Thruster {
    int group = 0;                 // THGROUP_TYPE
    double position[3] = {0, 0, 0};   // m, vessel frame
    double direction[3] = {0, 1, 0};  // unit, vessel frame, the way it pushes
    double max_thrust = 0;         // N, vacuum
    double isp = 0;                // m/s
    int tank = 0;                  // the craft's tank it draws from; -1: none
    bool shut = false;             // its exhaust shut (a closed door): it gives no thrust
    // 0 to 1, as set; the host drops it to 0 when the step finds its tank
    // empty, and a thruster without propellant gives no thrust.
    double level = 0;
};

// A propellant resource, kg.
struct Tank {
    double mass = 0, max_mass = 0;
};

struct Craft {
    bool defined = false;  // false: the vessel moves by its thrust acceleration alone
    double empty_mass = 0;  // kg
    std::vector<Tank> tanks;
    double pmi[3] = {1, 1, 1};              // m^2
    std::vector<Thruster> thrusters;
    // Where the craft meets the ground, vessel frame, m. None: it touches
    // at the one point its state's cog is above.
    std::vector<std::array<double, 3>> touchdown_points;
    // Vessel frame to horizon frame: its columns are the vessel's axes.
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double angular_velocity[3] = {0, 0, 0};  // rad/s about x, y, z
    // How the ground holds it at each touchdown point, the host's defaults:
    // a spring and a damper along the ground's normal (N/m, N s/m), and
    // friction along the ground, mu_lng along the line from the first point
    // to the middle of the next two, mu across it and at any later point.
    double stiffness = 1e6, damping = 1e5, mu = 0.5, mu_lng = 0.1;
    // The host's landed status: in contact with no thruster firing and not
    // moving for 5 s, then held where it is until a thruster fires (a craft
    // held on the ground by its thrusters, or creeping down a slope, is not
    // landed).
    bool landed = false;
    bool rest_testing = false;
    double rest_since = 0;                  // s of the world's time
    double rest_position[3] = {0, 0, 0};    // m from the body's centre
    double rest_rotation[3][3] = {};
    bool in_contact = false;  // touching the ground this step
    // The thrust of the last step in the vessel's frame, N.
    double thrust[3] = {0, 0, 0};
    // What the vessel met the ground with when it came down (the contact
    // zeroes the motion): ground-relative velocity east, up, north (m/s)
    // and the angle of its y axis from the vertical (degrees).
    bool touched_down = false;
    double touchdown_velocity[3] = {0, 0, 0};
    double touchdown_tilt = 0;
    double touchdown_lon = 0, touchdown_lat = 0;  // degrees, where
    double Propellant() const;
    double Mass() const { return empty_mass + Propellant(); }
    // The tank a thruster draws from, or null when it has none.
    const Tank* TankOf(const Thruster& thruster) const
    {
        return thruster.tank >= 0 && thruster.tank < int(tanks.size()) ? &tanks[thruster.tank] : nullptr;
    }
    Tank* TankOf(const Thruster& thruster)
    {
        return const_cast<Tank*>(static_cast<const Craft*>(this)->TankOf(thruster));
    }
};

// The points where a craft meets the ground, vessel frame: its own, or for
// a craft without three of its own the host's default three, their plane
// the state's cog below the centre.
std::vector<std::array<double, 3>> ContactPoints(const Craft& craft, const VesselState& state);
// A group's level as the host reports it: the mean of its thrusters'.
double GroupLevel(const Craft& craft, int group);
// One tank of the given mass, full.
void SetPropellant(Craft& craft, double mass);

// The keys of a vessel's configuration file from which the host makes a
// vessel that has no code of its own (Config/Vessels/CLASS.cfg).
struct CraftConfig {
    double size = 1;                 // Size, m
    double mass = 0;                 // Mass, kg, empty
    double propellant = 0;           // PropellantResource1, kg: the tank every thruster draws from
    double second_tank = 0;          // PropellantResource2, kg: a tank no thruster draws from
    double isp = 0;                  // Isp, m/s
    double max_hover_thrust = 0;     // MaxHoverThrust, N
    double max_attitude_thrust = 0;  // MaxAttitudeThrust, N
    // Inertia, m^2 per unit mass; all 0: the host's 2 x Size on each axis.
    double inertia[3] = {0, 0, 0};
    // TouchdownPoints, three points in the vessel's frame; none given: the
    // craft touches at the one point below its centre.
    bool has_touchdown_points = false;
    double touchdown_points[3][3] = {};
};

// The craft the host makes from those keys: one hover engine at the centre
// pushing up (none without hover thrust), and the host's default attitude
// set: for each turn two thrusters of half the attitude thrust, Size from
// the centre, and moments of inertia 2 x Size m^2 per unit mass unless
// Inertia says otherwise.
Craft ConfiguredCraft(const CraftConfig& config);
// Adds two opposite thrusters of the group that turn the craft about one
// axis: one at +arm along axis `along` pushing along +`push`, the other at
// -arm pushing back (vessel frame axes 0 x, 1 y, 2 z).
void AddTurningCouple(Craft& craft, int group, int along, int push, double arm, double thrust, double isp);

struct Vessel : Object {
    Vessel() : Object(ObjectKind::Vessel) {}
    VesselState state;
    Craft craft;
    bool alive = true;          // false after delete
    VESSEL* object = nullptr;   // the host's VESSEL; stays valid after delete
};

// The bodies, the vessels and what the host reports of the world. Bodies
// and vessels are never freed during a run: a handle or VESSEL pointer the
// module keeps stays valid, and is told apart from a live one.
class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Body* FindBody(const std::string& name) const;  // null for "none", for Sun while off
    void SetSun(bool on) { sun_on_ = on; }
    bool SunOn() const { return sun_on_; }
    int CockpitMode() const { return cockpit_mode_; }
    void SetCockpitMode(int mode) { cockpit_mode_ = mode; }

    Vessel* FindVessel(const std::string& name);  // a live vessel, or null
    // The live vessel of that name, else the latest deleted one, else null.
    Vessel* FindVesselObject(const std::string& name);
    // The live vessel of that name, made (at the origin of Earth, at rest)
    // when there is none; false with a reason for a name taken by a body.
    Vessel* MakeVessel(const std::string& name, std::string& error);
    // The same, then put in that state.
    Vessel* PlaceVessel(const std::string& name, const VesselState& state, std::string& error);
    bool DeleteVessel(const std::string& name);
    // Every vessel ceases to exist; their objects stay in memory.
    void EndVessels();
    std::vector<Vessel*> Vessels();  // live ones, in order of creation
    // The object behind a handle, or null for a handle the host never gave.
    Object* ObjectOf(const void* handle) const;
    Vessel* VesselOf(const VESSEL* vessel) const;
    // The body a vessel's state names, or null (none, or the Sun while off).
    const Body* ReferenceBody(const Vessel& vessel) const;
    // Advances every live vessel count steps of dt seconds: position over
    // the sphere from velocity, velocity from thrust and gravity. A craft
    // meets the ground at its touchdown points as the host's do (springs,
    // dampers and friction against the ground under each point, in short
    // steps while it is near), any other vessel at the ground under its
    // centre with its velocity zeroed.
    void Step(double dt, int count = 1);
    // The body's ground, as a height function of longitude and latitude.
    void SetGround(const std::string& body, std::function<double(double, double)> ground);
    // The project's terrain (terrain/: the Moon's relief), the start's
    // ground; off: every body a smooth sphere.
    void SetProjectTerrain(bool on);
    double Time() const { return time_; }
    static void SetThrust(Vessel& vessel, double east, double up, double north);
    // Makes the vessel fly as a craft, turned as its state's heading, pitch
    // and bank say (degrees; bank positive with the right side down).
    // At or below the ground under its centre and at rest it is set on the
    // ground, landed, as the host sets down a landed craft.
    void MakeCraft(Vessel& vessel, const Craft& craft);

    // A handle as the call log names it: the object's name, null or unknown.
    std::string HandleName(const void* handle) const;

protected:
    // No vessel (their objects stay), the sun on, cockpit mode 1.
    void ResetWorld();

private:
    void MakeBodies();
    // One step of a craft: its engines, its rotation, and the ground at its
    // touchdown points.
    void StepCraftOverGround(Vessel& vessel, const Body& body, double dt);

    bool sun_on_ = true;
    int cockpit_mode_ = 1;
    double time_ = 0;  // s stepped
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<Vessel>> vessels_;  // live and deleted, never freed
    std::map<const void*, Object*> objects_;
    std::map<const VESSEL*, Vessel*> vessel_objects_;
    std::vector<std::unique_ptr<VESSEL>> made_vessel_objects_;  // freed with the host only
};

}  // namespace sim

#endif
