// Both watchdogs through the exports, against the backplane watchdog and the
// Super I/O chip on the manual clock: what is written, when each runs out,
// and every failure.
#include <vector>

#include "platform/hw/board.h"
#include "sdk/tests/sdk_fixture.h"

namespace {

using namespace sdktest;
using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// Picks the register bank that the tests read back; the arming sequence writes the same 7 to
// register 0x07 before the watchdog registers.
constexpr std::uint8_t kLdnWatchdog = 7;

// Loads the SDK on a simulated machine for each test. The first argument of the exports picks the
// watchdog: 0 is the backplane's, 1 the Super I/O chip's.
class WatchdogTest : public testing::Test {
protected:
    // Takes the rig as a parameter so that a derived fixture can alter the hardware before the SDK
    // is loaded on it.
    explicit WatchdogTest(hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe)) : sdk(std::move(rig)) {}

    // Must stay the first member: the references and function pointers below are initialised from
    // it, in declaration order.
    LoadedSdk sdk;
    hw::Board& board = sdk.machine().board();
    // Dereferenced unchecked, so the rig has to run on a manual clock. Tests move time with
    // advance(), which allows exact comparisons of expiry times.
    hw::ManualClock& clock = *sdk.machine().manual_clock();
    decltype(&vam_EnableWatchDog) enable = VAM(sdk, vam_EnableWatchDog);
    decltype(&vam_DisableWatchDog) disable = VAM(sdk, vam_DisableWatchDog);
    decltype(&vam_RefreshWatchDog) refresh = VAM(sdk, vam_RefreshWatchDog);
    decltype(&vam_SetWatchDogTime) set_time = VAM(sdk, vam_SetWatchDogTime);
    decltype(&vam_GetWatchDogTime) get_time = VAM(sdk, vam_GetWatchDogTime);
    decltype(&vam_GetWatchDogState) get_state = VAM(sdk, vam_GetWatchDogState);
    decltype(&vam_GetLastError) last_error = VAM(sdk, vam_GetLastError);
    decltype(&vam_SetLastError) set_last_error = VAM(sdk, vam_SetLastError);

    // Runs after every test, including those where arming fails halfway, so each path has to leave
    // the chip's configuration mode and touch granted ports only.
    void TearDown() override {
        EXPECT_FALSE(board.superio().in_configuration_mode()) << "left in configuration mode";
        EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
    }
};

TEST_F(WatchdogTest, BackplaneArmsRunsOutWithoutRefreshAndNotWithRefreshes) {
    const hw::Nanos start = clock.now();
    ASSERT_EQ(enable(0, 30), TRUE);
    // 0x9E is 0x80 for armed plus 30 (0x1E) for the seconds.
    EXPECT_EQ(writes_of(board.watchdog_log()), (Writes{{0, 0x9E}}));
    EXPECT_EQ(get_state(0), TRUE);
    EXPECT_EQ(get_time(0), 30u);  // a read: also a refresh, at the start

    // Refreshed every 20 s for ten minutes: it never runs out.
    for (int i = 0; i < 30; ++i) {
        // Each step stays below the 30 s limit, while the sum of 600 s is far beyond it; just the
        // refreshes can keep the list of expiries empty.
        clock.advance(hw::seconds(20));
        refresh(0);
    }
    EXPECT_TRUE(board.watchdog().timer().expiries().empty());

    // Then left alone: it runs out 30 s after the last refresh, exactly.
    const hw::Nanos last = clock.now();
    clock.advance(hw::seconds(29));
    EXPECT_TRUE(board.watchdog().timer().expiries().empty());
    clock.advance(hw::seconds(2));
    // The clock now stands at 31 s after the last refresh, but the one expiry must carry the time
    // 30 s, when it fell due.
    EXPECT_EQ(board.watchdog().timer().expiries(), (std::vector<hw::Nanos>{last + hw::seconds(30)}));
    EXPECT_GT(last, start);
}

TEST_F(WatchdogTest, BackplaneTimesAndDisarm) {
    EXPECT_EQ(set_time(0, 10), TRUE);
    EXPECT_EQ(enable(0, 5), TRUE);
    EXPECT_EQ(set_time(0, 10), TRUE);
    // Before arming, 10 is written as 0x0A without the armed bit. Arming with 5 gives 0x85, and a
    // new time while armed keeps the bit: 0x8A.
    EXPECT_EQ(writes_of(board.watchdog_log()), (Writes{{0, 0x0A}, {0, 0x85}, {0, 0x8A}}));
    // Emptied so that the later check sees writes of refused calls only.
    board.watchdog_log().clear();

    set_last_error(0);
    for (DWORD bad : {64u, 255u, 0xFFFFFFFFu}) {
        EXPECT_EQ(enable(0, bad), FALSE) << bad;
        EXPECT_EQ(set_time(0, bad), FALSE) << bad;
        EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
        // Cleared so that the next refusal has to store its code again.
        set_last_error(0);
    }
    // Armed with 0 it would run out the moment it is armed.
    EXPECT_EQ(enable(0, 0), FALSE);
    EXPECT_EQ(set_time(0, 0), FALSE) << "while armed";
    EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
    EXPECT_TRUE(board.watchdog_log().entries().empty()) << "a refused time writes nothing";

    disable(0);
    // Disarming clears the time along with the armed bit.
    EXPECT_EQ(writes_of(board.watchdog_log()), (Writes{{0, 0x00}}));
    EXPECT_EQ(get_state(0), FALSE);
    EXPECT_FALSE(board.watchdog().timer().armed());
    EXPECT_EQ(set_time(0, 0), TRUE) << "disarmed, 0 is just the time";
    clock.advance(hw::seconds(100));
    EXPECT_TRUE(board.watchdog().timer().expiries().empty());
    // The code is still that of the refused calls above. Unlike the serial exports, these do not
    // reset it on success.
    EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE) << "successes leave the code";
}

