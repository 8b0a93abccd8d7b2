// The parameter store: its defaults, the apply order and value maps as the
// driver receives them, the equality rules, and accessors that refuse what
// the store cannot hold.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/win32/paths.h"
#include "utilities/motion/config_bin.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/movra_texts.h"
#include "utilities/motion/param_store.h"
#include "utilities/motion/tests/movra_rig.h"

namespace movratest {
namespace {

// Short names for the table of cases below, listed in the order in which an apply sends the
// settings.
constexpr int PLS = KORVX_REQ_PULSE_MODE_SET, ENC = KORVX_REQ_ENCODER_MODE_SET, LMT = KORVX_REQ_LIMIT_SENSOR_SET,
              HOME = KORVX_REQ_HOME_CFG_SET, SWL = KORVX_REQ_SW_LIMIT_SET, INP = KORVX_REQ_INP_SET,
              ALM = KORVX_REQ_ALARM_SET, FLT = KORVX_REQ_FILTER_SET, INT = KORVX_REQ_INT_FACTOR_SET;

class Store : public testing::TestWithParam<MovraBuild> {
protected:
    // count is filled by opening the cards through rig, so rig has to be declared before it. The
    // stores in the tests read servo states and ranges while they are built, which needs open
    // cards.
    Store() : rig(GetParam()), count(rig.open_cards()) {}
    MovraRig rig;
    int count;
};

TEST_P(Store, StartsEveryScannedCardWithTheDefaultsAndReadsServoAndRanges) {
    // Switched on before the store is built, because the constructor is what reads the servo
    // states. One axis on and three off shows that each state lands in its own record.
    ASSERT_EQ(rig.api.tavro_servo_on(2, 2, 1, 0), 0);
    LONG expected[6] = {};
    ASSERT_EQ(rig.api.tavro_get_range_settings(1, 1, expected), 0);
    const ParamStore store(rig.api, count);

    for (int slot : {1, 2}) {
        for (int axis : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " axis " << axis);
            AxisConfig c;
            ASSERT_TRUE(store.GetAxisConfig(slot, axis, c));
            EXPECT_EQ(c.servoOn, slot == 2 && axis == 2 ? 1 : 0);
            // The servo state comes from the card and not from the defaults, so it is taken out
            // before the comparison. The literal values after it pin the defaults themselves,
            // which a comparison with AxisConfig{} alone would let drift.
            c.servoOn = 0;
            EXPECT_EQ(c, AxisConfig{});
            EXPECT_EQ(c.encMode, 3);
            EXPECT_EQ(c.slimitPlus, 1000000);
            EXPECT_EQ(c.slimitMinus, -1000000);

            MotionParams m;
            ASSERT_TRUE(store.GetMotionParams(slot, axis, m));
            EXPECT_EQ((std::vector<std::uint32_t>{m.Kmax, m.Kmin, m.Amin, m.Amax, m.Vmin, m.Vmax}),
                      (std::vector<std::uint32_t>(std::begin(expected), std::end(expected))));
            // A failed range read leaves zeros, so this makes sure that the equal limits above are
            // real ones.
            EXPECT_NE(m.Vmax, 0u);
            EXPECT_EQ((std::vector<int>{m.startVelocity, m.driveVelocity, m.acceleration, m.deceleration, m.jerk,
                                        m.decelerationRate, m.outputPulse, m.homeSpeed, m.speedProfile, m.mpgSpeed,
                                        m.mpgMaxFrequency, m.mpgPulseRatio}),
                      (std::vector<int>{10000, 50000, 80000, 80000, 500000, 500000, 1000000, 8000, 1, 1000, 500, 1}));
        }
        InterpParams p;
        ASSERT_TRUE(store.GetInterpParams(slot, p));
        EXPECT_EQ((std::vector<int>{p.startVelocity, p.driveVelocity, p.finishPoints[0], p.finishPoints[1],
                                    p.finishPoints[2], p.centerPoints[0], p.centerPoints[1], p.speedProfile}),
                  (std::vector<int>{5000, 50000, 70000, 70000, 70000, 35000, 35000, 1}));
    }
}

// What one apply sends for a record, as the driver receives it.
struct ApplyCase {
    const char* name;
    void (*edit)(AxisConfig&);
    // Compared whole and in order, so a missing, extra or moved request fails the case. Words left
    // out of an entry must arrive as 0.
    std::vector<Request> sent;
};

const ApplyCase kApplyCases[] = {
    {"defaults", [](AxisConfig&) {},
     {{PLS, 0x80}, {ENC, 0x200}, {LMT, 0}, {HOME, 0}, {SWL, 0}, {INP, 0}, {ALM, 0}, {FLT, 0}, {INT, 0}}},
    {"every setting on",
     [](AxisConfig& c) {
         // Modes go through a list and not a shift: pulse modes 0, 2, 3 and 5 are sent as 0x80,
         // 0x40, 0xC0 and 0x1C0. The three home levels take one bit each, 1 + 4 + 16 = 21.
         c.pulseMode = 5, c.encMode = 1, c.lmtLevel = 1, c.homeLevel = 1, c.nrHomeLevel = 1, c.indexLevel = 1;
         // The software limit needs four words: the enable value, the source, and both positions,
         // with the negative one sent as its 32-bit two's complement.
         c.slimitEnable = 1, c.slimitSrc = 1, c.slimitPlus = 5000, c.slimitMinus = -5000;
         c.inpEnable = 1, c.inpLevel = 1, c.almEnable = 1, c.almLevel = 1;
         // 0x5F00 is the input mask 0x1F shifted left by 8 plus 0x4000, which is the delay less
         // one, 2, shifted left by 13. A delay of 8 gives 7, the largest value those three top
         // bits hold. The interrupt factor is shifted by 8 as well, from 0xFE to 0xFE00.
         c.filterMode = 0x1F, c.delayTime = 3, c.intFactor = 0xFE;
     },
     {{PLS, 0x1C0},
      {ENC, 0x400},
      {LMT, 0x18},
      {HOME, 21},
      {SWL, 3, 0x20, 5000, static_cast<std::uint32_t>(-5000)},
      {INP, 0xC000},
      {ALM, 0x3000},
      {FLT, 0x5F00},
      {INT, 0xFE00}}},
    {"modes beyond their lists send nothing; a delay above 8 sends no filter",
     [](AxisConfig& c) { c.pulseMode = 6, c.encMode = 4, c.lmtLevel = 2, c.filterMode = 3, c.delayTime = 9; },
     {{HOME, 0}, {SWL, 0}, {INP, 0}, {ALM, 0}, {INT, 0}}},
    {"only exactly 1 switches an input or the limit on; a level is any non-zero",
     [](AxisConfig& c) {
         // inpLevel 7 does not show in the request, because an input that is not switched on sends
         // 0 whatever its level is. homeLevel 2 gives 0 as well.
         c.pulseMode = 2, c.encMode = 2, c.homeLevel = 2, c.slimitEnable = 2, c.inpEnable = 2, c.inpLevel = 7;
         c.almLevel = 3;
     },
     {{PLS, 0x40}, {ENC, 0x800}, {LMT, 0}, {HOME, 0}, {SWL, 0}, {INP, 0}, {ALM, 0}, {FLT, 0}, {INT, 0}}},
    {"filter inputs without a delay, a delay without inputs: the filter goes off; home termination is not sent",
     [](AxisConfig& c) { c.pulseMode = 3, c.encMode = 0, c.filterMode = 5, c.delayTime = 0, c.intFactor = 0x100; },
     {{PLS, 0xC0}, {ENC, 0}, {LMT, 0}, {HOME, 0}, {SWL, 0}, {INP, 0}, {ALM, 0}, {FLT, 0}, {INT, 0}}},
};

TEST_P(Store, ApplySendsTheNineSettingsInOrderWithTheirValueMaps) {
    for (const auto& c : kApplyCases) {
        SCOPED_TRACE(c.name);
        // A new store for each case starts the axis from the defaults and not yet applied, so even
        // the case that edits nothing is programmed.
        ParamStore store(rig.api, count);
        AxisConfig config;
        store.GetAxisConfig(2, 2, config);
        c.edit(config);
        // Building the store has sent its own reads of the servo states, which must not count as
        // part of the apply.
        rig.recorder().clear();
        ASSERT_TRUE(store.SetAxisConfig(2, 2, config));
        auto sent = rig.requests();
        EXPECT_EQ(sent, c.sent);
        // Request keeps words 2 to 5, so the axis in word 1 is checked on the raw record.
        for (const auto& r : rig.recorder().sent()) EXPECT_EQ(r.in.w[1], 2u) << "the axis code goes with every call";
        store.GetAxisConfig(2, 2, config);
        // The axis counts as applied even in the case where four of the settings were out of range
        // and not sent.
        EXPECT_EQ(config.applied, 1);
    }
}

TEST_P(Store, SetAxisConfigProgramsOnlyWhatChangedOrWasNeverApplied) {
    ParamStore store(rig.api, count);
    AxisConfig config;
    store.GetAxisConfig(1, 1, config);
    rig.recorder().clear();
    store.SetAxisConfig(1, 1, config);
    EXPECT_EQ(rig.numbers().size(), 9u) << "an unchanged record of an axis never applied is programmed";

    rig.recorder().clear();
    // config was read before the first apply and still has applied at 0, while the stored record
    // has 1. That nothing is sent shows that this field is no part of the comparison.
    store.SetAxisConfig(1, 1, config);
    EXPECT_TRUE(rig.numbers().empty()) << "an unchanged record of an applied axis sends nothing";

    AxisConfig packed_only = config;
    packed_only.filterMode = 0x1F;
    packed_only.intFactor = 0x80;
    store.SetAxisConfig(1, 1, packed_only);
    EXPECT_TRUE(rig.numbers().empty()) << "the packed words alone are no change";
    AxisConfig stored;
    store.GetAxisConfig(1, 1, stored);
    // An unchanged record is not stored either, so the packed word keeps its old value.
    EXPECT_EQ(stored.filterMode, 0);

    config.filterInputs[1] = 1;
    store.SetAxisConfig(1, 1, config);
    // One changed filter input sends all nine settings again, not just the filter.
    EXPECT_EQ(rig.numbers().size(), 9u);
    store.GetAxisConfig(1, 1, stored);
    EXPECT_EQ(stored.filterInputs[1], 1);
    EXPECT_EQ(stored.applied, 1);
}

TEST_P(Store, MotionAndInterpolationRecordsIgnoreStateAndRangeLimits) {
    ParamStore store(rig.api, count);
    rig.recorder().clear();
    MotionParams m;
    store.GetMotionParams(1, 2, m);
    const MotionParams before = m;
    // moving and the range limits are state, not settings. A record that differs in these alone
    // counts as unchanged and is dropped.
    m.moving = 1;
    m.Vmax = 1;
    m.Kmin = 7;
    store.SetMotionParams(1, 2, m);
    MotionParams stored;
    store.GetMotionParams(1, 2, stored);
    EXPECT_EQ(stored, before) << "moving and the limits alone store nothing";

    m.driveVelocity = 1234;
    store.SetMotionParams(1, 2, m);
    store.GetMotionParams(1, 2, stored);
    EXPECT_EQ(stored.driveVelocity, 1234);
    // The edited Vmax was ignored as long as it was the only kind of change; together with a new
    // drive velocity it is stored along with the rest.
    EXPECT_EQ(stored.Vmax, 1u) << "a changed record is stored whole";

    InterpParams p;
    store.GetInterpParams(2, p);
    p.moving = 1;
    store.SetInterpParams(2, p);
    InterpParams stored_p;
    store.GetInterpParams(2, stored_p);
    EXPECT_EQ(stored_p.moving, 0);
    p.centerPoints[1] = -5;
    store.SetInterpParams(2, p);
    store.GetInterpParams(2, stored_p);
    // The same rule for interpolation: the new centre point makes the record a changed one, and
    // moving = 1 now goes in with it.
    EXPECT_EQ(stored_p, p);
    EXPECT_TRUE(rig.numbers().empty()) << "motion records program nothing";
}

TEST_P(Store, NoRecordIsTouchedForACardIdOf8OrMoreOrAnAxisOtherThan1And2) {
    ParamStore store(rig.api, count);
    rig.recorder().clear();
    // The 77s work both ways: a refused read must leave them in the caller's record, and a refused
    // write must not carry them into the store, which the loop at the end checks.
    AxisConfig sentinel;
    sentinel.pulseMode = 77;
    MotionParams motion;
    motion.jerk = 77;
    InterpParams interp;
    interp.jerk = 77;
    // Card ids run from 0 to 7, so 8 is the first one past the end. 255 is what the main window
    // passes on before a card has been chosen.
    for (int slot : {-1, 8, 9, 255}) {
        for (int axis : {1, 2}) {
            EXPECT_FALSE(store.GetAxisConfig(slot, axis, sentinel));
            EXPECT_FALSE(store.SetAxisConfig(slot, axis, sentinel));
            EXPECT_FALSE(store.GetMotionParams(slot, axis, motion));
            EXPECT_FALSE(store.SetMotionParams(slot, axis, motion));
            EXPECT_FALSE(store.ApplyAxisConfig(slot, axis));
        }
        EXPECT_FALSE(store.GetInterpParams(slot, interp));
        EXPECT_FALSE(store.SetInterpParams(slot, interp));
        EXPECT_FALSE(store.InitAxisConfigs(slot));
    }
    for (int axis : {0, 3, 4, 0x8000}) {
        EXPECT_FALSE(store.GetAxisConfig(1, axis, sentinel));
        EXPECT_FALSE(store.SetAxisConfig(1, axis, sentinel));
        EXPECT_FALSE(store.ApplyAxisConfig(1, axis));
        EXPECT_FALSE(store.GetMotionParams(1, axis, motion));
        EXPECT_FALSE(store.SetMotionParams(1, axis, motion));
    }
    EXPECT_EQ(sentinel.pulseMode, 77);
    EXPECT_EQ(motion.jerk, 77);
    EXPECT_EQ(interp.jerk, 77);
    EXPECT_TRUE(rig.numbers().empty());
    for (int slot : {1, 2})
        for (int axis : {1, 2}) {
            AxisConfig c;
            store.GetAxisConfig(slot, axis, c);
            EXPECT_EQ(c.pulseMode, 0);
            EXPECT_EQ(c.applied, 0);
        }
}

TEST_P(Store, AFailedServoReadLeavesTheServoOff) {
    ASSERT_EQ(rig.api.tavro_servo_on(1, 1, 1, 0), 0);
    // The servo really is on, so the 0 below comes from the failed read and not from the card.
    rig.recorder().fail_call(KORVX_REQ_OUT1_GET);
    const ParamStore store(rig.api, count);
    AxisConfig c;
    store.GetAxisConfig(1, 1, c);
    EXPECT_EQ(c.servoOn, 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, Store, testing::ValuesIn(kBuilds), build_name);

// The library's slot lookup replaced, to see what the store does with
// answers the library gives only in faults.
struct CardInfoScript {
    // The function table holds plain function pointers, so the script has to be static. Each test
    // sets it before it builds a store.
    static inline std::vector<std::pair<ResultCode, BYTE>> answers;
    static ResultCode answer(WORD index, BYTE* slot, WORD*) {
        // Past the end of the script the answer is an error, as for an index that was not scanned.
        // The slot is written on success alone, so a failed answer leaves the caller's variable as
        // it was.
        if (index >= answers.size()) return ERROR_INVALID_SCANNED_INDEX;
        const auto [rc, s] = answers[index];
        if (rc == 0) *slot = s;
        return rc;
    }
};

TEST(StoreCardList, ConstructionStopsAtTheFirstCardTheLibraryCannotName) {
    MovraRig rig(kXp);
    rig.open_cards();
    // Card 2's servo is on, so a 0 in its record shows that the card was not read.
    ASSERT_EQ(rig.api.tavro_servo_on(2, 1, 1, 0), 0);
    // One entry of a copied table is replaced; the other calls still reach the real library and
    // its recorded devices.
    MotionApi api = rig.api;
    api.tavro_get_cardinfo = &CardInfoScript::answer;
    // The list breaks off in two ways: with an error code, and with a success that names slot 200,
    // which the store has no record for. The good third answer shows that the store stops at the
    // break and does not skip over it.
    for (const auto& script : std::vector<std::vector<std::pair<ResultCode, BYTE>>>{
             {{0, 1}, {ERROR_INVALID_CARD_ID, 0}, {0, 2}},
             {{0, 1}, {0, 200}, {0, 2}},
         }) {
        CardInfoScript::answers = script;
        rig.recorder().clear();
        const ParamStore store(api, 3);
        const auto sent = rig.numbers();
        // Two reads are one card with two axes.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), KORVX_REQ_OUT1_GET), 2)
            << "only the first card's servo states are read";
        AxisConfig c;
        store.GetAxisConfig(1, 1, c);
        EXPECT_EQ(c.encMode, 3);
        store.GetAxisConfig(2, 1, c);
        EXPECT_EQ(c.servoOn, 0) << "the card after the failure is not read";
        // The argument is a place in the card list, not a slot number: place 0 is card 1, and
        // place 1 is where the list broke.
        EXPECT_FALSE(store.card_slot(1).has_value());
    }
}

// The slots whose cards a saved file holds.
std::vector<int> ini_cards() {
    std::vector<int> out;
    char value[16];
    for (int slot = 0; slot < kStoreCards; ++slot) {
        const std::string section = "CardNo:" + std::to_string(slot);
        // The call returns the number of characters copied. With an empty default, a missing
        // section or key gives 0, which counts as no card.
        if (GetPrivateProfileStringA(section.c_str(), "X-PULSE_MODE", "", value, sizeof value,
                                     default_ini_path()->c_str()) != 0)
            out.push_back(slot);
    }
    return out;
}
std::vector<int> bin_cards() {
    DWORD error = 0;
    std::ifstream in(*platform::host_path("\\System_Disk\\Talvik\\System\\TAVRO_Config.bin", error), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.size(), tavro::config::kConfigFileSize);
    std::vector<int> out;
    for (int slot = 0; slot < kStoreCards; ++slot) {
        const std::size_t at = static_cast<std::size_t>(slot) * tavro::config::kSlotRecordSize;
        // The size check above does not stop the function, so the offset is tested before a file
        // that came out short is read.
        if (at < bytes.size() && bytes[at] != 0) out.push_back(slot);
    }
    return out;
}

// A file operation of each build and what it does when the card list breaks
// off after the first card: a load loads nothing and says the file is not
// compatible, a save writes the cards before the break.
using FileCall = void (*)(ParamStore&, const FileNotice&);
void save_ini(ParamStore& s, const FileNotice& n) { SaveConfigIni(s, default_ini_path()->c_str(), n); }
void save_bin(ParamStore& s, const FileNotice& n) { SaveConfigBin(s, kDefaultConfigBinPath, n); }
struct FileOperation {
    const char* name;
    MovraBuild build;
    bool load;
    FileCall run;
    FileCall save;  // the build's save, which writes the file the case starts from
    std::vector<int> (*saved_cards)();
};
// Both file formats are tested in either binary, each with the library of the build that uses it.
const FileOperation kFileOperations[] = {
    {"LoadConfigIni", kXp, true,
     [](ParamStore& s, const FileNotice& n) { LoadConfigIni(s, default_ini_path()->c_str(), n); }, save_ini,
     ini_cards},
    {"SaveConfigIni", kXp, false, save_ini, save_ini, ini_cards},
    {"LoadConfigBin", kSelvo, true,
     [](ParamStore& s, const FileNotice& n) { LoadConfigBin(s, kDefaultConfigBinPath, n); }, save_bin, bin_cards},
    {"SaveConfigBin", kSelvo, false, save_bin, save_bin, bin_cards},
};

TEST(StoreCardList, FileOperationsStopAtTheFirstCardTheLibraryCannotName) {
    const std::vector<std::pair<ResultCode, BYTE>> listed = {{0, 1}, {0, 2}};
    for (const auto& broken : std::vector<std::vector<std::pair<ResultCode, BYTE>>>{
             {{0, 1}, {ERROR_INVALID_CARD_ID, 0}, {0, 2}},
             {{0, 1}, {0, 200}, {0, 2}},
         }) {
        for (const FileOperation& op : kFileOperations) {
            SCOPED_TRACE(testing::Message() << op.name << ", second answer " << broken[1].first << " slot "
                                            << int(broken[1].second));
            MovraRig rig(op.build);
            rig.open_cards();
            MotionApi api = rig.api;
            api.tavro_get_cardinfo = &CardInfoScript::answer;
            // The script has two answers and the store is told three cards, so the third lookup
            // fails and the list ends after card 2.
            CardInfoScript::answers = listed;
            ParamStore store(api, 3);

            // A file of both cards, saved while the list was whole; before a
            // load the store then holds other records.
            AxisConfig saved;
            // The two records differ in both fields checked below, pulse mode 4 against 2 and
            // limit level 1 against the default 0, so a card loaded from the file would show.
            saved.pulseMode = 4, saved.lmtLevel = 1;
            AxisConfig held;
            held.pulseMode = 2, held.encMode = 1;
            Notices notices;
            for (int slot : {1, 2}) store.SetAxisConfig(slot, 1, saved);
            op.save(store, notices.sink());
            ASSERT_TRUE(notices.texts.empty());
            ASSERT_EQ(op.saved_cards(), (std::vector<int>{1, 2}));
            if (op.load)
                for (int slot : {1, 2}) store.SetAxisConfig(slot, 1, held);

            // The break comes after the store was built and the file was written, so the file
            // operation must ask for the card list again and not rely on what it found at
            // construction.
            CardInfoScript::answers = broken;
            rig.recorder().clear();
            op.run(store, notices.sink());
            if (op.load) {
                EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kNotCompatibleText)});
                EXPECT_TRUE(rig.numbers().empty()) << "nothing programmed";
                // Card 1 stands before the break and still keeps its held record: the whole list
                // is checked before anything is taken from the file.
                for (int slot : {1, 2}) {
                    AxisConfig c;
                    store.GetAxisConfig(slot, 1, c);
                    EXPECT_EQ(c.pulseMode, held.pulseMode) << "card " << slot << " loaded";
                    EXPECT_EQ(c.lmtLevel, held.lmtLevel) << "card " << slot << " loaded";
                }
            } else {
                EXPECT_TRUE(notices.texts.empty());
                // The file held both cards before this save, so the save also has to clear the old
                // entry of card 2.
                EXPECT_EQ(op.saved_cards(), std::vector<int>{1}) << "only the card before the break is saved";
            }
        }
    }
}

TEST(StoreCardList, AFailedRangeReadLeavesTheLimitsZero) {
    MovraRig rig(kSelvo);
    const int count = rig.open_cards();
    MotionApi api = rig.api;
    // Just the range call fails; the cards are open and listed, so the record exists and its six
    // limits stay 0.
    api.tavro_get_range_settings = [](BYTE, WORD, LONG*) -> ResultCode { return ERROR_INVALID_CARD_ID; };
    const ParamStore store(api, count);
    MotionParams m;
    store.GetMotionParams(1, 1, m);
    EXPECT_EQ((std::vector<std::uint32_t>{m.Kmax, m.Kmin, m.Amin, m.Amax, m.Vmin, m.Vmax}),
              std::vector<std::uint32_t>(6, 0));
}

}  // namespace
}  // namespace movratest
