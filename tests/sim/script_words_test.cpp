// Script word splitting, the trace escapes, and the script runner's exit
// status.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim.h"

namespace {

// Checks how script lines are split, how the trace escapes text and formats numbers, and what a
// whole script run returns. One parameterized suite compares the words SplitWords gives with the
// expected ones, and a second feeds it lines it must refuse. The runner's test works on the shared
// host and compares status and output exactly, so it resets the host before and after.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class SplitWordsCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsCases, GivesTheWords)
{
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(sim::SplitWords(GetParam().line, words, error)) << error;
    EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Script, SplitWordsCases,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"  \t ", {}}, SplitCase{"open 256 256 A", {"open", "256", "256", "A"}},
        SplitCase{"  key\tT  ", {"key", "T"}},
        SplitCase{"input \"33.438W 41.125N\"", {"input", "33.438W 41.125N"}},
        SplitCase{"input \"\"", {"input", ""}},
        SplitCase{"input \"a \\\"b\\\" \\\\ c\"", {"input", "a \"b\" \\ c"}},
        SplitCase{"file X \"a\\x0Ab\\xb0\\x00z\"", {"file", "X", std::string("a\nb\xB0\0z", 6)}},
        // Outside quotes a backslash is an ordinary character (folder names).
        SplitCase{"cat MFD\\TarvikMFD.cfg", {"cat", "MFD\\TarvikMFD.cfg"}},
        SplitCase{"input \"x\"\r", {"input", "x"}}));

// The refused lines are an unclosed quote, the unknown escape \q, \x with one hex digit, \x with
// letters that are not hex, a backslash ending the line inside quotes, and text directly after a
// closing quote.
class SplitWordsErrors : public ::testing::TestWithParam<const char*> {};

TEST_P(SplitWordsErrors, AreRefusedWithAReason)
{
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(sim::SplitWords(GetParam(), words, error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Script, SplitWordsErrors,
                         ::testing::Values("input \"open", "input \"a\\qb\"", "input \"\\x4\"", "input \"\\xZZ\"",
                                           "input \"ab\\", "input \"a\"b"));

TEST(TraceEscapes, WriteEveryByteOutsidePrintableAsciiAsUpperCaseHex)
{
    // The length 12 takes in the final zero byte, which a plain C string would lose. Space and ~
    // are the ends of the printable range and stay as they are; 0x1F and 0x7F lie just outside it
    // and are escaped.
    const std::string bytes("A z~\"\\\x1F\x7F\x92\xB0\xFF\0", 12);
    EXPECT_EQ(sim::Escape(bytes.data(), bytes.size()), "A z~\\\"\\\\\\x1F\\x7F\\x92\\xB0\\xFF\\x00");
    EXPECT_EQ(sim::Quote(static_cast<const char*>(nullptr)), "null");
    EXPECT_EQ(sim::FormatColour(0x00BB00), "0x0000BB00");
    EXPECT_EQ(sim::FormatDouble(0.1), "0.1");
    EXPECT_EQ(sim::FormatDouble(-1737400.0), "-1737400");
}

TEST(ScriptRunner, SkipsCommentsAndBlankLinesAndFailsWhenAnyCommandFails)
{
    sim::Host& host = sim::Host::Get();
    host.Reset();
    std::ostringstream out;
    host.SetOutput(&out);

    // SplitWords would refuse the unbalanced quote, so status 0 shows that comments are skipped
    // before the splitting.
    std::istringstream good("# a comment with an unbalanced \" quote\n\n   \nvessel A body=Moon alt=5\nstate A\n");
    EXPECT_EQ(sim::RunScript(host, good), 0);
    EXPECT_EQ(out.str(),
              "state A body=Moon lon=0 lat=0 alt=5 cog=0 ve=0 vu=0 vn=0 heading=0 pitch=0 bank=0 ae=0 au=0 an=0\n");

    // Only the text is cleared. Vessel A lives on in the host, which is why the second script can
    // print its state, still with alt=5 after the refused change.
    out.str("");
    // A failed command does not stop the run.
    std::istringstream bad("vessel A alt=high\nstate A\n");
    EXPECT_EQ(sim::RunScript(host, bad), 1);
    EXPECT_EQ(out.str(),
              "error: alt=high is not a number\n"
              "state A body=Moon lon=0 lat=0 alt=5 cog=0 ve=0 vu=0 vn=0 heading=0 pitch=0 bank=0 ae=0 au=0 an=0\n");
    // The host must let go of the stream before this local variable is destroyed.
    host.SetOutput(nullptr);
    host.Reset();
}

}  // namespace
