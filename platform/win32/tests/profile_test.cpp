// Private-profile files as the motion utility's INI file uses them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/boot/test_controller.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Writes and reads an INI file through the private-profile calls and compares the file's exact
// bytes where layout matters. The calls take the file name each time and no handle, so the file on
// disk is the state that links one step to the next. Passing null for a section, key or value
// changes a call's meaning to listing or deleting.
class Profile : public ::testing::Test {
protected:
    // Reads in binary mode so that CR LF pairs show up unchanged. A missing file gives an empty
    // string.
    std::string file_text() {
        std::ifstream in(controller_->file_root() / "C/WINDOWS/system32/TAVRO_Config.ini", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The size must not exceed the 64 bytes of the local buffer. Every read also checks that the
    // returned length leaves out the terminator.
    std::string get(const char* section, const char* key, const char* fallback = "", DWORD size = 64) {
        char buffer[64];
        const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, size, kFile);
        EXPECT_EQ(n, std::strlen(buffer));
        return buffer;
    }

    static constexpr const char* kFile = "C:\\WINDOWS\\system32\\TAVRO_Config.ini";
    TestController controller_;
};

TEST_F(Profile, WritesSectionsAndKeysInOrderAndReadsThemBack) {
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:2", "X-PULSE_MODE", "1", kFile));
    // The value's own CR LF is written as it stands and followed by the line's CR LF, which leaves
    // a blank line after X-DELAY_TIME=300. Y-PULSE_MODE is later inserted before that blank line.
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:2", "X-DELAY_TIME", "300\r\n", kFile));
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:5", "X-PULSE_MODE", "0", kFile));
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:2", "Y-PULSE_MODE", "2", kFile));
    EXPECT_EQ(file_text(),
              "[CardNo:2]\r\nX-PULSE_MODE=1\r\nX-DELAY_TIME=300\r\nY-PULSE_MODE=2\r\n\r\n"
              "[CardNo:5]\r\nX-PULSE_MODE=0\r\n")
        << "a new key follows the section's last key, before the blank line the CR LF value left";
    EXPECT_EQ(get("cardno:2", "x-delay_time"), "300") << "the line ends at the carriage return";
    EXPECT_EQ(get("CardNo:2", "Y-PULSE_MODE"), "2");
    EXPECT_EQ(get("CardNo:5", "X-PULSE_MODE"), "0");
    EXPECT_EQ(GetPrivateProfileIntA("CardNo:2", "X-DELAY_TIME", -1, kFile), 300u);

    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:2", "X-PULSE_MODE", "3", kFile));
    EXPECT_EQ(get("CardNo:2", "X-PULSE_MODE"), "3") << "an existing key is replaced in place";
}

TEST_F(Profile, MissingGivesTheDefaultWithoutTrailingBlanks) {
    EXPECT_EQ(get("CardNo:1", "X-PULSE_MODE", "none  "), "none") << "no file yet";
    WritePrivateProfileStringA("CardNo:1", "X-ALM_LEVE", "1", kFile);
    EXPECT_EQ(get("CardNo:1", "X-PULSE_MODE"), "");
    // A null default counts as an empty one.
    EXPECT_EQ(get("CardNo:9", "X-ALM_LEVE", nullptr), "");
    EXPECT_EQ(GetPrivateProfileIntA("CardNo:1", "Missing", 7, kFile), 7u);
}

TEST_F(Profile, LongValuesAreCutToTheBuffer) {
    WritePrivateProfileStringA("S", "K", "12345678901234567890123", kFile);
    char buffer[20];
    // Of the 23 characters 19 fit, since the terminator takes the last place; the result is the
    // number copied, not the full length.
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buffer, 20, kFile), 19u);
    EXPECT_STREQ(buffer, "1234567890123456789");
}

TEST_F(Profile, ListsAndDeletions) {
    WritePrivateProfileStringA("A", "k1", "1", kFile);
    WritePrivateProfileStringA("A", "k2", "2", kFile);
    WritePrivateProfileStringA("B", "k3", "3", kFile);
    char buffer[64];
    // A null section lists the section names and a null key lists a section's keys, each name with
    // its own terminator. The result counts those, so "A" and "B" give 4.
    const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(std::string(buffer, n), std::string("A\0B\0", 4));
    const DWORD k = GetPrivateProfileStringA("A", nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(std::string(buffer, k), std::string("k1\0k2\0", 6));

    // A null value deletes the key, and a null key below deletes the whole section with its
    // header.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k1", nullptr, kFile));
    EXPECT_EQ(get("A", "k1", "gone"), "gone");
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, kFile));
    EXPECT_EQ(file_text(), "[B]\r\nk3=3\r\n");
}

TEST_F(Profile, PlainFileNamesLieInTheWindowsDirectory) {
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", "plain.ini"));
    EXPECT_TRUE(std::filesystem::exists(controller_->file_root() / "C/WINDOWS/plain.ini"));
    // A missing directory is not created; the write fails.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "v", "C:\\NoSuchDir\\x.ini"));
}

}  // namespace
}  // namespace tavro::platform
