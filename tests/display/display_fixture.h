// The shared fixture of the display tests: module-wide state reset, a fresh
// host world, and instances drawn on a recording surface.
#ifndef TARVIK_TESTS_DISPLAY_DISPLAY_FIXTURE_H
#define TARVIK_TESTS_DISPLAY_DISPLAY_FIXTURE_H

#include <string.h>

#include <memory>

#include <gtest/gtest.h>

#include "display/display.h"
#include "module/module.h"
#include "storage/storage.h"
#include "tests/display/recording_surface.h"
#include "tests/display/world.h"

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModuleState();
        memcpy(saved_memory_, MemoryPositions, sizeof saved_memory_);
        ResetWorld();
    }
    void TearDown() override
    {
        displays_.clear();
        memcpy(MemoryPositions, saved_memory_, sizeof saved_memory_);
    }

    // An instance owned by the fixture, destroyed before the world is.
    MFDTarvik* Open(DWORD width, DWORD height, VESSEL* vessel)
    {
        displays_.emplace_back(new MFDTarvik(width, height, vessel));
        return displays_.back().get();
    }
    // An instance on a vessel in the given state, with a target.
    MFDTarvik* OpenWithTarget(const VesselState& state, double target_lon, double target_lat, DWORD width = 512,
                              DWORD height = 1024)
    {
        MFDTarvik* display = Open(width, height, PutVessel("Lander", state));
        display->TargetLon = target_lon;
        display->TargetLat = target_lat;
        return display;
    }
    // Draws once on a fresh recording surface.
    RecordingSurface Draw(MFDTarvik* display, DWORD char_size = 16)
    {
        RecordingSurface surface;
        surface.char_size = char_size;
        EXPECT_TRUE(display->DrawDisplay(&surface));
        return surface;
    }

private:
    std::vector<std::unique_ptr<MFDTarvik>> displays_;
    MemoryPosition saved_memory_[MemoryPositionCount];
};

#endif
