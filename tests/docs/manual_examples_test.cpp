// The manual's tables of typed entries, checked against the module: every
// example is typed into a display's input box exactly as the manual writes
// it, and the display must then show what the manual says it shows, or the
// entry must be refused and change nothing.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/display/recording_surface.h"
#include "tests/support/module_host.h"

namespace {

struct Example {
    int line = 0;  // in the manual
    std::string typed;
    bool refused = false;
    std::string shown;  // what the page shows when accepted
};

// The rows of the table that follows "<!-- MARKER -->" in the manual, up to
// "<!-- end of examples -->". A row is | `typed` | `shown` or refused | why |.
std::vector<Example> ManualExamples(const std::string& marker)
{
    std::ifstream manual(TARVIK_SOURCE_DIR "/docs/manual.md");
    EXPECT_TRUE(manual) << "docs/manual.md cannot be read";
    std::vector<Example> examples;
    std::string text;
    bool inside = false;
    for (int number = 1; std::getline(manual, text); ++number) {
        if (text == "<!-- " + marker + " -->") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (text == "<!-- end of examples -->") break;
        if (text.compare(0, 3, "| `") != 0) continue;
        Example example;
        example.line = number;
        const size_t typed_end = text.find("` |", 3);
        if (typed_end == std::string::npos) {
            ADD_FAILURE() << "docs/manual.md:" << number << ": no typed text in " << text;
            continue;
        }
        example.typed = text.substr(3, typed_end - 3);
        const std::string rest = text.substr(typed_end + 3);
        if (rest.compare(0, 9, " refused ") == 0) {
            example.refused = true;
        } else if (rest.compare(0, 2, " `") == 0 && rest.find('`', 2) != std::string::npos) {
            example.shown = rest.substr(2, rest.find('`', 2) - 2);
        } else {
            ADD_FAILURE() << "docs/manual.md:" << number << ": the result is neither `shown` nor refused: " << text;
            continue;
        }
        examples.push_back(example);
    }
    EXPECT_TRUE(inside) << "docs/manual.md has no <!-- " << marker << " -->";
    return examples;
}

// The manual writes the display's degree byte 0xB0 as UTF-8.
std::string AsManualWritesIt(const std::string& bytes)
{
    std::string text;
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) == 0xB0) {
            text += "\xC2\xB0";
        } else {
            text += byte;
        }
    }
    return text;
}

// Where the craft stands in the manual's examples: 33.440W 41.120N, Moon.
const char* const CraftState = "body=Moon lon=-33.44 lat=41.12 alt=100";

class ManualExamplesTest : public testing_support::ModuleHost {
protected:
    RecordingSurface Draw(sim::Display* display)
    {
        RecordingSurface surface;
        EXPECT_TRUE(host.Draw(*display, surface));
        return surface;
    }
    bool Type(sim::Display* display, DWORD key, const std::string& text)
    {
        EXPECT_TRUE(host.PressKey(*display, key));
        bool accepted = false;
        EXPECT_TRUE(host.ConfirmInput(text, accepted)) << "no input box for \"" << text << "\"";
        return accepted;
    }
    // The memory page's line of slot 1: the first text after "Back to Tarvik".
    std::string SlotOneLine(sim::Display* display)
    {
        const std::vector<SurfaceOp> texts = Draw(display).Texts();
        for (size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text == "Back to Tarvik") return AsManualWritesIt(texts[i + 1].text);
        }
        ADD_FAILURE() << "the memory page is not shown";
        return "";
    }
};

TEST_F(ManualExamplesTest, TargetEntriesShowWhatTheManualSays)
{
    Start();
    const std::vector<Example> examples = ManualExamples("target entry examples");
    ASSERT_FALSE(examples.empty());
    int craft = 0;
    for (const Example& example : examples) {
        SCOPED_TRACE("docs/manual.md:" + std::to_string(example.line) + ": \"" + example.typed + "\"");
        // A craft of its own for each example, so that no target carries over.
        sim::Display* display = Open(512, 512, Vessel("Craft" + std::to_string(++craft), CraftState));
        const bool accepted = Type(display, OAPI_KEY_T, example.typed);
        EXPECT_EQ(accepted, !example.refused);
        const RecordingSurface page = Draw(display);
        if (example.refused) {
            EXPECT_TRUE(page.HasText("Welcome to Tarvik MFD")) << "a refused entry gave the craft a target";
        } else {
            const SurfaceOp* target = page.FindText("Target: ");
            if (target == nullptr) {
                ADD_FAILURE() << "no target line";
            } else {
                EXPECT_EQ(AsManualWritesIt(target->text), "Target: " + example.shown);
            }
        }
    }
}

TEST_F(ManualExamplesTest, MemoryEntriesShowWhatTheManualSays)
{
    Start();
    const std::vector<Example> examples = ManualExamples("memory entry examples");
    ASSERT_FALSE(examples.empty());
    sim::Display* display = Open(512, 512, Vessel("Craft", CraftState));
    ASSERT_TRUE(host.PressKey(*display, OAPI_KEY_M));
    for (const Example& example : examples) {
        SCOPED_TRACE("docs/manual.md:" + std::to_string(example.line) + ": \"" + example.typed + "\"");
        const std::string before = SlotOneLine(display);
        const bool accepted = Type(display, OAPI_KEY_1, example.typed);
        EXPECT_EQ(accepted, !example.refused);
        const std::string after = SlotOneLine(display);
        if (example.refused) {
            EXPECT_EQ(after, before) << "a refused entry changed slot 1";
        } else {
            EXPECT_EQ(after, example.shown);
        }
    }
}

}  // namespace
