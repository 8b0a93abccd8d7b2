// The INI file of the Brano XP embedded build: the keys as written, a save
// that survives a restart and loads at start-up, files that do not fit, and
// a failed save that keeps the old file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/win32/paths.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/movra_texts.h"
#include "utilities/motion/tests/movra_rig.h"

namespace movratest {
namespace {

// Read in binary, so the \r\n line ends stay as they are and the text can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string file_text(const std::string& controller_path) {
    DWORD error = 0;
    const auto host = platform::host_path(controller_path, error);
    std::ifstream in(*host, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Values away from the defaults, so that a key lost on the way shows. Filter mode 31 is binary
// 11111 and has to agree with the five flags set to 1.
AxisConfig edited_config() {
    AxisConfig c;
    c.pulseMode = 4, c.encMode = 1, c.lmtLevel = 1, c.nrHomeLevel = 1;
    c.slimitEnable = 1, c.slimitSrc = 1, c.slimitPlus = 5000, c.slimitMinus = -5000;
    c.inpEnable = 1, c.in3Enable = 1, c.almLevel = 1;
    c.filterMode = 31, c.delayTime = 3;
    for (auto& f : c.filterInputs) f = 1;
    return c;
}

TEST(ConfigIni, ADefaultPathBeyondThePathLimitIsNone) {
    // The suffix has 26 characters and MAX_PATH is 260, so the longest directory has 233. The full
    // path is then 259 characters and its final null takes the last place; one more letter must
    // give no path at all.
    const std::string longest(MAX_PATH - 1 - std::string_view("\\system32\\TAVRO_Config.ini").size(), 'w');
    EXPECT_EQ(ini_path_below(longest.c_str()), longest + "\\system32\\TAVRO_Config.ini");
    EXPECT_EQ(ini_path_below((longest + "w").c_str()), std::nullopt);
    EXPECT_EQ(ini_path_below(std::string(400, 'w').c_str()), std::nullopt);
}

TEST(ConfigIni, SaveWritesOneSectionPerCardAndTheKeysInOrder) {
    MovraRig rig(kXp, rig_with_cards(kXp.kind, {2}));
    ParamStore store(rig.api, rig.open_cards());
    AxisConfig y;
    // Starts from the stored configuration instead of an empty one, so the fields not touched here
    // keep their defaults, such as the encoder mode 3 expected below.
    store.GetAxisConfig(2, 2, y);
    y.slimitEnable = 1, y.slimitSrc = 1, y.slimitPlus = 5000, y.slimitMinus = -5000;
    y.in3Enable = 1, y.filterMode = 31, y.delayTime = 3;
    store.SetAxisConfig(2, 2, y);

    Notices notices;
    const std::string path = *default_ini_path();
    EXPECT_EQ(path, "C:\\WINDOWS\\system32\\TAVRO_Config.ini");
    SaveConfigIni(store, path.c_str(), notices.sink());
    EXPECT_TRUE(notices.texts.empty());
    // The three SLIMIT keys appear for Y and not for X, whose limit is off; no key records the
    // enable itself. Key names, order, line ends and the closing blank lines are all compared, so
    // a change to any of them fails here.
    EXPECT_EQ(file_text(path),
              "[CardNo:2]\r\n"
              "X-PULSE_MODE=0\r\nX-ENC_MODE=3\r\nX-LMT_LEVEL=0\r\nX-HOME_LEVEL=0\r\nX-NRHOME_LEVEL=0\r\n"
              "X-INDEX_LEVEL=0\r\nX-INP_EN=0\r\nX-INP_LEVEL=0\r\nX-IN3_EN=0\r\nX-IN3_LEVEL=0\r\nX-ALM_EN=0\r\n"
              "X-ALM_LEVE=0\r\nX-FILTER_MODE=0\r\nX-DELAY_TIME=0\r\n"
              "Y-PULSE_MODE=0\r\nY-ENC_MODE=3\r\nY-LMT_LEVEL=0\r\nY-HOME_LEVEL=0\r\nY-NRHOME_LEVEL=0\r\n"
              "Y-INDEX_LEVEL=0\r\nY-SLIMIT_SRC=1\r\nY-SLIMIT_PLUS=5000\r\nY-SLIMIT_MINUS=-5000\r\nY-INP_EN=0\r\n"
              "Y-INP_LEVEL=0\r\nY-IN3_EN=1\r\nY-IN3_LEVEL=0\r\nY-ALM_EN=0\r\nY-ALM_LEVE=0\r\nY-FILTER_MODE=31\r\n"
              "Y-DELAY_TIME=3\r\n\r\n\r\n");
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES) << "no temporary file is left";
}

TEST(ConfigIni, ASavedFileLoadsAtTheNextStartAndProgramsEveryAxis) {
    MovraRig rig(kXp);
    {
        // This store ends with the block, before the restart, so the later one has to get its
        // values from the file.
        ParamStore store(rig.api, rig.open_cards());
        store.SetAxisConfig(2, 1, edited_config());
        Notices notices;
        SaveConfigIni(store, default_ini_path()->c_str(), notices.sink());
        ASSERT_TRUE(notices.texts.empty());
    }
    rig.restart();
    ParamStore store(rig.api, rig.open_cards());
    AxisConfig held;
    store.GetAxisConfig(1, 2, held);
    held.slimitPlus = 1234;  // the file's limit is off for this axis: the value stays
    held.servoOn = 1;
    store.SetAxisConfig(1, 2, held);
    // Drops the requests caused by setting up the held values; the 36 counted below then belong to
    // the load.
    rig.recorder().clear();

    Notices notices;
    LoadStartupConfigIni(store, notices.sink());
    EXPECT_TRUE(notices.texts.empty());
    AxisConfig loaded;
    store.GetAxisConfig(2, 1, loaded);
    AxisConfig expected = edited_config();
    expected.applied = 1;
    EXPECT_EQ(loaded, expected);
    store.GetAxisConfig(1, 2, loaded);
    // The file has no limit keys for this axis. The load reads that as a limit switched off and
    // leaves the stored numbers alone.
    EXPECT_EQ(loaded.slimitEnable, 0);
    EXPECT_EQ(loaded.slimitPlus, 1234);
    EXPECT_EQ(loaded.servoOn, 1) << "the servo state is not in the file";

    const auto sent = rig.recorder().sent();
    ASSERT_EQ(sent.size(), 36u) << "nine settings for each of four axes";
    // w[1] names the axis, 1 for X and 2 for Y. Requests 0 to 8 go to X, 9 to 17 to Y, and 18 to
    // 35 repeat this for the second card, so an axis is finished before the next begins.
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].in.w[1], i / 9 % 2 + 1u) << i;
    // 0x5F00 is 0x1F00, the five filter bits of mode 31 moved up by eight, plus the delay code
    // 0x4000.
    EXPECT_EQ(rig.chip(2).registers(hw::kAxisX).wr3 & 0xFF00, 0x5F00) << "filter of all five groups, delay code 0x4000";
}

