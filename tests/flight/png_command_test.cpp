// `tarvik-sim png SCRIPT OUT.png`: the program run as a user runs it, on a
// script that leaves a display open.
#include <cairo.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pictures/pictures.h"

namespace fs = std::filesystem;

namespace {

// Runs the built tarvik-sim program through the shell on a script written to disk, then judges its
// exit status and the PNG it leaves. SetUp empties a folder for the case, Run writes the script
// there and returns the status, and Picture reads the result back. The tests expect status 0 for a
// picture, 1 for a picture after a failed script command, and 2 with no picture when the wanted
// display is not open.
class PngCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = fs::path(TARVIK_BINARY_DIR) / "bin" / "tarvik-sim";
        // Skipping in SetUp also keeps the test body from running, so a build without the program
        // does not count as a failure.
        if (!fs::exists(program_)) GTEST_SKIP() << "tarvik-sim is not built";
        // A folder per case: CTest runs the cases side by side.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(TARVIK_BINARY_DIR) / "tests-output" / "png-command" / test->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // The program's exit status on a script of these lines.
    int Run(const std::string& script, const std::string& arguments)
    {
        const fs::path script_path = folder_ / "script.tsim";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before the program reads it.
        std::ofstream(script_path) << script;
        const std::string command = program_.string() + " png " + script_path.string() + " " + arguments +
                                    " --quiet >" + (folder_ / "output.txt").string() + " 2>&1";
        const int status = system(command.c_str());
        // system returns a wait status, not the exit code: on Linux exit code 2 arrives as 512. An
        // abnormal end gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Width and height of a PNG file, and whether any pixel is lit.
    static bool Picture(const fs::path& path, int& width, int& height, bool& lit)
    {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.string().c_str());
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            // cairo returns a surface object even on failure, and it is released like a good one;
            // the output arguments stay untouched.
            cairo_surface_destroy(picture);
            return false;
        }
        width = cairo_image_surface_get_width(picture);
        height = cairo_image_surface_get_height(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        // The scan stops at the first lit pixel. The mask drops the top byte, so opaque black,
        // 0xFF000000, counts as dark.
        lit = false;
        for (int y = 0; y < height && !lit; ++y)
            for (int x = 0; x < width && !lit; ++x)
                lit = (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0;
        cairo_surface_destroy(picture);
        return true;
    }

    fs::path program_, folder_;
};

// Display 1 is 320 by 240 and display 2, opened last and so the current one, 256 by 256. The
// closing newline lets a test append a command.
const char* const TwoDisplays =
    "vessel Lander body=Moon lon=-33.4 lat=41.1 alt=120\n"
    "start\n"
    "open 320 240 Lander\n"
    "open 256 256 Lander\n"
    "key M\n";

TEST_F(PngCommandTest, DrawsTheCurrentOrTheChosenDisplay)
{
    struct Case {
        const char* arguments;
        int width, height;
    };
    const sim::FrameLayout framed = sim::LayoutFrame(256, 256);
    const Case cases[] = {
        {"", 256, 256},
        {"--framed", framed.width, framed.height},
        {"--display 1", 320, 240},
    };
    for (const Case& c : cases) {
        const fs::path picture = folder_ / "page.png";
        // Without this a picture from the previous case could pass for the one expected now.
        fs::remove(picture);
        ASSERT_EQ(Run(TwoDisplays, picture.string() + " " + c.arguments), 0) << c.arguments;
        int width = 0, height = 0;
        bool lit = false;
        ASSERT_TRUE(Picture(picture, width, height, lit)) << c.arguments;
        EXPECT_EQ(width, c.width) << c.arguments;
        EXPECT_EQ(height, c.height) << c.arguments;
        EXPECT_TRUE(lit) << c.arguments;
    }
}

TEST_F(PngCommandTest, FailsWithoutAnOpenDisplayAndReportsAFailedScript)
{
    const fs::path picture = folder_ / "page.png";
    EXPECT_EQ(Run(TwoDisplays, picture.string() + " --display 7"), 2);
    EXPECT_FALSE(fs::exists(picture));
    // Display 1 is still open here, but the program does not fall back to it once the current
    // display is closed.
    EXPECT_EQ(Run(std::string(TwoDisplays) + "close 2\n", picture.string()), 2);
    EXPECT_FALSE(fs::exists(picture));
    // A command that fails still leaves the picture, and the status says so.
    EXPECT_EQ(Run(std::string(TwoDisplays) + "no-such-command\n", picture.string()), 1);
    EXPECT_TRUE(fs::exists(picture));
}

}  // namespace
