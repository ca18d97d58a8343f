// The world: the bodies, the vessels and their motion.
#include <cmath>
#include <memory>

#include "sim/sim.h"

namespace sim {

namespace {

struct KeyField {
    const char* key;
    double VesselState::*field;
};

const KeyField NumberKeys[] = {
    {"lon", &VesselState::lon},         {"lat", &VesselState::lat},        {"alt", &VesselState::alt},
    {"cog", &VesselState::cog},         {"ve", &VesselState::ve},          {"vu", &VesselState::vu},
    {"vn", &VesselState::vn},           {"heading", &VesselState::heading}, {"pitch", &VesselState::pitch},
    {"bank", &VesselState::bank},       {"ae", &VesselState::thrust_e},    {"au", &VesselState::thrust_u},
    {"an", &VesselState::thrust_n},
};

}  // namespace

bool SetVesselKey(VesselState& state, const std::string& key, const std::string& value, std::string& error)
{
    if (key == "body") {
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

double Body::GravityAt(double altitude) const
{
    const double r = radius + altitude;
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
}

void World::ResetWorld()
{
    EndVessels();
    sun_on_ = true;
    cockpit_mode_ = 1;
}

const Body* World::FindBody(const std::string& name) const
{
    if (name == "Sun" && !sun_on_) return nullptr;
    for (const auto& body : bodies_) {
        if (body->name == name) return body.get();
    }
    return nullptr;
}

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
    for (auto it = vessels_.rbegin(); it != vessels_.rend(); ++it) {
        if ((*it)->name == name) return it->get();
    }
    return nullptr;
}

Vessel* World::MakeVessel(const std::string& name, std::string& error)
{
    if (Vessel* vessel = FindVessel(name)) return vessel;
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
    if (vessel != nullptr) vessel->state = state;
    return vessel;
}

void World::EndVessels()
{
    for (auto& vessel : vessels_) vessel->alive = false;
}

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

const Body* World::ReferenceBody(const Vessel& vessel) const
{
    if (vessel.state.body == "none") return nullptr;
    return FindBody(vessel.state.body);
}

void World::SetThrust(Vessel& vessel, double east, double up, double north)
{
    vessel.state.thrust_e = east;
    vessel.state.thrust_u = up;
    vessel.state.thrust_n = north;
}

void World::Step(double dt, int count)
{
    for (int i = 0; i < count; ++i) {
        for (auto& vessel : vessels_) {
            if (!vessel->alive) continue;
            const Body* body = ReferenceBody(*vessel);
            if (body == nullptr) continue;
            VesselState& s = vessel->state;
            const double r = body->radius + s.alt;
            const double g = body->GravityAt(s.alt);
            // Semi-implicit Euler: velocity first, then position from it.
            s.ve += s.thrust_e * dt;
            s.vn += s.thrust_n * dt;
            s.vu += (s.thrust_u - g) * dt;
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
            if (s.alt <= 0 && s.vu <= 0) {  // ground contact
                s.alt = 0;
                s.ve = s.vu = s.vn = 0;
            }
        }
    }
}

std::string World::HandleName(const void* handle) const
{
    if (handle == nullptr) return "null";
    const Object* object = ObjectOf(handle);
    return object != nullptr ? object->name : "unknown";
}

}  // namespace sim
