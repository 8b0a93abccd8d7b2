#include <algorithm>
#include <fstream>
#include <random>
#include <set>

#include "tavro_config_file.h"
#include "rig_library.h"
#include "platform/win32/paths.h"

namespace libtest {
namespace {

using tavro::config::AxisConfigEntry;
using tavro::config::ConfigFile;
using tavro::config::SlotConfigRecord;

// The default rig holds cards in slots 1 and 2.
constexpr BYTE kCardSlots[] = {1, 2};

// Listed in the order the loader applies them. The first test indexes this array by position, so
// the order matters there, while the random test uses it only as a set.
const int kSetterRequests[] = {KORVX_REQ_PULSE_MODE_SET, KORVX_REQ_ENCODER_MODE_SET, KORVX_REQ_LIMIT_SENSOR_SET,
                               KORVX_REQ_HOME_CFG_SET,   KORVX_REQ_SW_LIMIT_SET,     KORVX_REQ_INP_SET,
                               KORVX_REQ_ALARM_SET,      KORVX_REQ_FILTER_SET};

// The values are chosen to leave visible bits in the requests that AppliesEveryFoundCardAxisByAxis
// checks. The near-home and alarm levels stay 0.
AxisConfigEntry sample_axis() {
    AxisConfigEntry e{};
    e.pulseMode = 0;
    e.encMode = 2;
    e.lmtLevel = 1;
    e.homeLevel = 1;
    e.indexLevel = 1;
    e.slimitEnable = 1;
    e.slimitSrc = 1;
    e.slimitPlus = 5000;
    e.slimitMinus = -5000;
    e.inpEnable = 1;
    e.inpLevel = 1;
    e.almEnable = 1;
    e.filterMode = 0x05;
    e.delayTime = 3;
    return e;
}

// The position in the file is the slot number. Slots that are not named keep an all-zero record,
// which means no card is present there.
ConfigFile file_for(std::initializer_list<BYTE> slots) {
    ConfigFile f{};
    for (BYTE s : slots) {
        f[s].cardPresent = 1;
        f[s].axis[0] = sample_axis();
        f[s].axis[1] = sample_axis();
    }
    return f;
}

std::vector<std::uint8_t> bytes_of(const ConfigFile& f) {
    std::vector<std::uint8_t> b;
    // Records are written back to back in slot order with nothing in front, so slot n starts at n
    // times the record size. RandomFiles relies on this.
    for (const auto& r : f) {
        const auto rec = tavro::config::encode_record(r);
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

class ConfigLoader : public RigLibrary {
protected:
    // Where the build looks without a path.
    std::string default_path() const {
        return is_xp() ? "\\System_Disk\\Talvik\\System\\TAVROF_Config.bin"
                       : "\\System_Disk\\Talvik\\System\\TAVRO_Config.bin";
    }
    void write(const std::string& controller_path, const std::vector<std::uint8_t>& bytes) {
        DWORD error = 0;
        const auto host = tavro::platform::host_path(controller_path, error);
        ASSERT_TRUE(host) << controller_path;
        // The directory may not exist yet in a fresh controller, and opening the stream would then
        // fail. An existing file is truncated, so a shorter one leaves no old bytes behind.
        std::filesystem::create_directories(host->parent_path());
        std::ofstream out(*host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Widens character by character, which is right for the plain ASCII paths used here but would
    // not decode UTF-8.
    static std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
};

TEST_P(ConfigLoader, AppliesEveryFoundCardAxisByAxis) {
    open_cards();
    write(default_path(), bytes_of(file_for({1, 2})));
    ASSERT_EQ(api.tavro_load_config(nullptr), 0);
    const auto s = sent();
    ASSERT_EQ(s.size(), 2u * 2u * 8u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].number, kSetterRequests[i % 8]) << i;
        // Every setter names its axis in the same word.
        EXPECT_EQ(word_of(s[i].in, korvx::pulse_mode::Axes), (i / 8) % 2 == 0 ? 1u : 2u) << i;  // X before Y
    }
    static_assert(korvx::pulse_mode::Axes.index == korvx::sw_limit::Axis.index &&
                  korvx::pulse_mode::Axes.index == korvx::home_cfg::Axes.index);
    EXPECT_EQ(word_of(s[0].in, korvx::pulse_mode::Bits), 0x0080u);    // pulse mode 0: CW/CCW, active low
    EXPECT_EQ(word_of(s[1].in, korvx::encoder_mode::Bits), 0x0800u);  // A/B 1/4
    EXPECT_EQ(word_of(s[2].in, korvx::limit_sensor::Bits), 0x001Cu);  // limits high, decelerating stop
    EXPECT_EQ(word_of(s[3].in, korvx::home_cfg::Levels), 0x0014u);    // home and index high
    EXPECT_EQ(word_of(s[3].in, korvx::home_cfg::SearchFlags), 0u);    // search flags cleared
    EXPECT_EQ(word_of(s[4].in, korvx::sw_limit::Enable), 3u);
    EXPECT_EQ(word_of(s[4].in, korvx::sw_limit::Source), 0x20u);
    EXPECT_EQ(get(s[4].in, korvx::sw_limit::MinusLimit), -5000);
    EXPECT_EQ(word_of(s[5].in, korvx::inp::Bits), 0xC000u);
    EXPECT_EQ(word_of(s[6].in, korvx::alarm_set::Bits), 0x2000u);
    EXPECT_EQ(word_of(s[7].in, korvx::filter::Bits), 0x4500u);  // groups 0 and 2, delay code 2
    // Both cards' chips have it.
    for (BYTE card : kCardSlots) EXPECT_EQ(chip(card).registers(hw::kAxisY).wr2 & 0x01DC, 0x009C) << int(card);
    EXPECT_EQ(api.tavro_home_search(slot, AXIS_X, 5000), -324);
}

TEST_P(ConfigLoader, ExplicitPath) {
    open_cards();
    // The file claims cards in all four slots while the rig has two. The extra records are
    // ignored, so 32 requests are sent and not 64.
    write("\\System_Disk\\mine.bin", bytes_of(file_for({0, 1, 2, 3})));
    const std::u16string path = wide("\\System_Disk\\mine.bin");
    EXPECT_EQ(api.tavro_load_config(path.c_str()), 0);
    EXPECT_EQ(sent().size(), 32u);
}

TEST_P(ConfigLoader, RefusedFilesApplyNothing) {
    open_cards();
    const std::u16string missing = wide("\\System_Disk\\none.bin");
    EXPECT_EQ(api.tavro_load_config(missing.c_str()), -370);

    auto bytes = bytes_of(file_for({1, 2}));
    // A file of the wrong length gets the same code as a missing one, so -370 does not tell the
    // two apart.
    bytes.resize(420);
    write(default_path(), bytes);
    EXPECT_EQ(api.tavro_load_config(nullptr), -370);

    // Slot 1 has a good record, yet it must not be applied either: every card is matched with the
    // file before the first setting is sent.
    write(default_path(), bytes_of(file_for({1})));  // no record for slot 2
    EXPECT_EQ(api.tavro_load_config(nullptr), -371);

    // A path longer than the 259 characters a path buffer holds.
    const std::u16string long_path = wide("\\System_Disk\\" + std::string(300, 'a'));
    EXPECT_EQ(api.tavro_load_config(long_path.c_str()), -370);
    EXPECT_TRUE(sent().empty());
}

TEST_P(ConfigLoader, CardsMustBeOpen) {
    write(default_path(), bytes_of(file_for({1, 2})));
    EXPECT_EQ(api.tavro_load_config(nullptr), -372);
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(api.tavro_open(2), 0);
    // Opening the card may have sent requests of its own; they are dropped so that the final check
    // sees only the loader.
    recorder().clear();
    // Slot 1 comes first and is closed: slot 2 is not reached either.
    EXPECT_EQ(api.tavro_load_config(nullptr), -372);
    EXPECT_TRUE(sent().empty());
}

// A refused setting does not stop the loader, and its code is the result
// even when later settings succeed.
TEST_P(ConfigLoader, FirstRefusalIsTheResult) {
    open_cards();
    ConfigFile f = file_for({1, 2});
    f[1].axis[0].filterMode = 0x21;  // bit 5: outside the five input groups
    write(default_path(), bytes_of(f));
    EXPECT_EQ(api.tavro_load_config(nullptr), -219);
    // Of the 32 settings only the filter of slot 1, axis X, is missing. It was refused before it
    // reached the driver, and the 31 others were still sent.
    EXPECT_EQ(sent().size(), 31u);  // every setting but the refused filter
}

// Random files: no crash, only the loader's codes, and no setting at all
// unless the file was accepted.
TEST_P(ConfigLoader, RandomFiles) {
    open_cards();
    // The fixed seed gives the same 300 files on each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20261219);
    // The code -372 is left out because both cards are open for the whole test.
    const std::set<ResultCode> allowed = {0, -370, -371, -219};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes(std::uniform_int_distribution<int>(0, 600)(random));
        // About three bytes in four are 0 to 3, which many fields accept. Purely random bytes
        // would seldom get past the first checks.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 4);
        for (BYTE card : kCardSlots) {
            // The first byte of a record says whether the card is present. Setting it to 1 in
            // three cases out of four lets a good share of the files pass the check for missing
            // cards.
            const std::size_t at = card * tavro::config::kSlotRecordSize;
            if (at < bytes.size() && random() % 4 != 0) bytes[at] = 1;
        }
        write(default_path(), bytes);
        recorder().clear();
        const ResultCode rc = api.tavro_load_config(nullptr);
        ASSERT_TRUE(allowed.count(rc)) << "round " << round << ": " << rc;
        const auto s = sent();
        // The code -219 is not included, since the load goes on after a refused filter and other
        // settings may have been sent.
        if (rc == -370 || rc == -371) {
            EXPECT_TRUE(s.empty()) << round;
        }
        for (const auto& r : s) {
            EXPECT_NE(std::find(std::begin(kSetterRequests), std::end(kSetterRequests), r.number),
                      std::end(kSetterRequests));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ConfigLoader, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
