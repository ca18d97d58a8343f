// The fixture of the fault tests: the module linked into the host
// simulator, a configuration folder of the test's own, one vessel, and the
// module-wide state put back as a fresh load has it.
#ifndef TARVIK_TESTS_FAULTS_FAULT_WORLD_H
#define TARVIK_TESTS_FAULTS_FAULT_WORLD_H

#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "module/module.h"
#include "sim/sim.h"
#include "storage/storage.h"

class FaultWorld : public ::testing::Test {
protected:
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;  // what the host printed: traces and objections
    std::string folder;         // the test's own, below the build folder

    void SetUp() override
    {
        ResetModuleState();

        host.Reset();
        host.SetOutput(&output);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        folder = std::string(TARVIK_BINARY_DIR) + "/faults/" + name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/config");
        host.SetConfigFolder(folder + "/config");
        std::string error;
        vessel_ = host.MakeVessel("Lander", error);
        vessel_->state.body = "Moon";
        vessel_->state.alt = 50;
    }

    void TearDown() override
    {
        if (host.Started()) {
            std::string error;
            EXPECT_TRUE(host.Stop(error)) << error;
        }
        // Nothing the module did drew an objection from the host (a file
        // left open, a call out of place).
        EXPECT_FALSE(host.Failed()) << output.str();
        host.SetOutput(nullptr);
        host.Reset();
    }

    void Start() { host.StartLinked(InitModule, ExitModule); }
    // As between two runs of the simulator: displays closed, module stopped
    // and started again, which reads the settings file anew.
    void Restart()
    {
        std::string error;
        ASSERT_TRUE(host.Stop(error)) << error;
        Start();
    }

    sim::Display* Open(DWORD width = 512, DWORD height = 1024)
    {
        std::string error;
        sim::Display* display = host.OpenDisplay(width, height, *vessel_, error);
        EXPECT_NE(display, nullptr) << error;
        return display;
    }
    bool Draws(sim::Display& display)
    {
        sim::TraceSurface surface(16);
        return host.Draw(display, surface);
    }

    std::string SettingsPath()
    {
        std::string path;
        EXPECT_TRUE(host.ConfigPath(SettingsFileName, path));
        return path;
    }
    void WriteSettings(const std::string& bytes)
    {
        const std::string path = SettingsPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadSettings()
    {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    sim::Vessel* vessel_ = nullptr;
};

#endif
