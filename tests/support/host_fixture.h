// A fresh host simulator world for each test, its output captured; a module
// a test started is stopped again at its end.
#ifndef TARVIK_TESTS_SUPPORT_HOST_FIXTURE_H
#define TARVIK_TESTS_SUPPORT_HOST_FIXTURE_H

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sim/sim.h"

namespace testing_support {

class HostFixture : public ::testing::Test {
protected:
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;

    void SetUp() override
    {
        host.Reset();
        host.SetOutput(&output);
    }
    void TearDown() override
    {
        std::string error;
        if (host.Started()) host.Stop(error);
        host.SetOutput(nullptr);
        host.Reset();
    }
};

}  // namespace testing_support

#endif
