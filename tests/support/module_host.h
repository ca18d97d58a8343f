// A fixture for tests that run the module the way the host does: module-wide
// state as at load, a fresh simulator world with the module linked in and
// started, its output captured.
#ifndef TARVIK_TESTS_SUPPORT_MODULE_HOST_H
#define TARVIK_TESTS_SUPPORT_MODULE_HOST_H

#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "sim/sim.h"
#include "storage/storage.h"
#include "tests/support/host_fixture.h"
#include "module/module.h"

namespace testing_support {

class ModuleHost : public HostFixture {
protected:
    void SetUp() override
    {
        ResetModuleState();
        HostFixture::SetUp();
    }

    // Writes a file below the configuration folder before the module starts.
    void WriteConfigFile(const std::string& name, const std::string& content)
    {
        std::string path;
        ASSERT_TRUE(host.ConfigPath(name, path));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // A file's bytes, or "<missing>".
    std::string ReadConfigFile(const std::string& name)
    {
        std::string path;
        if (!host.ConfigPath(name, path)) return "<outside>";
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<missing>";
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string Settings() { return ReadConfigFile(SettingsFileName); }

    void Start()
    {
        std::string error;
        int result = 0;
        ASSERT_TRUE(host.StartLinked(&InitModule, &ExitModule, result, error)) << error;
    }

    sim::Vessel* Vessel(const std::string& name, const std::string& keys = "")
    {
        std::string error;
        sim::Vessel* vessel = host.MakeVessel(name, error);
        EXPECT_NE(vessel, nullptr) << error;
        std::istringstream words(keys);
        std::string word;
        while (words >> word) {
            size_t eq = word.find('=');
            EXPECT_TRUE(sim::SetVesselKey(vessel->state, word.substr(0, eq), word.substr(eq + 1), error)) << error;
        }
        return vessel;
    }

    // Opens the mode on a new display of the vessel, through the mode's
    // message procedure as the host does.
    sim::Display* Open(DWORD width, DWORD height, sim::Vessel* vessel)
    {
        std::string error;
        sim::Display* display = host.OpenDisplay(width, height, *vessel, error);
        EXPECT_NE(display, nullptr) << error;
        return display;
    }
    static MFDTarvik* Instance(sim::Display* display) { return static_cast<MFDTarvik*>(display->instance); }

    // Lines of the captured output that begin with prefix.
    std::string LinesStarting(const std::string& prefix)
    {
        std::istringstream lines(output.str());
        std::string line, found;
        while (std::getline(lines, line)) {
            if (line.compare(0, prefix.size(), prefix) == 0) found += line + "\n";
        }
        return found;
    }
};

}  // namespace testing_support

#endif
