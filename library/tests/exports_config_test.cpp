#include <functional>

#include "rig_library.h"

namespace libtest {
namespace {

class ConfigExports : public RigLibrary {
protected:
    void SetUp() override {
        RigLibrary::SetUp();
        // A fatal failure ends the base SetUp but not this one, so the test keeps open_cards()
        // from running on a fixture that is not ready.
        if (!HasFatalFailure()) open_cards();
    }
};

struct ConfigCase {
    const char* what;
    // The export table and the slot are passed in because they belong to the running test, while
    // the case table is static.
    std::function<ResultCode(const Api&, BYTE)> call;
    ResultCode result;
    int request;  // -1: nothing is sent
    // Compared for rows that send a request; refused rows hold 0 here.
    std::uint32_t w2, w3;
};

// Settings are OR-ed into w2: pulse and direction gives 0x40 | 0x80 | 0x100 = 0x1C0, the filter
// 0x1F00 | 0xE000 = 0xFF00, the home configuration 4 | 1 | 16 = 0x15. A word that the chosen mode
// does not use is not checked, as with 0x1234 in the CW/CCW row, though a soft limit that is off
// still passes its source 0x99 on in w3.
const ConfigCase kCases[] = {
    {"pulse CW/CCW drops the direction logic", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 1, 0, 0x80, 0x100); },
     0, KORVX_REQ_PULSE_MODE_SET, 0x0080, 0},
    {"pulse and direction", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 1, 0x40, 0x80, 0x100); },
     0, KORVX_REQ_PULSE_MODE_SET, 0x01C0, 0},
    {"CW/CCW ignores a bad direction logic", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 2, 0, 0x80, 0x1234); },
     0, KORVX_REQ_PULSE_MODE_SET, 0x0080, 0},
    {"bad direction logic", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 1, 0x40, 0, 0x200); }, -207, -1, 0, 0},
    {"both axes before the words", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 3, 0x40, 0, 0); }, -248, -1, 0, 0},
    {"bad pulse mode", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 1, 0x20, 0, 0); }, -205, -1, 0, 0},
    {"encoder 1/4", [](const Api& a, BYTE s) { return a.tavro_set_enc_cfg(s, 2, 0x800, 0x5555); },
     0, KORVX_REQ_ENCODER_MODE_SET, 0x800, 0},
    {"bad encoder mode", [](const Api& a, BYTE s) { return a.tavro_set_enc_cfg(s, 2, 0x600, 0); }, -208, -1, 0, 0},
    {"limit high, decelerating", [](const Api& a, BYTE s) { return a.tavro_set_limit(s, 1, 0x18, 4); },
     0, KORVX_REQ_LIMIT_SENSOR_SET, 0x001C, 0},
    {"bad limit stop mode", [](const Api& a, BYTE s) { return a.tavro_set_limit(s, 1, 0x18, 2); }, -210, -1, 0, 0},
    {"in-position off drops the level", [](const Api& a, BYTE s) { return a.tavro_set_inp(s, 2, 0, 0x4000); },
     0, KORVX_REQ_INP_SET, 0, 0},
    {"in-position on", [](const Api& a, BYTE s) { return a.tavro_set_inp(s, 2, 0x8000, 0x4000); },
     0, KORVX_REQ_INP_SET, 0xC000, 0},
    {"bad in-position level", [](const Api& a, BYTE s) { return a.tavro_set_inp(s, 2, 0x8000, 0x2000); }, -212, -1, 0, 0},
    {"alarm on, high", [](const Api& a, BYTE s) { return a.tavro_set_alarm(s, 1, 0x2000, 0x1000); },
     0, KORVX_REQ_ALARM_SET, 0x3000, 0},
    {"bad alarm enable", [](const Api& a, BYTE s) { return a.tavro_set_alarm(s, 1, 1, 0); }, -213, -1, 0, 0},
    {"servo on Y", [](const Api& a, BYTE s) { return a.tavro_servo_on(s, 2, 1, 1); }, 0, KORVX_REQ_OUT1_SET, 0x0200, 1},
    {"servo off X", [](const Api& a, BYTE s) { return a.tavro_servo_on(s, 1, 0, 7); }, 0, KORVX_REQ_OUT1_SET, 0, 7},
    {"bad servo switch", [](const Api& a, BYTE s) { return a.tavro_servo_on(s, 2, 2, 1); }, -215, -1, 0, 0},
    {"filter off ignores the words", [](const Api& a, BYTE s) { return a.tavro_set_filter(s, 1, 0, 0xFFFF, 0x1234); },
     0, KORVX_REQ_FILTER_SET, 0, 0},
    {"filter on", [](const Api& a, BYTE s) { return a.tavro_set_filter(s, 1, 1, 0x1F00, 0xE000); },
     0, KORVX_REQ_FILTER_SET, 0xFF00, 0},
    {"bad filter delay", [](const Api& a, BYTE s) { return a.tavro_set_filter(s, 1, 1, 0x0100, 0x1000); }, -220, -1, 0, 0},
    {"bad filter inputs", [](const Api& a, BYTE s) { return a.tavro_set_filter(s, 1, 1, 0x2000, 0); }, -219, -1, 0, 0},
    {"soft limits off ignore the source", [](const Api& a, BYTE s) { return a.tavro_set_softlimit(s, 1, 0, 0x99, 100, -100); },
     0, KORVX_REQ_SW_LIMIT_SET, 0, 0x99},
    {"bad soft limit source", [](const Api& a, BYTE s) { return a.tavro_set_softlimit(s, 1, 3, 0x10, 100, -100); },
     -222, -1, 0, 0},
    {"home configuration", [](const Api& a, BYTE s) { return a.tavro_set_home_cfg(s, 1, 4, 1, 16, 0x0D); },
     0, KORVX_REQ_HOME_CFG_SET, 0x15, 0x0D},
    {"bad home level", [](const Api& a, BYTE s) { return a.tavro_set_home_cfg(s, 1, 1, 0, 0, 0); }, -224, -1, 0, 0},
    {"home mode above bit 7", [](const Api& a, BYTE s) { return a.tavro_set_home_cfg(s, 1, 0, 0, 0, 0x0104); },
     -227, -1, 0, 0},
    {"home mode without bit 2", [](const Api& a, BYTE s) { return a.tavro_set_home_cfg(s, 1, 0, 0, 0, 0x0003); },
     -272, -1, 0, 0},
    {"interrupt factors", [](const Api& a, BYTE s) { return a.tavro_set_int_factor(s, 1, 0xFE00); },
     0, KORVX_REQ_INT_FACTOR_SET, 0xFE00, 0},
    {"bad interrupt factor", [](const Api& a, BYTE s) { return a.tavro_set_int_factor(s, 1, 0x0100); }, -270, -1, 0, 0},
};