TEST_F(WatchdogTest, SuperIoArmsWithItsSequenceAndRunsOutUnlessRefreshed) {
    ASSERT_EQ(enable(1, 30), TRUE);
    // The key, the id check, the activate bit, the base, the watchdog
    // registers, leaving: all on the index and data ports in this order.
    const Writes want = {{0, 0x87}, {0, 0x01}, {0, 0x55}, {0, 0x55}, {0, 0x20}, {0, 0x21}, {0, 0x07}, {1, 0x09},
                         {0, 0x30}, {1, 0x01}, {0, 0x30}, {0, 0x60}, {0, 0x61}, {0, 0x07}, {1, 0x07}, {0, 0x71},
                         {1, 0x10}, {0, 0x72}, {1, 0xD0}, {0, 0x73}, {1, 30},   {0, 0x02}, {1, 0x02}};
    // The first number of each pair is the port, 0 for index and 1 for data. Reads are not in this
    // list, so 0x20, 0x21, 0x60 and 0x61 appear as an index without data, and the second 0x30 is
    // the activate bit being read back. The last pair, 2 into register 0x02, leaves configuration
    // mode.
    EXPECT_EQ(writes_of(board.superio_log()), want);
    EXPECT_EQ(board.superio().register_value(kLdnWatchdog, 0x72), 0xD0);
    EXPECT_EQ(board.superio().register_value(kLdnWatchdog, 0x73), 30);
    EXPECT_EQ(get_state(1), TRUE);
    EXPECT_EQ(get_time(1), 30u);

    // 20 steps of 25 s make 500 s, well over the 30 s limit.
    for (int i = 0; i < 20; ++i) {
        clock.advance(hw::seconds(25));
        refresh(1);
    }
    EXPECT_TRUE(board.superio().watchdog().expiries().empty());
    const hw::Nanos last = clock.now();
    clock.advance(hw::seconds(31));
    EXPECT_EQ(board.superio().watchdog().expiries(), (std::vector<hw::Nanos>{last + hw::seconds(30)}));
}

// Times up to 255 go out as seconds, larger ones as whole minutes rounded down.
TEST_F(WatchdogTest, SuperIoTimesInSecondsThenWholeMinutesAndNothingThatDoesNotFit) {
    struct Case {
        DWORD time;
        // Register 0x72: 0xD0 goes with seconds, 0x50 with minutes.
        std::uint8_t config;
        std::uint8_t value;
        // The time the chip really runs, which is shorter than asked when minutes drop a
        // remainder: 256 s becomes 4 minutes, or 240 s.
        hw::Nanos runs_out;
    };
    constexpr Case kCases[] = {
        {1, 0xD0, 1, hw::seconds(1)},
        {255, 0xD0, 255, hw::seconds(255)},
        {256, 0x50, 4, hw::seconds(240)},
        {300, 0x50, 5, hw::seconds(300)},
        {15359, 0x50, 255, hw::seconds(255 * 60)},
    };
    for (const Case& c : kCases) {
        // Arming has to come first, so that set_time then acts on a running watchdog. Both must
        // program the same registers and start the period anew.
        for (bool arming : {true, false}) {
            ASSERT_EQ(arming ? enable(1, c.time) : set_time(1, c.time), TRUE) << c.time;
            EXPECT_EQ(board.superio().register_value(kLdnWatchdog, 0x72), c.config) << c.time;
            EXPECT_EQ(board.superio().register_value(kLdnWatchdog, 0x73), c.value) << c.time;
            // The time is reported as it was given, 256 and not the 240 s that the chip counts.
            EXPECT_EQ(get_time(1), c.time);
            EXPECT_EQ(board.superio().watchdog().due(), clock.now() + c.runs_out) << c.time;
        }
    }
    // 256 minutes and more would be written as another time.
    board.superio_log().clear();
    // 15360 s is 256 minutes, one more than a byte holds. 65535 s would be 1092 minutes, whose low
    // byte is 68.
    for (DWORD bad : {15360u, 65535u, 0xFFFFFFFFu}) {
        set_last_error(0);
        EXPECT_EQ(enable(1, bad), FALSE) << bad;
        EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
        set_last_error(0);
        EXPECT_EQ(set_time(1, bad), FALSE) << bad;
        EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
    }
    EXPECT_EQ(enable(1, 0), FALSE);
    EXPECT_EQ(last_error(), VAM_ERR_INVALID_VALUE);
    EXPECT_TRUE(board.superio_log().entries().empty());
    EXPECT_EQ(get_time(1), 15359u) << "a refused time is not kept";
}

