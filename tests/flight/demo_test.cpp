// The landing demo's output folder: every file there and sound, the pages
// the pilot's keys lead through, and a last frame that shows "ON TARGET".
#include <cairo.h>
#include <stdio.h>
#include <webp/demux.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "autoland/autoland.h"
#include "pictures/pictures.h"
#include "tests/flight/flight_fixture.h"

namespace fs = std::filesystem;

namespace {

// Flies the landing demo inside the test process and judges it by its summary and by the files it
// leaves. SetUp gives each test an empty folder and working options; a test changes some of them
// or none, calls Run, and then reads summary_, or error_ when the run is refused. The demo starts
// the linked module and the autoland through two hooks in the options, so the fixture leaves the
// host unstarted. The helpers turn files into values to compare: text into numbers, an animation
// into its frames, two pictures into one mean difference.
std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as stored, which the WebP file needs. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The number after "key: " in the summary, or NaN.
double SummaryNumber(const std::string& summary, const std::string& key)
{
    // The leading newline ties the key to the start of a line. With ": " it adds three characters:
    // "touchdown distance" has 18, so its number starts 21 past the match.
    const size_t at = summary.find("\n" + key + ": ");
    // Comparisons with NaN are false, so a missing key fails both the "less than" and the "greater
    // than" checks.
    if (at == std::string::npos) return NAN;
    return atof(summary.c_str() + at + key.size() + 3);
}

// A WebP animation played back as a browser would: its size, frame count,
// the end of each frame, and the last picture (BGRA bytes).
struct Playback {
    // True only when the header and each frame could be decoded; a failure midway keeps the counts
    // reached so far.
    bool decoded = false;
    int width = 0, height = 0, frames = 0;
    std::vector<int> timestamps;
    std::vector<uint8_t> last;
};

Playback Play(const std::string& webp)
{
    Playback playback;
    // WebPData borrows the bytes, so the string must outlive the decoder.
    WebPData data = {reinterpret_cast<const uint8_t*>(webp.data()), webp.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return playback;
    // The same byte order as cairo's pixels on a little-endian machine, so MeanDifference can
    // compare byte by byte.
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return playback;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        playback.width = static_cast<int>(info.canvas_width);
        playback.height = static_cast<int>(info.canvas_height);
        playback.decoded = true;
        while (WebPAnimDecoderHasMoreFrames(decoder)) {
            uint8_t* pixels = nullptr;
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
                playback.decoded = false;
                break;
            }
            ++playback.frames;
            playback.timestamps.push_back(timestamp);
            // The decoder owns the pixels and reuses them for the next frame, hence the copy. Each
            // frame is the whole canvas, four bytes per pixel without padding between rows.
            playback.last.assign(pixels, pixels + static_cast<size_t>(playback.width) * playback.height * 4);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return playback;
}

// Mean difference per colour byte between a BGRA picture and a PNG file.
double MeanDifference(const std::vector<uint8_t>& bgra, const std::string& png_path)
{
    // The PNG's size drives the loops, so the BGRA picture must have the same size. Rows of the
    // PNG are a stride apart, those of the other picture exactly width * 4 bytes.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png_path.c_str());
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    // Alpha is left out of sum and divisor: in a picture of two pixels, one colour byte off by 3
    // gives 3 / 6 = 0.5.
    double total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)  // B, G, R in both on this machine
                total += std::abs(int(data[y * stride + 4 * x + c]) - int(bgra[(y * width + x) * 4 + c]));
    cairo_surface_destroy(picture);
    return total / (3.0 * width * height);
}

class DemoTest : public FlightTest {
protected:
    void SetUp() override
    {
        FlightTest::SetUp();
        // A folder named after the test keeps the tests from overwriting each other's output.
        out_ = fs::path(TARVIK_BINARY_DIR) / "tests-output" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Whatever is found here after a run was then written by that run, or by the test itself.
        fs::remove_all(out_);
        options_.out_dir = out_.string();
        options_.size = 160;
        options_.interval = 4;
        options_.animation_lossless = true;  // the animation's frames are the PNG frames
        // The demo calls this to start the host with the module linked into the test program;
        // InitModule's own result is not looked at.
        options_.start_module = [](sim::Host& host, std::string& error) {
            int result = 0;
            return host.StartLinked(InitModule, ExitModule, result, error);
        };
        options_.start_autoland = [](sim::Host& host, std::string&) {
            host.StartLinkedAddon(AutolandInit, AutolandExit, AutolandPreStep);
            return true;
        };
    }
    bool Run()
    {
        // A test may call Run several times; a message left from an earlier call would pass for
        // one of this call.
        error_.clear();
        return sim::flight::RunDemo(host_, options_, summary_, error_);
    }

