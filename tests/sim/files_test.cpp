// The host's configuration files: the item reader's rules, item lines, and
// files written beside the old one and renamed over it only when every
// write succeeded.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/host_fixture.h"
#include "sim/sim.h"

namespace {

namespace fs = std::filesystem;

// Put and Get work on the files with plain streams, past the host, so its reader is tested against
// known bytes and its writer by the bytes it left. The tests name files with backslashes to the
// host and with slashes to these helpers; both lead to the same file.
class ConfigFiles : public testing_support::HostFixture {
protected:
    std::string PathOf(const std::string& name)
    {
        std::string path;
        EXPECT_TRUE(host.ConfigPath(name, path));
        return path;
    }
    void Put(const std::string& name, const std::string& content)
    {
        const std::string path = PathOf(name);
        // A stream doesn't create folders, so opening the file would fail without this.
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the content is complete on
        // disk when Put returns. Binary mode keeps CR LF and control characters as given.
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Get(const std::string& name)
    {
        // A file that can't be opened yields an empty string, not a failure.
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes two items anew, as the module's settings writer does.
    void WriteTwoItems()
    {
        // The check before the close expects "NAME = old", so the caller must have put that line
        // in the file first. Since this is a function of its own, the ASSERT below leaves only the
        // helper and not the test.
        FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
        ASSERT_NE(file, nullptr);
        oapiWriteItem_bool(file, HostText("Flag"), true);
        oapiWriteItem_string(file, HostText("NAME"), HostText("new value"));
        // Until the close the old file is still there to read.
        EXPECT_EQ(Get("MFD/T.cfg"), "NAME = old\n");
        // The new content takes the old file's place here, or is dropped if a write failed.
        oapiCloseFile(file, FILE_OUT);
    }
};

TEST_F(ConfigFiles, TheItemReaderCopiesTheWholeValueAndTheLogShowsIt)
{
    // A one-letter key and its = leave 509 bytes of a 511-byte line.
    const std::string longest(509, 'v');
    // 1 + 1 + 509 = 511 bytes, the longest line the reader accepts.
    Put("MFD/T.cfg", "L=" + longest + "\n");
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    ASSERT_NE(file, nullptr);
    host.SetLogging(true);
    char buffer[600];
    // The value fills bytes 0 to 508 and its terminator byte 509, so byte 510 is the first that
    // must still hold X.
    memset(buffer, 'X', sizeof buffer);
    ASSERT_TRUE(oapiReadItem_string(file, HostText("L"), buffer));
    EXPECT_EQ(std::string(buffer), longest);
    EXPECT_EQ(buffer[510], 'X') << "wrote beyond the terminator";
    // The log must show all 509 characters, without shortening them.
    EXPECT_NE(output.str().find("call oapiReadItem_string file1 \"L\" -> true \"" + longest + "\"\n"), std::string::npos)
        << output.str();
    host.SetLogging(false);
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ConfigFiles, ItemsAreReadByTheHostsRules)
{
    // The first line that names the key settles the search: if its value is empty or its = is
    // missing, the later "A = y" isn't tried. The length cases sit on either side of the limit. "B
    // = " and 507 letters make 511 bytes, the CR not counted, and reading goes on; with 508
    // letters the line has 512 bytes and reading ends there, so A isn't found.
    const struct {
        const char* what;
        std::string file, key;
        bool found;
        std::string value;
    } cases[] = {
        {"the first line of a key decides", "A = first\nA = second\n", "A", true, "first"},
        {"a key in any case", "name = v\n", "NAME", true, "v"},
        {"blanks and tabs at both ends dropped", " \tA \t=\t spaced value \t\n", "A", true, "spaced value"},
        {"only blanks and tabs trimmed", "A = \x0Bv\x0B\n", "A", true, "\x0Bv\x0B"},
        {"the text after the first =", "A = 1=2\n", "A", true, "1=2"},
        {"a comment dropped", "A = Base;1\n", "A", true, "Base"},
        {"a comment line", ";A = x\nA = y\n", "A", true, "y"},
        {"an empty value is not found", "A = ;x\nA = y\n", "A", false, ""},
        {"a line without = that names the key", "A\nA = y\n", "A", false, ""},
        {"END_PARSE in any case", "End_Parse\nA = y\n", "A", false, ""},
        {"CR LF", "B = 1\r\nA = y\r\n", "A", true, "y"},
        {"a line of 511 bytes and its CR", "B = " + std::string(507, 'v') + "\r\nA = y\n", "A", true, "y"},
        {"a line of 512 bytes", "B = " + std::string(508, 'v') + "\nA = y\n", "A", false, ""},
        {"the last line without a line feed", "A = y", "A", true, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("MFD/T.cfg", c.file);
        FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
        ASSERT_NE(file, nullptr);
        // Shows that the reader leaves the caller's buffer alone when it finds nothing, so a
        // default placed there survives.
        char value[600] = "untouched";
        EXPECT_EQ(oapiReadItem_string(file, HostText(c.key.c_str()), value), c.found);
        EXPECT_EQ(std::string(value), c.found ? c.value : "untouched");
        oapiCloseFile(file, FILE_IN_ZEROONFAIL);
    }
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ConfigFiles, BooleansAreReadByTheirFirstLetters)
{
    // TRUE or FALSE must stand complete at the start, in any case, and what follows is ignored:
    // "trueish" is true but "tru" is no boolean. As flag starts out true, the found column is what
    // separates a value read as true from one left alone.
    const struct {
        const char* value;
        bool found, result;
    } cases[] = {{"TRUE", true, true},     {"True", true, true}, {"trueish", true, true}, {"FALSE", true, false},
                 {"falsely", true, false}, {"tru", false, true}, {"yes", false, true},    {"1", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Put("MFD/T.cfg", std::string("FLAG = ") + c.value + "\n");
        FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
        ASSERT_NE(file, nullptr);
        bool flag = true;  // a value that is no boolean leaves it alone
        EXPECT_EQ(oapiReadItem_bool(file, HostText("flag"), flag), c.found);
        EXPECT_EQ(flag, c.result);
        oapiCloseFile(file, FILE_IN_ZEROONFAIL);
    }
}

TEST_F(ConfigFiles, AWriteThatFailsLeavesTheOldFileAsItWas)
{
    Put("MFD/T.cfg", "NAME = old\n");
    // "Flag = TRUE" and its line feed are exactly 12 bytes, so the first item uses up the
    // allowance and the second fails. One failed item must be enough to discard the whole new
    // file.
    host.FailWrite(12);  // "Flag = TRUE\n" fits, the next item does not
    WriteTwoItems();
    EXPECT_EQ(Get("MFD/T.cfg"), "NAME = old\n");
    // The unfinished new file must be gone too, so T.cfg is the only entry allowed in the folder.
    for (const auto& entry : fs::directory_iterator(fs::path(PathOf("MFD/T.cfg")).parent_path())) {
        EXPECT_EQ(entry.path().filename(), "T.cfg") << "left behind: " << entry.path();
    }

    host.FailOff();
    WriteTwoItems();
    // The old line is replaced, not merged: the file holds only the items written since it was
    // opened.
    EXPECT_EQ(Get("MFD/T.cfg"), "Flag = TRUE\nNAME = new value\n");
}

TEST_F(ConfigFiles, WritingAlwaysGivesAHandleAndReadingAMissingFileDoesNot)
{
    // No file has been put there yet, and in this mode the null handle is how a caller learns
    // that.
    EXPECT_EQ(oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG), nullptr);
    // The host's other reading mode gives a handle even then; nothing reads from it.
    FILEHANDLE missing = oapiOpenFile("MFD\\T.cfg", FILE_IN, CONFIG);
    ASSERT_NE(missing, nullptr);
    char value[512] = "unchanged";
    EXPECT_FALSE(oapiReadItem_string(missing, HostText("NAME"), value));
    EXPECT_STREQ(value, "unchanged");
    oapiCloseFile(missing, FILE_IN);
    // Neither folder exists beforehand, so opening for writing has to create both A and B.
    FILEHANDLE file = oapiOpenFile("A\\B\\C.cfg", FILE_OUT, CONFIG);
    ASSERT_NE(file, nullptr);
    oapiWriteItem_string(file, HostText("K"), HostText("v"));
    oapiCloseFile(file, FILE_OUT);
    EXPECT_EQ(Get("A/B/C.cfg"), "K = v\n");
    // Nothing outside the configuration folder: writing there, as writing
    // any file that cannot be made, gives a handle whose writes go nowhere.
    EXPECT_EQ(oapiOpenFile("..\\escape.cfg", FILE_IN_ZEROONFAIL, CONFIG), nullptr);
    file = oapiOpenFile("..\\escape.cfg", FILE_OUT, CONFIG);
    ASSERT_NE(file, nullptr);
    oapiWriteItem_string(file, HostText("K"), HostText("v"));
    oapiCloseFile(file, FILE_OUT);
    // The name would lead one level above the configuration folder, so that is where a stray file
    // would show up.
    EXPECT_FALSE(fs::exists(fs::path(host.ConfigFolder()).parent_path() / "escape.cfg"));
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ConfigFiles, AnOpenFaultHitsOnlyItsNameAndMode)
{
    Put("MFD/T.cfg", "NAME = old\n");
    // The fault is tied to both name and mode: the same file still opens for writing below.
    host.FailOpen("MFD\\T.cfg", FILE_IN_ZEROONFAIL);
    EXPECT_EQ(oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG), nullptr);
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
    EXPECT_NE(file, nullptr);
    oapiCloseFile(file, FILE_OUT);
    host.FailOff();
    // With the fault off, the same call that gave null now gives a handle.
    file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    EXPECT_NE(file, nullptr);
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
}

TEST_F(ConfigFiles, MisuseOfAFileHandleIsReportedAsAFault)
{
    Put("MFD/T.cfg", "NAME = old\n");
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    ASSERT_NE(file, nullptr);
    // The handle was opened for reading, so writing to it is the first misuse. The flag is cleared
    // after each check, so that the next one can't pass on an earlier fault.
    oapiWriteItem_string(file, HostText("K"), HostText("v"));
    EXPECT_TRUE(host.Failed());
    host.ClearFailed();
    // The wrong mode is reported, yet the handle is closed all the same, which is why the next
    // call, though its mode is right, is told that file1 is already closed.
    oapiCloseFile(file, FILE_OUT);  // closed with another mode than opened
    EXPECT_TRUE(host.Failed());
    host.ClearFailed();
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);  // twice
    EXPECT_TRUE(host.Failed());
    EXPECT_NE(output.str().find("error: oapiCloseFile of file1, already closed"), std::string::npos) << output.str();
}

}  // namespace