// One change to a good file, and whether the file then still loads.
struct IniEdit {
    const char* section;
    // Together with a null value, a null key removes the whole section, as
    // WritePrivateProfileStringA defines it.
    const char* key;
    const char* value;  // null deletes the key (or the section, with a null key)
    // False stands for more than a notice: no request may be sent and nothing may be stored.
    bool loads;
};

// The refused numbers lie outside their field: 257 for a byte, -1, 65536 for 16 bits, 2147483648
// for a signed 32 bit value. The extremes 65535 and -2147483648 still load. A pulse mode that is
// missing or empty refuses the file, while a missing alarm level does not. Slot 5 has no card, so
// its 999 does not matter.
const IniEdit kIniEdits[] = {
    {"CardNo:2", "Y-PULSE_MODE", nullptr, false},
    {"CardNo:1", nullptr, nullptr, false},
    {"CardNo:1", "X-LMT_LEVEL", "257", false},
    {"CardNo:1", "X-HOME_LEVEL", "-1", false},
    {"CardNo:2", "Y-FILTER_MODE", "65536", false},
    {"CardNo:2", "X-SLIMIT_PLUS", "2147483648", false},
    {"CardNo:1", "X-ENC_MODE", "123456789012345678901234567890123456789012345678901234567890123456789", false},
    {"CardNo:1", "X-PULSE_MODE", "", false},
    {"CardNo:2", "X-ALM_LEVE", nullptr, true},
    {"CardNo:2", "X-SLIMIT_PLUS", "-2147483648", true},
    {"CardNo:1", "Y-DELAY_TIME", "65535", true},
    {"CardNo:5", "X-PULSE_MODE", "999", true},
};