    fs::path out_;
    sim::flight::DemoOptions options_;
    sim::flight::DemoSummary summary_;
    std::string error_;
};

TEST_F(DemoTest, LandsOnMemoryPositionOneAndWritesEveryFile)
{
    // A frame left by an earlier, longer run must not stay among these.
    fs::create_directories(out_ / "frames");
    // The temporary stream closes at the end of the statement, so the stale frame is on disk
    // before the demo starts. Were it kept, the file count below would be one too high.
    std::ofstream(out_ / "frames" / "frame-9999.png") << "old";

    ASSERT_TRUE(Run()) << error_;
    EXPECT_TRUE(summary_.host_errors.empty()) << summary_.host_errors.front();
    // No target is given here, so the way leads through the memory page, whose first position
    // supplies the coordinates checked next.
    EXPECT_EQ(summary_.pages, (std::vector<std::string>{"welcome", "memory", "landing"}));
    EXPECT_DOUBLE_EQ(summary_.target_lon, -33.4375);
    EXPECT_DOUBLE_EQ(summary_.target_lat, 41.1184069);
    EXPECT_NEAR(summary_.start_distance, 3000, 0.01);

    const std::string summary = ReadFile(out_ / "summary.txt");
    // The file must equal the formatted summary exactly, so the numbers parsed from it below also
    // speak for summary_.
    EXPECT_EQ(summary, sim::flight::FormatSummary(summary_));
    EXPECT_LT(SummaryNumber(summary, "touchdown distance"), 1.5) << summary;
    EXPECT_LT(SummaryNumber(summary, "touchdown vertical speed"), 0.5) << summary;
    EXPECT_LT(SummaryNumber(summary, "touchdown horizontal speed"), 0.5) << summary;
    EXPECT_GT(SummaryNumber(summary, "flight time"), 30) << summary;
    // Newlines on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(summary.find("\nlast frame: ON TARGET\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nlanded: yes\n"), std::string::npos) << summary;
    // Flown by the autoland on the lander's own engines.
    EXPECT_NE(summary_.autoland_engaged, "OFF");
    EXPECT_EQ(summary_.autoland_phase, "TOUCHDOWN");
    EXPECT_GT(summary_.propellant_used, 10);

    // The traces: the welcome page first, "ON TARGET" drawn last.
    EXPECT_NE(ReadFile(out_ / "first-frame.trace").find("\"Welcome to Tarvik MFD\""), std::string::npos);
    EXPECT_NE(ReadFile(out_ / "last-frame.trace").find("\"ON TARGET\""), std::string::npos);

    // One PNG per frame, each the framed display, and nothing older.
    const int frames = summary_.frames;
    // At least one frame per interval up to touchdown: a landing after 90 s at an interval of 4 s
    // would need 22, the fraction being dropped.
    EXPECT_GE(frames, static_cast<int>(summary_.touchdown.time / options_.interval));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out_ / "frames")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, frames);
    // The PNG shows the display with its frame around it, so its size comes from the layout and
    // not from options_.size.
    const sim::FrameLayout layout = sim::LayoutFrame(options_.size, options_.size);
    for (int index : {0, frames - 1}) {
        const std::string path = (out_ / "frames" / sim::FrameRecorder::FrameName(index)).string();
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_EQ(cairo_image_surface_get_width(picture), layout.width);
        EXPECT_EQ(cairo_image_surface_get_height(picture), layout.height);
        cairo_surface_destroy(picture);
    }

    // The animation plays every frame in order, resting on the last, which
    // is the last PNG frame.
    const Playback playback = Play(ReadFile(out_ / "landing.webp"));
    ASSERT_TRUE(playback.decoded);
    EXPECT_EQ(playback.width, layout.width);
    EXPECT_EQ(playback.height, layout.height);
    EXPECT_EQ(playback.frames, frames);
    // Timestamps are the ends of the frames, so strictly rising values mean that no frame has zero
    // length.
    for (size_t i = 1; i < playback.timestamps.size(); ++i) EXPECT_GT(playback.timestamps[i], playback.timestamps[i - 1]);
    if (playback.timestamps.size() >= 2) {
        const size_t n = playback.timestamps.size();
        // The difference of the last two ends is how long the last frame stays; hold is in
        // seconds, timestamps in milliseconds.
        EXPECT_GE(playback.timestamps[n - 1] - playback.timestamps[n - 2], options_.hold * 1000);
    }
    const double to_last =
        MeanDifference(playback.last, (out_ / "frames" / sim::FrameRecorder::FrameName(frames - 1)).string());
    const double to_first =
        MeanDifference(playback.last, (out_ / "frames" / sim::FrameRecorder::FrameName(0)).string());
    // Exactly zero is possible because the animation is lossless. The difference to the first
    // frame shows that the comparison can tell frames apart.
    EXPECT_EQ(to_last, 0);
    EXPECT_GT(to_first, 1);
    cairo_surface_t* plot = cairo_image_surface_create_from_png((out_ / "plot.png").string().c_str());
    EXPECT_EQ(cairo_surface_status(plot), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(plot);
}

