// docs/addon-api.md quotes the add-on example and the headers it builds on,
// and shows the example's output: each quote must still be there, word for
// word, and the output must be the one the example's test expects.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened fails the test but does not end it: the function then returns an
// empty string, in which no quoted line can be found. Binary mode keeps line endings as they are
// on disk, so the comparisons are byte for byte.
std::string ReadSource(const std::string& name)
{
    std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name << " cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newlines are dropped, and a final newline adds no empty line: "a\nb\n" gives two entries.
// Callers put "\n" back when they join lines again.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

struct Quote {
    int line = 0;
    std::string text;
};

// The ```cpp blocks of the document.
std::vector<Quote> CodeQuotes(const std::vector<std::string>& document)
{
    std::vector<Quote> quotes;
    for (size_t i = 0; i < document.size(); ++i) {
        if (document[i] != "```cpp") continue;
        Quote quote;
        quote.line = static_cast<int>(i) + 2;
        // This advances the outer loop's index too, leaving it on the closing fence, so that fence
        // is not examined as an opening one. An unclosed block runs to the end of the document.
        for (++i; i < document.size() && document[i] != "```"; ++i) quote.text += document[i] + "\n";
        quotes.push_back(quote);
    }
    return quotes;
}

TEST(AddonApiDocument, QuotesTheExampleAndTheHeadersWordForWord)
{
    const std::vector<Quote> quotes = CodeQuotes(Lines(ReadSource("docs/addon-api.md")));
    // With no quotes the loop below would pass without checking anything.
    ASSERT_FALSE(quotes.empty());
    const std::string sources[] = {ReadSource("docs/examples/addon_example.cpp"), ReadSource("module/tarvik_access.h"),
                                   ReadSource("host/host_api.h")};
    for (const Quote& quote : quotes) {
        bool found = false;
        for (const std::string& source : sources) found = found || source.find(quote.text) != std::string::npos;
        EXPECT_TRUE(found) << "docs/addon-api.md:" << quote.line
                           << ": this quote is in none of addon_example.cpp, tarvik_access.h, host_api.h:\n"
                           << quote.text;
    }
}

TEST(AddonApiDocument, ShowsTheExamplesExpectedOutput)
{
    const std::vector<std::string> document = Lines(ReadSource("docs/addon-api.md"));
    std::string shown;
    for (size_t i = 0; i < document.size(); ++i) {
        if (document[i] != "It prints:") continue;
        // The output begins two lines below the marker. The first line without four leading spaces
        // ends it, even an empty one.
        for (i += 2; i < document.size() && document[i].compare(0, 4, "    ") == 0; ++i) {
            shown += document[i].substr(4) + "\n";
        }
        break;
    }
    ASSERT_FALSE(shown.empty()) << "docs/addon-api.md shows no output after \"It prints:\"";
    EXPECT_EQ(shown, ReadSource("docs/examples/addon_example.out"));
}

}  // namespace
