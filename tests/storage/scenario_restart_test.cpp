// A scenario saved by one run of the simulator and loaded by a fresh one:
// the display comes back with its target, and so does its vessel's entry.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs the built simulator program twice, each time in a process of its own, to show that a target
// survives in the saved scenario. Run writes a script into the test's folder, executes it through
// the shell and hands back the printed text and the exit status. The first script sets a target
// and saves restart.scn; the second loads that file, so the two must run in this order.
class ScenarioRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = fs::path(TARVIK_BINARY_DIR) / "bin" / "tarvik-sim";
        // The skip also returns from SetUp, so the folder is left alone and the test body does not
        // run.
        if (!fs::exists(program_)) GTEST_SKIP() << "tarvik-sim is not built";
        folder_ = fs::path(TARVIK_BINARY_DIR) / "tests-output" / "scenario-restart";
        // Without this, a restart.scn left by an earlier run could make the load succeed although
        // the save wrote nothing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // One run of the program on a script; its output, with the exit status.
    std::string Run(const std::string& name, const std::string& script, int& status)
    {
        const fs::path script_path = folder_ / (name + ".tsim");
        const fs::path output_path = folder_ / (name + ".txt");
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before the program reads it.
        std::ofstream(script_path) << script;
        // The cd makes the relative name restart.scn land in the test's folder. The paths stand in
        // single quotes, so they may hold blanks but no single quote.
        const std::string command = "cd '" + folder_.string() + "' && '" + program_.string() + "' run '" +
                                    script_path.string() + "' >'" + output_path.string() + "' 2>&1";
        const int result = system(command.c_str());
        // A program ended by a signal has no exit status and gives -1.
        status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
        std::ifstream in(output_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Has(const std::string& output, const std::string& line)
    {
        // The text must reach the end of a line, but it may begin in the middle of one.
        return output.find(line + "\n") != std::string::npos;
    }
    fs::path program_, folder_;
};

TEST_F(ScenarioRestart, TheTargetComesBackInANewProcess)
{
    int status = -1;
    const std::string saved = Run("save",
                                  "start\n"
                                  "vessel A body=Moon lon=-33.44 lat=41.12 alt=30\n"
                                  "open 256 256 A\n"
                                  "key T\n"
                                  "input \"33.4375W 41.1184N\"\n"
                                  "save restart.scn\n",
                                  status);
    ASSERT_EQ(status, 0) << saved;

    const std::string loaded = Run("load",
                                   "start\n"
                                   "access A get\n"
                                   "load restart.scn\n"
                                   "access A get\n"
                                   "draw\n",
                                   status);
    ASSERT_EQ(status, 1) << loaded;  // A does not exist before the load
    EXPECT_TRUE(Has(loaded, "error: no vessel A")) << loaded;
    EXPECT_TRUE(Has(loaded, "access 1 -33.4375 41.118400000000001")) << loaded;
    // The 25 counts bytes, with each degree sign a single byte 0xB0. The longitude 33.4375 is
    // shown rounded to three decimals as 33.438.
    EXPECT_TRUE(Has(loaded, "text 2 11 25 \"Target: 33.438\\xB0W 41.118\\xB0N\"")) << loaded;
}

}  // namespace