TEST_F(DemoTest, LandsOnATypedTargetFromAGivenStart)
{
    // With the target given, the pilot's way skips the memory page, as the list of pages below
    // confirms.
    options_.target_given = true;
    options_.target_lon = 23.4731;
    options_.target_lat = 0.6875;
    options_.start_given = true;
    options_.start_lon = 23.47;
    options_.start_lat = 0.70;
    options_.start_altitude = 250;
    // Without kept frames no first PNG may remain, yet the animation must still hold more than two
    // frames.
    options_.keep_frames = false;
    // Lossy frames no longer equal their source pixels, so this test compares no pictures.
    options_.animation_lossless = false;
    options_.animation_quality = 20;
    options_.body = "Mars";
    ASSERT_TRUE(Run()) << error_;
    EXPECT_TRUE(summary_.host_errors.empty());
    EXPECT_EQ(summary_.pages, (std::vector<std::string>{"welcome", "landing"}));
    EXPECT_NEAR(summary_.target_lon, 23.4731, 1e-9);
    EXPECT_NEAR(summary_.target_lat, 0.6875, 1e-9);
    EXPECT_TRUE(summary_.touchdown.landed);
    EXPECT_LT(summary_.touchdown.distance, 1.5);
    // Mars pulls 2.3 times as hard as the Moon: the fall from where the
    // engines stop must not add more there.
    EXPECT_LE(std::fabs(summary_.touchdown.vertical_speed), 0.5);
    EXPECT_TRUE(summary_.on_target_last);
    EXPECT_FALSE(fs::exists(out_ / "frames" / sim::FrameRecorder::FrameName(0)));
    EXPECT_GT(Play(ReadFile(out_ / "landing.webp")).frames, 2);
}

// A start the autoland refuses ends the demo where it is, the refusal in
// the summary: nothing else flies the vessel.
TEST_F(DemoTest, AutolandRefusalEndsTheFlight)
{
    options_.start_distance = 40000;
    options_.keep_frames = false;
    // A refusal by the autoland is an outcome of the flight, not an error: Run still succeeds and
    // the reason stands in the summary.
    ASSERT_TRUE(Run()) << error_;
    EXPECT_EQ(summary_.autoland_engaged, "OFF");
    EXPECT_EQ(summary_.autoland_reason, "Target beyond reach");
    EXPECT_FALSE(summary_.touchdown.landed);
    // The touchdown record also describes a flight that ends without landing; here its time is the
    // moment the demo gave up, about 3 s in.
    EXPECT_NEAR(summary_.touchdown.time, 3, 0.05);
    EXPECT_EQ(summary_.propellant_used, 0);
    EXPECT_NE(sim::flight::FormatSummary(summary_).find("\nautoland: OFF when engaged, OFF at the end: Target beyond reach\n"),
              std::string::npos);
}

TEST_F(DemoTest, RefusesWhatItCannotFly)
{
    struct Case {
        const char* what;
        std::function<void(sim::flight::DemoOptions&)> change;
    };
    const Case cases[] = {
        {"a display too small to lay out", [](sim::flight::DemoOptions& o) { o.size = 10; }},
        {"no frame interval", [](sim::flight::DemoOptions& o) { o.interval = 0; }},
        {"the Sun", [](sim::flight::DemoOptions& o) { o.body = "Sun"; }},
        {"no body", [](sim::flight::DemoOptions& o) { o.body = "Pluto"; }},
        {"a target off the globe", [](sim::flight::DemoOptions& o) {
             // One degree past the pole, with the flag that marks the target as given.
             o.target_given = true;
             o.target_lat = 91;
         }},
        {"a start under the ground", [](sim::flight::DemoOptions& o) { o.start_altitude = -5; }},
    };
    // Each case starts again from these working options, so its single change is what causes the
    // refusal.
    const sim::flight::DemoOptions good = options_;
    for (const Case& c : cases) {
        options_ = good;
        c.change(options_);
        EXPECT_FALSE(Run()) << c.what;
        EXPECT_FALSE(error_.empty()) << c.what;
        // The refusal must come before the host is started, which also leaves it fresh for the
        // next case.
        EXPECT_FALSE(host_.Started()) << c.what;
    }
}

}  // namespace
