// The host's configuration files: the item reader's 255-byte bound, item
// lines, and files written beside the old one and renamed over it only
// when every write succeeded.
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
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Get(const std::string& name)
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes two items anew, as the module's settings writer does.
    void WriteTwoItems()
    {
        FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
        ASSERT_NE(file, nullptr);
        oapiWriteItem_bool(file, HostText("Flag"), true);
        oapiWriteItem_string(file, HostText("NAME"), HostText("new value"));
        // Until the close the old file is still there to read.
        EXPECT_EQ(Get("MFD/T.cfg"), "NAME = old\n");
        oapiCloseFile(file, FILE_OUT);
    }
};

TEST_F(ConfigFiles, TheItemReaderHandsOutAtMost255BytesAndATerminator)
{
    const std::string long_value(300, 'v');
    Put("MFD/T.cfg", "EXACT = " + std::string(255, 'e') + "\nLONG = " + long_value + "\n");
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    ASSERT_NE(file, nullptr);

    char buffer[400];
    memset(buffer, 'X', sizeof buffer);
    ASSERT_TRUE(oapiReadItem_string(file, HostText("LONG"), buffer));
    EXPECT_EQ(strlen(buffer), 255u);
    EXPECT_EQ(buffer[256], 'X') << "wrote beyond the terminator";

    memset(buffer, 'X', sizeof buffer);
    ASSERT_TRUE(oapiReadItem_string(file, HostText("EXACT"), buffer));
    EXPECT_EQ(std::string(buffer), std::string(255, 'e'));
    EXPECT_EQ(buffer[256], 'X');
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ConfigFiles, ItemsAreKeyEqualsValueLinesAndBooleansTrueOrFalse)
{
    Put("MFD/T.cfg", "  A =  spaced value \r\nB=1|2\nno item here\nFLAG = TRUE\nOFF = FALSE\nBAD = yes\nA = second\n");
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    ASSERT_NE(file, nullptr);
    char value[256] = {};
    ASSERT_TRUE(oapiReadItem_string(file, HostText("A"), value));
    EXPECT_STREQ(value, "spaced value");  // the first item of a key counts
    ASSERT_TRUE(oapiReadItem_string(file, HostText("B"), value));
    EXPECT_STREQ(value, "1|2");
    EXPECT_FALSE(oapiReadItem_string(file, HostText("no item here"), value));
    EXPECT_FALSE(oapiReadItem_string(file, HostText("MISSING"), value));
    bool flag = false;
    EXPECT_TRUE(oapiReadItem_bool(file, HostText("FLAG"), flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(oapiReadItem_bool(file, HostText("OFF"), flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_FALSE(oapiReadItem_bool(file, HostText("BAD"), flag));
    EXPECT_TRUE(flag) << "a value that is no boolean changed the result";
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
}

TEST_F(ConfigFiles, AWriteThatFailsLeavesTheOldFileAsItWas)
{
    Put("MFD/T.cfg", "NAME = old\n");
    host.FailWrite(12);  // "Flag = TRUE\n" fits, the next item does not
    WriteTwoItems();
    EXPECT_EQ(Get("MFD/T.cfg"), "NAME = old\n");
    for (const auto& entry : fs::directory_iterator(fs::path(PathOf("MFD/T.cfg")).parent_path())) {
        EXPECT_EQ(entry.path().filename(), "T.cfg") << "left behind: " << entry.path();
    }

    host.FailOff();
    WriteTwoItems();
    EXPECT_EQ(Get("MFD/T.cfg"), "Flag = TRUE\nNAME = new value\n");
}

TEST_F(ConfigFiles, WritingCreatesMissingFoldersAndReadingAMissingFileFails)
{
    EXPECT_EQ(oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG), nullptr);
    // The host's other reading mode gives a handle even then; nothing reads from it.
    FILEHANDLE missing = oapiOpenFile("MFD\\T.cfg", FILE_IN, CONFIG);
    ASSERT_NE(missing, nullptr);
    char value[512] = "unchanged";
    EXPECT_FALSE(oapiReadItem_string(missing, HostText("NAME"), value));
    EXPECT_STREQ(value, "unchanged");
    oapiCloseFile(missing, FILE_IN);
    FILEHANDLE file = oapiOpenFile("A\\B\\C.cfg", FILE_OUT, CONFIG);
    ASSERT_NE(file, nullptr);
    oapiWriteItem_string(file, HostText("K"), HostText("v"));
    oapiCloseFile(file, FILE_OUT);
    EXPECT_EQ(Get("A/B/C.cfg"), "K = v\n");
    // Nothing outside the configuration folder.
    EXPECT_EQ(oapiOpenFile("..\\escape.cfg", FILE_OUT, CONFIG), nullptr);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ConfigFiles, AnOpenFaultHitsOnlyItsNameAndMode)
{
    Put("MFD/T.cfg", "NAME = old\n");
    host.FailOpen("MFD\\T.cfg", FILE_IN_ZEROONFAIL);
    EXPECT_EQ(oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG), nullptr);
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
    EXPECT_NE(file, nullptr);
    oapiCloseFile(file, FILE_OUT);
    host.FailOff();
    file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    EXPECT_NE(file, nullptr);
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
}

TEST_F(ConfigFiles, MisuseOfAFileHandleIsReportedAsAFault)
{
    Put("MFD/T.cfg", "NAME = old\n");
    FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
    ASSERT_NE(file, nullptr);
    oapiWriteItem_string(file, HostText("K"), HostText("v"));
    EXPECT_TRUE(host.Failed());
    host.ClearFailed();
    oapiCloseFile(file, FILE_OUT);  // closed with another mode than opened
    EXPECT_TRUE(host.Failed());
    host.ClearFailed();
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);  // twice
    EXPECT_TRUE(host.Failed());
    EXPECT_NE(output.str().find("error: oapiCloseFile of file1, already closed"), std::string::npos) << output.str();
}

}  // namespace
