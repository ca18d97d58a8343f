// Every acceptance script, run by tarvik-sim to its end and then stopped:
// the module released each font, pen and brush it created, so nothing is
// left behind once all displays are closed.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Balance {
    bool reported = false;
    int fonts_created = 0, fonts_released = 0;
    int pens_created = 0, pens_released = 0;
    int brushes_created = 0, brushes_released = 0;
};

std::vector<fs::path> Scripts()
{
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(std::string(TARVIK_SOURCE_DIR) + "/tests/scripts")) {
        if (entry.path().extension() == ".tsim") scripts.push_back(entry.path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// The script, then a stop (an error line when the script stopped itself,
// which does not matter here) and the host's resource counts.
Balance RunToTheEnd(const fs::path& script, std::string& output)
{
    const fs::path work = fs::path(TARVIK_BINARY_DIR) / "faults" / "balance" / script.stem();
    fs::remove_all(work);
    fs::create_directories(work);
    {
        std::ifstream in(script, std::ios::binary);
        std::ofstream out(work / "script.tsim", std::ios::binary);
        out << in.rdbuf() << "\nstop\nresources\n";
    }
    const std::string command = "cd '" + work.string() + "' && '" + TARVIK_BINARY_DIR +
                                "/bin/tarvik-sim' run script.tsim > output.txt 2>&1";
    (void)system(command.c_str());
    std::ifstream in(work / "output.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();

    Balance balance;
    std::string line;
    while (std::getline(text, line)) {
        if (line.compare(0, 10, "resources ") != 0) continue;
        balance.reported =
            sscanf(line.c_str(), "resources fonts %d %d pens %d %d brushes %d %d", &balance.fonts_created,
                   &balance.fonts_released, &balance.pens_created, &balance.pens_released,
                   &balance.brushes_created, &balance.brushes_released) == 6;
    }
    return balance;
}

TEST(ResourceBalance, EveryScriptReleasesWhatItsDisplaysCreated)
{
    const std::vector<fs::path> scripts = Scripts();
    ASSERT_FALSE(scripts.empty());
    ASSERT_TRUE(fs::exists(std::string(TARVIK_BINARY_DIR) + "/bin/tarvik-sim")) << "tarvik-sim is not built";
    int displays_made = 0;
    for (const fs::path& script : scripts) {
        std::string output;
        const Balance balance = RunToTheEnd(script, output);
        SCOPED_TRACE(script.filename().string());
        ASSERT_TRUE(balance.reported) << output;
        EXPECT_EQ(balance.fonts_created, balance.fonts_released);
        EXPECT_EQ(balance.pens_created, balance.pens_released);
        EXPECT_EQ(balance.brushes_created, balance.brushes_released);
        // Each display makes one font, three pens and three brushes.
        EXPECT_EQ(balance.pens_created, 3 * balance.fonts_created);
        EXPECT_EQ(balance.brushes_created, 3 * balance.fonts_created);
        displays_made += balance.fonts_created;
    }
    EXPECT_GT(displays_made, 0) << "no script opened a display";
}

}  // namespace
