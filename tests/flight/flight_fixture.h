// The flight tests' world: the module linked in and started on a fresh
// host, one vessel with a Tarvik display open (so the mode knows it).
#ifndef TARVIK_TESTS_FLIGHT_FLIGHT_FIXTURE_H
#define TARVIK_TESTS_FLIGHT_FLIGHT_FIXTURE_H

#include <string.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "flight/flight.h"
#include "module/module.h"
#include "storage/storage.h"

class FlightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModuleState();
        host_.Reset();
        host_.SetOutput(&host_output_);
    }
    void TearDown() override
    {
        std::string error;
        if (host_.Started()) host_.Stop(error);
        host_.SetOutput(nullptr);
        host_.Reset();
    }

    // Starts the linked module and puts a vessel on the Moon with a display
    // of the mode open for it.
    sim::Vessel& Lander(const sim::VesselState& state)
    {
        int result = 0;
        std::string error;
        if (!host_.Started()) {
            EXPECT_TRUE(host_.StartLinked(InitModule, ExitModule, result, error)) << error;
        }
        sim::Vessel* vessel = host_.MakeVessel("Lander", error);
        EXPECT_NE(vessel, nullptr) << error;
        vessel->state = state;
        display_ = host_.OpenDisplay(512, 512, *vessel, error);
        EXPECT_NE(display_, nullptr) << error;
        return *vessel;
    }

    sim::Host& host_ = sim::Host::Get();
    sim::Display* display_ = nullptr;
    std::ostringstream host_output_;
};

#endif
