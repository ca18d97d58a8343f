// What the fuzz targets share: the module started once inside the host
// simulator, one vessel with one display on it, the module-wide state put
// back before every input, and checks that stop the run with a reason.
#ifndef TARVIK_FUZZ_FUZZ_WORLD_H
#define TARVIK_FUZZ_FUZZ_WORLD_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "module/module.h"
#include "sim/sim.h"
#include "storage/storage.h"

// A broken rule ends the run; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                               \
    do {                                                                                    \
        if (!(condition)) fuzz::Broken(#condition, __FILE__, __LINE__);                     \
    } while (0)

namespace fuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line)
{
    fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    abort();
}

// A vessel's entry in the target table set without the world's display: a
// stand-in instance of that vessel takes the target, claiming an entry.
inline void PutEntry(VESSEL* vessel, double lon, double lat)
{
    InstanceTarget stand_in;
    stand_in.Vessel = vessel;
    PutVesselTarget(stand_in, lon, lat);
}

// Reads doubles, bytes and the rest of the input in order; past the end
// everything reads as zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
    double Double()
    {
        double value = 0;
        if (size_ - used_ >= sizeof value) {
            memcpy(&value, data_ + used_, sizeof value);
            used_ += sizeof value;
        } else {
            used_ = size_;
        }
        return value;
    }
    std::string Rest()
    {
        std::string rest(reinterpret_cast<const char*>(data_ + used_), size_ - used_);
        used_ = size_;
        return rest;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

struct World {
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;  // what the host prints, shown when it objects
    sim::Vessel* vessel = nullptr;
    sim::Display* display = nullptr;  // the first of the displays
    MFDTarvik* instance = nullptr;    // its instance
    std::vector<std::pair<DWORD, DWORD>> sizes = {{512, 1024}};
    std::vector<sim::Display*> displays;
    std::string settings_path;
    int inputs = 0;

    World()
    {
        host.SetOutput(&output);
        std::string error;
        vessel = host.MakeVessel("Lander", error);
        Start();
        host.ConfigPath(SettingsFileName, settings_path);
        CheckHost();
    }

    // Displays of these sizes, in this order, from now on.
    void UseSizes(const std::vector<std::pair<DWORD, DWORD>>& wanted)
    {
        if (wanted == sizes) return;
        sizes = wanted;
        Restart();
    }

    // The host keeps every file the module ever opened (to tell a second
    // close); a restart now and then keeps that list, and the time to
    // check it, short.
    void Next()
    {
        if (++inputs % 250 == 0) Restart();
    }

private:
    void Start()
    {
        host.StartLinked(InitModule, ExitModule);
        displays.clear();
        for (const auto& size : sizes) {
            std::string error;
            sim::Display* opened = host.OpenDisplay(size.first, size.second, *vessel, error);
            if (opened == nullptr) Broken(error.c_str(), __FILE__, __LINE__);
            displays.push_back(opened);
        }
        display = displays[0];
        // The mode made it: the one class of the module behind MFD2.
        instance = static_cast<MFDTarvik*>(display->instance);
    }
    void Restart()
    {
        std::string error;
        vessel->alive = true;
        if (!host.Stop(error)) Broken(error.c_str(), __FILE__, __LINE__);
        Start();
        CheckHost();
    }

public:
    // The state every input starts from: module-wide data as after start,
    // the instance without a target, the vessel at rest on the Moon.
    void Reset()
    {
        Next();
        ResetModuleState();
        instance->TargetLon = NO_TARGET;
        instance->TargetLat = NO_TARGET;
        instance->MemoryPage = 0;
        instance->LowResWarning = 0;
        vessel->alive = true;
        vessel->state = sim::VesselState();
        vessel->state.body = "Moon";
        host.SetSun(true);
        host.SetCockpitMode(1);
        host.FailOff();
    }

    // The host objects to nothing the module did (files left open, calls
    // outside their place, ...).
    void CheckHost()
    {
        if (host.Failed() || !host.OpenFileNames().empty()) {
            fprintf(stderr, "%s\n", output.str().c_str());
            Broken("the host objected", __FILE__, __LINE__);
        }
        output.str(std::string());
    }

    std::string SettingsBytes() const
    {
        std::ifstream in(settings_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteSettings(const std::string& bytes) const
    {
        std::ofstream out(settings_path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

inline World& TheWorld()
{
    static World* world = nullptr;
    if (world == nullptr) {
        world = new World;
        // As a host does at its end: displays closed, module stopped.
        atexit([] {
            std::string error;
            world->host.Stop(error);
        });
    }
    return *world;
}

// The module-wide state an input may change, taken before it (or between
// two steps), so that checks can tell afterwards what changed: the target
// table, the memory positions, the warning switch, and the first display's
// target and count of redraw requests.
struct Snapshot {
    explicit Snapshot(const World& world)
        : instance(world.instance),
          target_lon(world.instance->TargetLon),
          target_lat(world.instance->TargetLat),
          dont_warn(DontWarnLowRes),
          invalidations(world.display->invalidate_display)
    {
        memcpy(targets, VesselTargets, sizeof targets);
        memcpy(memory, MemoryPositions, sizeof memory);
    }

    // Each compared bit for bit: a NaN equals itself.
    bool TargetTableKept() const { return memcmp(targets, VesselTargets, sizeof targets) == 0; }
    bool MemoryKept() const { return memcmp(memory, MemoryPositions, sizeof memory) == 0; }
    bool InstanceTargetKept() const
    {
        return memcmp(&target_lon, &instance->TargetLon, sizeof target_lon) == 0 &&
               memcmp(&target_lat, &instance->TargetLat, sizeof target_lat) == 0;
    }

    const MFDTarvik* instance;
    VesselTarget targets[VesselTargetCount];
    MemoryPosition memory[MemoryPositionCount];
    double target_lon, target_lat;
    int dont_warn;
    int invalidations;
};

// Bit for bit, so that a NaN compares equal to itself.
inline bool SameBits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// A stored name holds at most 16 characters; the rest of its field is zero.
inline bool NameFieldSound(const MemoryPosition& memory)
{
    for (size_t i = MemoryNameLength; i < sizeof memory.name; ++i) {
        if (memory.name[i] != '\0') return false;
    }
    return true;
}

// Ends within size bytes of text.
inline bool Terminated(const char* text, size_t size) { return memchr(text, '\0', size) != nullptr; }

}  // namespace fuzz

#endif