TEST(ConfigIni, AFileThatDoesNotFitEveryCardLoadsNothing) {
    MovraRig rig(kXp);
    const int count = rig.open_cards();
    const std::string path = "C:\\cards.ini";
    for (const auto& edit : kIniEdits) {
        SCOPED_TRACE(testing::Message() << edit.section << " " << (edit.key ? edit.key : "(section)") << " = "
                                        << (edit.value ? edit.value : "(deleted)"));
        {
            // The file is saved again for each case, so the edits do not add up. Slot 2 X has its
            // limit on, which puts the SLIMIT keys into the file for the cases that change them.
            ParamStore saved(rig.api, count);
            saved.SetAxisConfig(2, 1, edited_config());
            Notices notices;
            SaveConfigIni(saved, path.c_str(), notices.sink());
        }
        ASSERT_TRUE(WritePrivateProfileStringA(edit.section, edit.key, edit.value, path.c_str()));
        // Separate from the store that was saved, and still at its defaults: pulse mode 0 here
        // against 4 in the file tells a refused load from a good one.
        ParamStore store(rig.api, count);
        rig.recorder().clear();
        Notices notices;
        LoadConfigIni(store, path.c_str(), notices.sink());
        AxisConfig c;
        store.GetAxisConfig(2, 1, c);
        if (edit.loads) {
            EXPECT_TRUE(notices.texts.empty());
            // Nine settings for two axes on two cards: a file that loads programs every axis, not
            // just the edited one.
            EXPECT_EQ(rig.numbers().size(), 36u);
            EXPECT_EQ(c.pulseMode, 4);
            continue;
        }
        EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kNotCompatibleText)});
        EXPECT_TRUE(rig.numbers().empty()) << "nothing is programmed";
        EXPECT_EQ(c.pulseMode, 0) << "nothing is stored";
        EXPECT_EQ(c.applied, 0);
    }
}

TEST(ConfigIni, AMissingKeyLoadsAsZeroAndATextWithoutDigitsToo) {
    MovraRig rig(kXp);
    const int count = rig.open_cards();
    const std::string path = "C:\\cards.ini";
    ParamStore store(rig.api, count);
    store.SetAxisConfig(1, 1, edited_config());
    Notices notices;
    SaveConfigIni(store, path.c_str(), notices.sink());
    // The store being loaded still holds encoder mode 1 and delay 3, so the zeros below can only
    // have come from the load.
    WritePrivateProfileStringA("CardNo:1", "X-ENC_MODE", nullptr, path.c_str());
    WritePrivateProfileStringA("CardNo:1", "X-DELAY_TIME", "two", path.c_str());
    // A leading blank and a trailing letter are passed over: the text counts as 1.
    WritePrivateProfileStringA("CardNo:1", "X-LMT_LEVEL", " 1x", path.c_str());
    LoadConfigIni(store, path.c_str(), notices.sink());
    EXPECT_TRUE(notices.texts.empty());
    AxisConfig c;
    store.GetAxisConfig(1, 1, c);
    EXPECT_EQ(c.encMode, 0);
    EXPECT_EQ(c.delayTime, 0);
    EXPECT_EQ(c.lmtLevel, 1) << "the number at the start of the text, as a decimal conversion reads it";
    EXPECT_EQ(c.pulseMode, 4);
}

TEST(ConfigIni, AFailedSaveKeepsTheOldFileAndSaysSo) {
    MovraRig rig(kXp);
    const int count = rig.open_cards();
    const std::string path = *default_ini_path();
    ParamStore store(rig.api, count);
    Notices notices;
    // The first save is made with unedited settings. The edit before the second one makes the two
    // contents differ, so an unchanged file proves that the old one was kept.
    SaveConfigIni(store, path.c_str(), notices.sink());
    const std::string before = file_text(path);
    ASSERT_FALSE(before.empty());

    // Something that is no file stands where the new file is written.
    ASSERT_TRUE(CreateDirectoryA((path + ".tmp").c_str(), nullptr));
    store.SetAxisConfig(1, 1, edited_config());
    SaveConfigIni(store, path.c_str(), notices.sink());
    // The blocked temporary is reported as a failed access here, where the binary file's save
    // reports a failed creation.
    EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kAccessFailedText)});
    EXPECT_EQ(file_text(path), before);

    notices.texts.clear();
    rig.recorder().clear();
    LoadConfigIni(store, "", notices.sink());
    EXPECT_TRUE(notices.texts.empty());
    EXPECT_TRUE(rig.numbers().empty()) << "an empty path loads nothing";
}

}  // namespace
}  // namespace movratest
