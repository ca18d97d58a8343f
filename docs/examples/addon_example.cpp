// An add-on that reads and sets vessels' Tarvik targets, run in the host
// simulator against the real plug-in.
//
//     addon-example PATH/TarvikMFD.so
//
// The part in namespace addon is what an add-on for the host writes: it
// uses only the host interface (host/host_api.h) and Tarvik's public header
// (module/tarvik_access.h). main() plays the host and the pilot: it loads
// the plug-in, makes the vessels, opens and draws their displays, and types
// a target, then calls the add-on and prints what happens.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "host/host_api.h"
#include "module/tarvik_access.h"
#include "sim/sim.h"

namespace addon {

// Tarvik's access function, found through the host's record of the mode;
// null while the mode is not registered (the add-on is not loaded, or not
// activated).
TarvikAccessFunc FindTarvik()
{
    char name[] = TARVIK_MODE_NAME;  // the host takes the name as char*
    MFDMODESPECEX* record = 0;
    if (oapiGetMFDModeSpecEx(name, &record) == 0 || record == 0 || record->context == 0) return 0;
    return reinterpret_cast<TarvikAccessFunc>(record->context);
}

// What a read of a vessel's target found.
enum TargetRead {
    NoTarvik,       // the mode is not registered
    UnknownVessel,  // no Tarvik display has been opened for the vessel yet
    NoTarget,       // known to Tarvik, but without a target yet
    HasTarget       // lon and lat hold the target
};

// The vessel's target in degrees, east and north positive.
TargetRead ReadTarget(VESSEL* vessel, double& lon, double& lat)
{
    TarvikAccessFunc access = FindTarvik();
    if (access == 0) return NoTarvik;
    double read_lon = 0, read_lat = 0;
    if (access(vessel, 0, &read_lon, &read_lat) == 0) return UnknownVessel;
    if (read_lon == TARVIK_NO_TARGET || read_lat == TARVIK_NO_TARGET) return NoTarget;
    lon = read_lon;
    lat = read_lat;
    return HasTarget;
}

// Makes lon, lat (degrees, east and north positive) the vessel's target.
// False when Tarvik is not there or does not know the vessel: then nothing
// is stored.
bool SetTarget(VESSEL* vessel, double lon, double lat)
{
    TarvikAccessFunc access = FindTarvik();
    if (access == 0) return false;
    return access(vessel, 1, &lon, &lat) != 0;
}

}  // namespace addon

namespace {

// A surface that keeps the texts a display draws.
class TextSurface : public drawing::OpSurface {
public:
    std::vector<std::string> texts;

protected:
    DWORD Take(const drawing::Op& op) override
    {
        if (op.kind == drawing::OpKind::Text) texts.push_back(std::string(op.text, static_cast<size_t>(op.length)));
        return op.kind == drawing::OpKind::CharSize ? 16 : 1;
    }
};

// What a display shows now: its target line, or the name of its page.
std::string Shown(sim::Display& display)
{
    TextSurface surface;
    sim::Host::Get().Draw(display, surface);
    for (const std::string& text : surface.texts) {
        if (text.compare(0, 8, "Target: ") == 0) {
            std::string line;
            for (char byte : text) line += static_cast<unsigned char>(byte) == 0xB0 ? "\xC2\xB0" : std::string(1, byte);
            return line;
        }
        if (text == "Welcome to Tarvik MFD") return "the welcome page (no target)";
    }
    return "another page";
}

void PrintRead(const char* vessel_name, VESSEL* vessel)
{
    double lon = 0, lat = 0;
    switch (addon::ReadTarget(vessel, lon, lat)) {
    case addon::NoTarvik: std::printf("add-on reads %s: Tarvik is not there\n", vessel_name); break;
    case addon::UnknownVessel: std::printf("add-on reads %s: not known to Tarvik\n", vessel_name); break;
    case addon::NoTarget: std::printf("add-on reads %s: no target yet\n", vessel_name); break;
    case addon::HasTarget: std::printf("add-on reads %s: %.3f %.3f\n", vessel_name, lon, lat); break;
    }
}

void PrintSet(const char* vessel_name, VESSEL* vessel, double lon, double lat)
{
    const bool stored = addon::SetTarget(vessel, lon, lat);
    std::printf("add-on sets %s to %.3f %.3f: %s\n", vessel_name, lon, lat, stored ? "stored" : "not known to Tarvik");
}

void PrintShown(const char* what, sim::Display& display)
{
    std::printf("%s shows %s\n", what, Shown(display).c_str());
}

sim::Vessel* MakeLander(sim::Host& host, const char* name, double lon, double lat)
{
    std::string error;
    sim::Vessel* vessel = host.MakeVessel(name, error);
    if (vessel == nullptr) return nullptr;
    vessel->state.body = "Moon";
    vessel->state.lon = lon;
    vessel->state.lat = lat;
    vessel->state.alt = 50;
    return vessel;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: addon-example PATH/TarvikMFD.so\n");
        return 2;
    }
    sim::Host& host = sim::Host::Get();
    std::ostringstream host_lines;  // what the host itself prints
    host.SetOutput(&host_lines);
    std::string error;
    std::printf("Tarvik %s before the plug-in is loaded\n", addon::FindTarvik() ? "found" : "not found");