TEST_P(ConfigExports, WordsAndRefusals) {
    for (const auto& c : kCases) {
        recorder().clear();
        EXPECT_EQ(c.call(api, slot), c.result) << c.what;
        const auto s = sent();
        if (c.request < 0) {
            EXPECT_TRUE(s.empty()) << c.what;
            continue;
        }
        // An ASSERT, since s[0] is read next; the EXPECTs let the remaining rows run after a
        // mismatch.
        ASSERT_EQ(s.size(), 1u) << c.what;
        EXPECT_EQ(s[0].number, c.request) << c.what;
        EXPECT_EQ(s[0].in.w[2], c.w2) << c.what;
        EXPECT_EQ(s[0].in.w[3], c.w3) << c.what;
    }
}

TEST_P(ConfigExports, SlotChecksComeFirst) {
    // The odd words 0x77 and 9 go unreported, because the slot is refused before they are looked
    // at.
    EXPECT_EQ(api.tavro_set_limit(8, 1, 0x77, 9), -201);
    EXPECT_EQ(api.tavro_set_limit(is_xp() ? 0 : 6, 1, 0, 0), -201);  // out of range on XP, no card on CE
    EXPECT_EQ(api.tavro_set_inp(slot, 0, 0, 0), -249);
    EXPECT_TRUE(sent().empty());
}

TEST_P(ConfigExports, SettingsReachTheChip) {
    ASSERT_EQ(api.tavro_set_pls_cfg(slot, 2, 0x40, 0x80, 0x100), 0);
    ASSERT_EQ(api.tavro_set_limit(slot, 2, 0x18, 4), 0);
    // The two calls set different bits of one register: 0x1C0 from the pulse settings and 0x1C
    // from the limits, together 0x1DC. The comparison fails if the second call wipes out what the
    // first one set.
    EXPECT_EQ(chip().registers(hw::kAxisY).wr2 & 0x01DC, 0x01DC);
    ASSERT_EQ(api.tavro_servo_on(slot, 1, 1, 1), 0);
    BYTE on = 0;
    // The switch is checked from both sides, through the status export and in the chip model's
    // WR4.
    ASSERT_EQ(api.tavro_get_out1_status(slot, 1, &on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(chip().wr4() & 0x0002, 0x0002);
}

TEST_P(ConfigExports, SoftLimitRefusedWhileTheRingHoldsTheComparators) {
    ASSERT_EQ(api.tavro_set_vring(slot, 1, 16, 10000), 0);
    EXPECT_EQ(api.tavro_set_softlimit(slot, 1, 3, 0, 1000, -1000), -328);
    ASSERT_EQ(api.tavro_set_vring(slot, 1, 0, 10000), 0);
    EXPECT_EQ(api.tavro_set_softlimit(slot, 1, 3, 0x20, 1000, -1000), 0);
    const MotionRequest r = last();
    using namespace korvx::sw_limit;
    EXPECT_EQ(word_of(r, Enable), 3u);
    EXPECT_EQ(word_of(r, Source), 0x20u);
    EXPECT_EQ(get(r, PlusLimit), 1000);
    EXPECT_EQ(get(r, MinusLimit), -1000);
}

INSTANTIATE_TEST_SUITE_P(Builds, ConfigExports, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