TEST_F(WatchdogTest, SuperIoDisarmWritesItsRegistersInOrder) {
    ASSERT_EQ(enable(1, 60), TRUE);
    board.superio_log().clear();
    disable(1);
    const Writes want = {{0, 0x87}, {0, 0x01}, {0, 0x55}, {0, 0x55}, {0, 0x07}, {1, 0x07}, {0, 0x72},
                         {1, 0x00}, {0, 0x71}, {1, 0x00}, {0, 0x73}, {1, 0x00}, {0, 0x02}, {1, 0x02}};
    // Shorter than arming: no id check, no activation and no base. Register 0x72 is cleared first,
    // then 0x71 and 0x73, before configuration mode is left.
    EXPECT_EQ(writes_of(board.superio_log()), want);
    EXPECT_EQ(get_state(1), FALSE);
    EXPECT_FALSE(board.superio().watchdog().armed());
    // Twice the 60 s it was armed with.
    clock.advance(hw::seconds(120));
    EXPECT_TRUE(board.superio().watchdog().expiries().empty());
}

TEST_F(WatchdogTest, BeforeArmingTheSuperIoHasNoRefreshPortAndDefaultTime) {
    // Recording must begin before the refresh below, or an access to port 0 would go unseen.
    auto& port_zero = sdk.record(0);
    // 60 s is the time before any has been set.
    EXPECT_EQ(get_time(1), 60u);
    EXPECT_EQ(get_state(1), FALSE);
    refresh(1);
    // A time of 0 before arming is kept as given: arming writes its own time.
    EXPECT_EQ(set_time(1, 0), TRUE);
    EXPECT_EQ(get_time(1), 0u);
    EXPECT_FALSE(board.superio().watchdog().armed());
    EXPECT_TRUE(port_zero.entries().empty()) << "no refresh of an unknown port";
}

TEST_F(WatchdogTest, OtherTypesAnswerOneAndArmNothing) {
    // A code that none of the calls below may change, not even the ones that return FALSE.
    set_last_error(0x1234);
    EXPECT_EQ(get_state(2), TRUE);
    EXPECT_EQ(get_time(2), 1u);
    // A negative type is treated like any other unknown one.
    EXPECT_EQ(get_state(-1), TRUE);
    EXPECT_EQ(enable(2, 10), FALSE);
    EXPECT_EQ(set_time(2, 10), FALSE);
    disable(2);
    refresh(2);
    EXPECT_EQ(last_error(), 0x1234u) << "no code stored";
    EXPECT_TRUE(board.watchdog_log().entries().empty());
    EXPECT_TRUE(board.superio_log().entries().empty());
}

struct SuperIoFault {
    const char* name;
    // A plain function pointer, so the table's lambdas cannot capture anything.
    void (*edit)(hw::Rig&);
    DWORD error;
};

constexpr SuperIoFault kFaults[] = {
    {"OtherChip", [](hw::Rig& r) { r.board.superio_chip_id = 0x8716; }, VAM_ERR_WDT_NOT_EXIST},
    {"NoChip", [](hw::Rig& r) { r.board.superio_chip_id = 0xFFFF; }, VAM_ERR_WDT_NOT_EXIST},
    {"ActivateStuck", [](hw::Rig& r) { r.board.superio_activate_stuck = true; }, VAM_ERR_WDT_NOT_EXIST},
    {"BaseZero", [](hw::Rig& r) { r.board.superio_base_zero = true; }, VAM_ERR_WDT_INIT},
};

class SuperIoFaultTest : public WatchdogTest, public testing::WithParamInterface<SuperIoFault> {
protected:
    // The edit has to happen in the base's argument, as the base constructor already loads the SDK
    // on the rig. GetParam() may be used here because googletest sets the parameter before it
    // builds the fixture.
    SuperIoFaultTest() : WatchdogTest(rig_with(GetParam().edit)) {}
};

TEST_P(SuperIoFaultTest, ArmingFailsWithItsCodeAndLeavesConfigurationMode) {
    EXPECT_EQ(enable(1, 30), FALSE);
    EXPECT_EQ(last_error(), GetParam().error);
    EXPECT_EQ(get_state(1), FALSE);
    EXPECT_EQ(get_time(1), 30u) << "the time is kept before the chip is asked";
    EXPECT_FALSE(board.superio().watchdog().armed());
    const auto writes = writes_of(board.superio_log());
    // Must be an ASSERT: back() on an empty vector is undefined.
    ASSERT_GE(writes.size(), 2u);
    // The same final write that ends a successful arming, so a failure takes the regular way out
    // of configuration mode.
    EXPECT_EQ(writes.back(), (std::pair<std::uint16_t, std::uint8_t>{1, 0x02}));
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Faults, SuperIoFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<SuperIoFault>& info) { return std::string(info.param.name); });

}  // namespace
