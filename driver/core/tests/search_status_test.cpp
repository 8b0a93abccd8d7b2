/*
 * Checks the searches, the status queries, the counters and the chip reset against a scripted chip
 * in which nothing moves. A test writes read registers into chip or axis state into ctx, sends a
 * request, then compares the reply, the logged commands, the last WR values and the state left in
 * ctx. A finished drive is therefore just a clear driving bit in rr0 plus whatever cause the test
 * sets. Searches tests run once, while Status tests run for both values of the done setting.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Searches = ScriptedCard;
using Status = EachDoneSetting<ScriptedCard>;

// Bits of RR2, which the cases below load per axis; the two limits block one direction each, the
// alarm blocks both.
constexpr std::uint16_t kHardPlus = 0x04, kHardMinus = 0x08, kAlarm = 0x10;

// The flag word holds one two-bit pair per search: near-home in bits 0-1, home in bits 2-3, index
// in bits 4-5. 0x07 is binary 00 01 11, which gives the pairs named below.
TEST_F(Searches, FlagPairsChooseDirectionAndAreConsumed) {
    // Near-home pair 3 (minus), home pair 1 (plus), index pair 0.
    call(korvx::home_cfg::Request{.Axes = AXIS_X, .Levels = 0, .SearchFlags = 0x07});
    chip.clear_log();
    EXPECT_EQ(status(korvx::near_home_search::Request{
                  .Axis = AXIS_X, .StartSpeed = 10, .Acceleration = 100, .Deceleration = 100, .DriveSpeed = 500}),
              DRV_SUCCESS);
    // The scripted chip logs WR7:WR6 with every command, so the 500 beside the drive command is
    // what the drive speed write left there. It shows that no other data was loaded between
    // setting the speed and starting.
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_X, CMD_CONTINUOUS_MINUS, 500}));
    // 0x2A covers the three stop enables in WR1: 0x02 near-home, 0x08 home, 0x20 index. The mask
    // keeps the input levels, which sit between them, out of the comparison.
    EXPECT_EQ(chip.axisWr[0][1] & 0x2A, 0x02);
    // The first search cleared its own pair, taking the flags from 0x07 to 0x04, so an identical
    // request finds nothing configured.
    EXPECT_EQ(status(korvx::near_home_search::Request{
                  .Axis = AXIS_X, .StartSpeed = 10, .Acceleration = 100, .Deceleration = 100, .DriveSpeed = 500}),
              DRV_ERROR_NEAR_HOME_SEARCH_NOT_CONFIGURED);

    chip.clear_log();
    EXPECT_EQ(status(korvx::home_search::Request{.Axis = AXIS_X, .DriveSpeed = 40}), DRV_SUCCESS);
    // The whole list is compared, so an extra acceleration or deceleration command would fail
    // here. Start speed equals drive speed, which means the search runs at a constant 40.
    const std::vector<IssuedCommand> home = {
        {AXIS_X, CMD_START_SPEED, 40}, {AXIS_X, CMD_DRIVE_SPEED, 40}, {AXIS_X, CMD_CONTINUOUS_PLUS, 40}};
    EXPECT_EQ(chip.real_commands(), home);
    EXPECT_EQ(chip.axisWr[0][1] & 0x2A, 0x08) << "only the home input stops the drive";
    EXPECT_EQ(status(korvx::home_search::Request{.Axis = AXIS_X, .DriveSpeed = 40}),
              DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED);
    // This pair was 0 from the beginning, so the refusal comes from the configuration and not from
    // an earlier search.
    EXPECT_EQ(status(korvx::z_phase_search::Request{.Axis = AXIS_X, .DriveSpeed = 40}),
              DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED);
    EXPECT_EQ(ctx.axis[0].searchFlags, 0);
}

TEST_F(Searches, PairTwoSetsUpWithoutDriving) {
    // 0x20 is the value 2 in the index pair (2 << 4).
    call(korvx::home_cfg::Request{.Axes = AXIS_Y, .Levels = 0, .SearchFlags = 0x20});
    chip.clear_log();
    EXPECT_EQ(status(korvx::z_phase_search::Request{.Axis = AXIS_Y, .DriveSpeed = 40}), DRV_SUCCESS);
    // Reads commands and not real_commands(), because the latter drops the NOP expected here. The
    // 40 is again left in WR6 by the speed write, so the speed is loaded although no drive starts.
    EXPECT_EQ(chip.commands.back(), (IssuedCommand{AXIS_Y, CMD_NOP, 40}));
    EXPECT_EQ(chip.axisWr[1][1] & 0x2A, 0x20);
    EXPECT_EQ(ctx.axis[1].searchFlags, 0);
}

// Equal rates of 100 and 100 leave WR3 at 0x0100 and send no deceleration; 1000 and 500 add bit
// 0x02 to WR3 and send one.
TEST_F(Searches, NearHomeWritesDecelerationOnlyWhenItDiffers) {
    for (auto [a, d, wr3, decel] : {std::tuple{100, 100, 0x0100, false}, std::tuple{1000, 500, 0x0102, true}}) {
        // The flags must be set again on each pass, since the search consumes them.
        call(korvx::home_cfg::Request{.Axes = AXIS_X, .Levels = 0, .SearchFlags = 1});
        chip.clear_log();
        call(korvx::near_home_search::Request{.Axis = AXIS_X,
                                              .StartSpeed = 10,
                                              .Acceleration = static_cast<std::uint16_t>(a),
                                              .Deceleration = static_cast<std::uint16_t>(d),
                                              .DriveSpeed = 300});
        EXPECT_EQ(chip.axisWr[0][3], wr3);
        bool wrote_d = false;
        for (const auto& c : chip.real_commands()) wrote_d |= c.code == CMD_DECELERATION;
        EXPECT_EQ(wrote_d, decel);
    }
}

// Error pre-check of a search: the direction comes from the flag pair, so a
// search driving away from a standing limit is allowed; alarm always refuses.
TEST_F(Searches, ErrorPreCheckFollowsTheSearchDirection) {
    // flags is the bare pair value 0 to 3; the loop shifts it into the home position.
    struct Case {
        std::uint16_t flags;
        std::uint16_t rr2;
        std::uint16_t status;
    };
    // The last two rows fix the order of the checks: with pair 0 there is no direction for a limit
    // to block, so the missing configuration is reported, but an alarm is reported ahead of it.
    constexpr Case cases[] = {
        {1, kHardMinus, DRV_SUCCESS},                 // + search on the - limit
        {1, kHardPlus, DRV_ERROR_OCCURS_IN_AXES},     // + search on the + limit
        {3, kHardPlus, DRV_SUCCESS},
        {3, kHardMinus, DRV_ERROR_OCCURS_IN_AXES},
        {2, kHardPlus | kHardMinus, DRV_SUCCESS},     // does not drive
        {2, kAlarm, DRV_ERROR_OCCURS_IN_AXES},
        {1, kAlarm, DRV_ERROR_OCCURS_IN_AXES},
        {0, kHardPlus, DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED},
        {0, kAlarm, DRV_ERROR_OCCURS_IN_AXES},
    };
    chip.rr0 = RR0_Y_ERROR;
    for (const auto& c : cases) {
        // Written directly so that a row does not depend on what the previous one consumed; pair 3
        // becomes 0x0C.
        ctx.axis[1].searchFlags = static_cast<std::uint16_t>(c.flags << 2);
        chip.rr2[1] = c.rr2;
        const MotionRequest r = call(korvx::home_search::Request{.Axis = AXIS_Y, .DriveSpeed = 40});
        EXPECT_EQ(status_of(r), c.status) << c.flags << "/" << c.rr2;
        if (c.status == DRV_ERROR_OCCURS_IN_AXES) {
            EXPECT_EQ(get(r, korvx::home_search::FailingAxes), AXIS_Y);
        }
    }
}

// No search is configured before the first request, yet the busy axis is what gets reported, so
// that check runs ahead of the flag test.
TEST_F(Searches, PreChecksComeBeforeTheFlagTestAndExternalDriveAlwaysCounts) {
    chip.rr0 = RR0_X_DRIVING;
    EXPECT_EQ(status(korvx::near_home_search::Request{
                  .Axis = AXIS_X, .StartSpeed = 1, .Acceleration = 1, .Deceleration = 1, .DriveSpeed = 1}),
              DRV_ERROR_MOTION_NOT_COMPLETE);
    chip.rr0 = 0;
    // Only the shadow is changed and the chip never receives this value, so the conflict has to be
    // found from the shadow. Bit 0x10 is the difference from the 0x0100 that a reset leaves.
    ctx.axis[0].wr3Shadow = 0x0110;
    // All three pairs are set, so the refusal cannot be due to a missing one.
    ctx.axis[0].searchFlags = 0x3F;
    EXPECT_EQ(status(korvx::z_phase_search::Request{.Axis = AXIS_X, .DriveSpeed = 1}),
              DRV_ERROR_CONFLICT_WITH_MPG_MODE);
    EXPECT_EQ(ctx.axis[0].searchFlags, 0x3F) << "a refused search consumes nothing";
}

// The rr fields go into the chip's registers, the next three into the axis state, and status is
// the expected end status; what names the row in a failure message.
struct EndCase {
    const char* what;
    std::uint16_t rr0;
    std::uint16_t rr1;
    std::uint16_t rr2;
    std::uint32_t stopReason;
    std::uint32_t stoppedByCommand;
    std::uint32_t fixedPulseEnd;
    std::uint16_t status;
};

TEST_P(Status, EndStatusPerCause) {
    // RR1 bits count even without the error bit in RR0, which is how a cause that has already gone
    // is still reported. RR2 bits count only with it, so 0x03 in the last row changes nothing.
    // Causes can combine, as in the index row with a stop request.
    const EndCase cases[] = {
        {"ended by itself", 0, 0, 0, STOP_REASON_INTERP, 0, 0, END_FIXED_PULSE},
        {"nothing recorded", 0, 0, 0, 0, 0, 0, END_FIXED_PULSE},
        {"stop request", 0, 0, 0, STOP_REASON_INTERP, 1, 0, END_STOP_COMMAND},
        {"fixed pulse seen before", 0, 0, 0, 0, 0, 1, END_FIXED_PULSE},
        {"+ limit", RR0_X_ERROR, 0x1000, 0x04, STOP_REASON_INTERP, 0, 0, END_LIMIT_POSITIVE},
        {"- soft limit", RR0_X_ERROR, 0, 0x02, 0, 0, 0, END_SW_LIMIT_NEGATIVE},
        {"emergency", RR0_X_ERROR, 0x8000, 0x20, 0, 0, 0, END_EMERGENCY},
        {"transient alarm", 0, 0x4000, 0, STOP_REASON_INTERP, 0, 0, END_ALARM},
        {"transient emergency", 0, 0x8000, 0, STOP_REASON_INTERP, 0, 0, END_EMERGENCY},
        {"home input", 0, 0x0200, 0, 0, 0, 0, END_HOME},
        {"index input after stop", 0, 0x0400, 0, 0, 1, 0, END_INDEX | END_STOP_COMMAND},
        {"soft limits without error bit", 0, 0, 0x03, 0, 0, 0, END_FIXED_PULSE},
    };
    for (const auto& c : cases) {
        chip.rr0 = c.rr0;
        chip.rr1[0] = c.rr1;
        chip.rr2[0] = c.rr2;
        // All three fields are set again for each row because the query itself changes them: it
        // clears stopReason and may set fixedPulseEnd.
        ctx.axis[0].stopReason = c.stopReason;
        ctx.axis[0].stoppedByCommand = c.stoppedByCommand;
        ctx.axis[0].fixedPulseEnd = c.fixedPulseEnd;
        const MotionRequest r = call(korvx::motion_done::Request{.Axis = AXIS_X});
        EXPECT_EQ(get(r, korvx::motion_done::Done), 1u) << c.what;
        EXPECT_EQ(get(r, korvx::motion_done::EndStatus), c.status) << c.what;
        EXPECT_EQ(ctx.axis[0].stopReason, 0u) << c.what;
    }
}

TEST_P(Status, DoneQueryKeepsTheStopReasonWhileTheAxisDrives) {
    ctx.axis[1].stopReason = STOP_REASON_INTERP;
    chip.rr0 = RR0_Y_DRIVING;
    using namespace korvx::motion_done;
    MotionRequest r = korvx::record(Request{.Axis = AXIS_Y});
    // A leftover value in the output field shows that the query writes 0 there while the axis
    // drives, and does not leave the field as it came.
    put(r, EndStatus, 7);
    r = run_record(ctx, KORVX_REQ_MOTION_DONE_GET, r);
    EXPECT_EQ(get(r, Done), 0u);
    EXPECT_EQ(get(r, EndStatus), 0u);
    // Clearing it this early would lose the reason before the drive has ended.
    EXPECT_EQ(ctx.axis[1].stopReason, STOP_REASON_INTERP);

    chip.rr0 = 0;
    call(korvx::motion_done::Request{.Axis = AXIS_Y});
    // The first query after the end uses up stopReason and records the result here, so a second
    // query can give the same answer.
    EXPECT_EQ(ctx.axis[1].fixedPulseEnd, 1u);
    EXPECT_EQ(get(call(korvx::motion_done::Request{.Axis = AXIS_Y}), korvx::motion_done::EndStatus), END_FIXED_PULSE)
        << "repeats";
}

// Same start as a normal end, but with the alarm bit in RR1; recording a fixed pulse end would
// make later queries report the wrong cause.
TEST_P(Status, ADriveEndedByAnErrorIsNotAFixedPulseEnd) {
    chip.rr1[0] = 0x4000;
    ctx.axis[0].stopReason = STOP_REASON_INTERP;
    call(korvx::motion_done::Request{.Axis = AXIS_X});
    EXPECT_EQ(ctx.axis[0].fixedPulseEnd, 0u);
}

TEST_P(Status, SearchStopClearsTheStopEnablesOnlyInTheSelvoSetting) {
    call(korvx::home_cfg::Request{.Axes = AXIS_X, .Levels = 0x05, .SearchFlags = 0x04});
    call(korvx::home_search::Request{.Axis = AXIS_X, .DriveSpeed = 40});
    // The rest of the test means nothing unless the home stop was enabled first, hence ASSERT.
    ASSERT_EQ(ctx.axis[0].wr1Shadow & 0x2A, 0x08);
    // The scripted chip never raises this bit itself; setting it plays the part of the home input
    // ending the drive.
    chip.rr1[0] = 0x0200;
    const MotionRequest r = call(korvx::motion_done::Request{.Axis = AXIS_X});
    EXPECT_EQ(get(r, korvx::motion_done::EndStatus), END_HOME);
    const std::uint16_t enables = GetParam() ? 0 : 0x08;
    EXPECT_EQ(ctx.axis[0].wr1Shadow & 0x2A, enables);
    // Shadow and chip must agree, because later WR1 changes start from the shadow.
    EXPECT_EQ(chip.axisWr[0][1] & 0x2A, enables);
    EXPECT_EQ(ctx.axis[0].wr1Shadow & 0x05, 0x05) << "levels stay";
}

TEST_P(Status, ErrorAndMotionInputStatusWords) {
    chip.rr0 = RR0_Y_ERROR | RR0_Y_DRIVING;
    chip.rr2 = {0x3F, 0x7C};
    // X has no error bit, so its 0x3F is passed over; Y's 0x7C is cut to 0x3C, as bit 0x40 is not
    // part of the result.
    EXPECT_EQ(get(call(korvx::error_status::Request{.Axis = AXIS_XY}), korvx::error_status::Errors), 0x3Cu)
        << "first axis with its error bit";
    chip.clear_log();
    EXPECT_EQ(get(call(korvx::error_status::Request{.Axis = AXIS_X}), korvx::error_status::Errors), 0u);
    // Two accesses are the high and low byte of a single register, RR0.
    EXPECT_EQ(chip.accesses.size(), 2u) << "RR2 not read without an error bit";

    // Y: drives, + limit, emergency; inputs: home low against level 0 (active),
    // near-home high against level 0, index high against level 1,
    // in-position high against level 1 while enabled.
    ctx.axis[1].wr1Shadow = 0x0010;
    ctx.axis[1].wr2Shadow = 0xC000;
    chip.rr2[1] = 0x24;
    chip.rr5 = 0x0045;
    EXPECT_EQ(get(call(korvx::mdi_status::Request{.Axis = AXIS_Y}), korvx::mdi_status::Status),
              0x0001u | 0x0002 | 0x0008 | 0x0020 | 0x0100 | 0x0200);
    // Drops 0x8000, the in-position enable, and keeps the level bit 0x4000.
    ctx.axis[1].wr2Shadow = 0x4000;
    EXPECT_EQ(get(call(korvx::mdi_status::Request{.Axis = AXIS_Y}), korvx::mdi_status::Status) & 0x0100, 0u)
        << "in-position disabled";
}

TEST_P(Status, CountersAndReadBacks) {
    call(korvx::cmd_counter_set::Request{.Axes = AXIS_XY, .Position = -5});
    // -5 travels as two's complement, 0xFFFF in WR7 and 0xFFFB in WR6, and one command serves both
    // axes.
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_XY, CMD_LOGICAL_POSITION, 0xFFFFFFFB}));
    call(korvx::pos_counter_set::Request{.Axes = AXIS_Y, .Position = 42});
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_Y, CMD_REAL_POSITION, 42}));

    // Together RR7:RR6 read 0xFFFFFFFE, which is -2 as a signed position; speed and acceleration
    // take only the low word, 0xFFFE.
    chip.rr6 = 0xFFFE;
    chip.rr7 = 0xFFFF;
    chip.clear_log();
    EXPECT_EQ(get(call(korvx::cmd_counter_get::Request{.Axis = AXIS_Y}), korvx::cmd_counter_get::Position), -2);
    // Axes and code are compared separately because the data of a read command is just what
    // earlier writes left in WR7:WR6.
    EXPECT_EQ(chip.commands.back().axes, AXIS_Y);
    EXPECT_EQ(chip.commands.back().code, CMD_READ_LOGICAL_POSITION);
    EXPECT_EQ(get(call(korvx::pos_counter_get::Request{.Axis = AXIS_X}), korvx::pos_counter_get::Position), -2);
    EXPECT_EQ(get(call(korvx::speed_get::Request{.Axis = AXIS_X}), korvx::speed_get::Speed), 0xFFFEu);
    EXPECT_EQ(chip.commands.back().code, CMD_READ_SPEED);
    EXPECT_EQ(get(call(korvx::acceleration_get::Request{.Axis = AXIS_X}), korvx::acceleration_get::Acceleration),
              0xFFFEu);
    EXPECT_EQ(chip.commands.back().code, CMD_READ_ACCELERATION);
    // RR3 is answered for the selected axis, so Y must be selected before the read. Bit 0 is
    // masked off, turning 0xFF into 0xFE.
    chip.rr3[1] = 0x00FF;
    EXPECT_EQ(get(call(korvx::int_status::Request{.Axis = AXIS_Y}), korvx::int_status::Status), 0xFEu);
}

TEST_P(Status, ResetWritesTheDefaultsAndKeepsHeldAxes) {
    ctx.heldAxes = AXIS_Y;
    // Nonzero values throughout, so a field the reset skipped would show up in the checks below.
    ctx.axis[0] = AxisState{99, 1, 2, 3, 4, 1, 2, 1, 1, 128};
    ctx.wr4Shadow = ctx.wr5Shadow = 0x0202;
    ctx.interpBusy = INTERP_CONTI;
    ctx.contiState.masterAxis = 1;
    chip.clear_log();
    reset_chip(ctx);
    // Order counts as well as content. The chip logs the reset word with axes 0, and the closing
    // entry is a plain 0 written to WR0, which leaves no axis selected.
    const std::vector<IssuedCommand> expected = {
        {0, 0x8000, 0},
        {AXIS_XY, CMD_RANGE, 16000},
        {AXIS_XY, CMD_JERK, 0xFFFF},
        {AXIS_XY, CMD_ACCELERATION, 8000},
        {AXIS_XY, CMD_START_SPEED, 8000},
        {AXIS_XY, CMD_DRIVE_SPEED, 8000},
        {AXIS_XY, CMD_LOGICAL_POSITION, 0},
        {AXIS_XY, CMD_REAL_POSITION, 0},
        {0, 0, 0},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    // The scripted chip does not load WR3 on the reset word, so the default has to be written by
    // the driver, to both axes.
    EXPECT_EQ(chip.axisWr[0][3], 0x0100);
    EXPECT_EQ(chip.axisWr[1][3], 0x0100);
    for (const AxisState& a : ctx.axis) {
        EXPECT_EQ(a.speedRange, 16000u);
        EXPECT_EQ(a.wr1Shadow | a.wr2Shadow | a.searchFlags | a.out1State, 0);
        EXPECT_EQ(a.wr3Shadow, 0x0100);
        EXPECT_EQ(a.comparatorOwner | a.stoppedByCommand | a.fixedPulseEnd | a.stopReason, 0u);
    }
    EXPECT_EQ(ctx.wr4Shadow | ctx.wr5Shadow, 0);
    EXPECT_EQ(ctx.interpBusy, 0u);
    EXPECT_EQ(ctx.contiState.masterAxis, 0);
    // Held axes are the one piece of ctx set above that a reset must not touch.
    EXPECT_EQ(ctx.heldAxes, AXIS_Y);
}

// Runs each Status test with the setting false and true; without this line the TEST_P bodies would
// not run.
INSTANTIATE_TEST_SUITE_P(Settings, Status, ::testing::Bool(), done_setting_name);

}  // namespace
}  // namespace tavro::core::test
