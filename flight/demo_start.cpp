// The landing demo's start: where the vessel is placed, a few kilometres
// from memory position 1. Apart from the rest of the demo (demo.cpp), which
// makes pictures and files: the web page starts its flight here, and links
// neither the pictures nor C++ streams.
#include <string>

#include "flight/flight.h"

namespace sim {
namespace flight {

namespace {

const char* const SettingsFile = "MFD\\TarvikMFD.cfg";
const double CentreOfGravityElevation = 2.0;

// Memory slot 1 as the module wrote it into the fresh configuration folder
// at start: the value of POS1, "lon|lat".
bool ReadMemorySlot1(Host& host, double& lon, double& lat, std::string& error)
{
    std::string path;
    if (!host.ConfigPath(SettingsFile, path)) {
        error = "no configuration folder";
        return false;
    }
    std::string content, value;
    ReadWholeFile(path, content);
    if (FindItem(content, "POS1", value)) {
        const size_t bar = value.find('|');
        if (bar != std::string::npos && ParseNumber(value.substr(0, bar), lon) &&
            ParseNumber(value.substr(bar + 1), lat))
            return true;
    }
    error = "the module wrote no memory position 1 into " + path;
    return false;
}

}  // namespace

bool DemoStartState(Host& host, const DemoOptions& options, VesselState& state, double& target_lon,
                    double& target_lat, std::string& error)
{
    const Body* body = host.FindBody(options.body);
    if (body == nullptr) {
        error = "no body " + options.body;
        return false;
    }
    target_lon = options.target_lon;
    target_lat = options.target_lat;
    if (!options.target_given && !ReadMemorySlot1(host, target_lon, target_lat, error)) return false;
    state = VesselState();
    state.body = options.body;
    if (options.start_given) {
        state.lon = options.start_lon;
        state.lat = options.start_lat;
    } else {
        SurfaceDestination(target_lon, target_lat, options.start_distance, options.start_bearing, body->radius,
                           state.lon, state.lat);
    }
    state.alt = options.start_altitude;
    state.cog = CentreOfGravityElevation;
    state.ve = options.start_east;
    state.vu = options.start_up;
    state.vn = options.start_north;
    state.heading = SurfaceBearing(state.lon, state.lat, target_lon, target_lat);  // nose toward the target
    return true;
}

}  // namespace flight
}  // namespace sim