    int result = 0;
    if (!host.Start(argv[1], result, error)) {
        std::fprintf(stderr, "addon-example: %s\n", error.c_str());
        return 1;
    }
    std::printf("Tarvik %s once the plug-in is loaded\n", addon::FindTarvik() ? "found" : "not found");

    sim::Vessel* lander = MakeLander(host, "Lander", -33.44, 41.12);
    sim::Vessel* rover = MakeLander(host, "Rover", -33.50, 41.10);
    if (lander == nullptr || rover == nullptr) return 1;

    // Tarvik knows a vessel once a Tarvik display has been opened for it.
    PrintRead("Lander", lander->object);
    PrintSet("Lander", lander->object, 10.5, -20.5);
    sim::Display* lander_display = host.OpenDisplay(512, 512, *lander, error);
    if (lander_display == nullptr) return 1;
    PrintRead("Lander", lander->object);

    // The pilot types a target; the add-on reads it.
    host.PressKey(*lander_display, OAPI_KEY_T);
    bool accepted = false;
    host.ConfirmInput("33.438W 41.125N", accepted);
    std::printf("pilot types 33.438W 41.125N: %s\n", accepted ? "accepted" : "refused");
    PrintRead("Lander", lander->object);

    // The add-on sets a target; the landing display shows it at its next draw.
    PrintSet("Lander", lander->object, 10.5, -20.5);
    PrintShown("Lander's display", *lander_display);

    // A display on the welcome page does not take up a target set this way;
    // the next display opened for the vessel does.
    sim::Display* rover_display = host.OpenDisplay(512, 512, *rover, error);
    if (rover_display == nullptr) return 1;
    PrintSet("Rover", rover->object, -33.5, 41.2);
    PrintShown("Rover's display", *rover_display);
    host.CloseDisplay(rover_display->number);
    rover_display = host.OpenDisplay(512, 512, *rover, error);
    if (rover_display == nullptr) return 1;
    PrintShown("Rover's reopened display", *rover_display);

    // One set, one re-read: the first landing display to draw after a set
    // re-reads its own vessel's target. Here Rover's display draws first, so
    // Lander's display keeps its target until it is opened again.
    PrintSet("Lander", lander->object, 20.25, 30.75);
    PrintShown("Rover's display", *rover_display);
    PrintShown("Lander's display", *lander_display);
    host.CloseDisplay(lander_display->number);
    lander_display = host.OpenDisplay(512, 512, *lander, error);
    if (lander_display == nullptr) return 1;
    PrintShown("Lander's reopened display", *lander_display);

    if (!host.Stop(error)) {
        std::fprintf(stderr, "addon-example: %s\n", error.c_str());
        return 1;
    }
    if (host.Failed()) {
        std::fprintf(stderr, "addon-example: the host reported a fault:\n%s", host_lines.str().c_str());
        return 1;
    }
    return 0;
}
