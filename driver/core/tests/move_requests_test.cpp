#include <gtest/gtest.h>

#include <array>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Moves = ScriptedCard;

// RR2 error bits.
constexpr std::uint16_t kSoftPlus = 0x01, kSoftMinus = 0x02, kHardPlus = 0x04, kHardMinus = 0x08, kAlarm = 0x10,
                        kEmergency = 0x20;

TEST_F(Moves, TrapezoidalStartWritesItsRegistersInOrder) {
    ctx.axis[0].wr3Shadow = 0x0107;
    const MotionRequest r = call(KORVX_REQ_T_MOVE_START, {AXIS_X, 1, 200, 16, 16, 0, 10000, DIR_NEGATIVE, 0});
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    EXPECT_EQ(chip.axisWr[0][3], 0x0100);
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_START_SPEED, 1},     {AXIS_X, CMD_DRIVE_SPEED, 200}, {AXIS_X, CMD_ACCELERATION, 16},
        {AXIS_X, CMD_OUTPUT_PULSES, 10000}, {AXIS_X, CMD_ACCEL_OFFSET, 0}, {AXIS_X, CMD_FIXED_MINUS, 0},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    // The WR3 write comes first, before any data command.
    EXPECT_EQ(chip.written_offsets()[3], 54u);
}

TEST_F(Moves, ProfileModeSelectsDecelerationAndStartSpeed) {
    call(KORVX_REQ_T_MOVE_START, {AXIS_Y, 5, 300, 20, 10, 2, 500, DIR_POSITIVE, 7});
    std::vector<IssuedCommand> expected = {
        {AXIS_Y, CMD_START_SPEED, 5},    {AXIS_Y, CMD_DECELERATION, 10}, {AXIS_Y, CMD_DRIVE_SPEED, 300},
        {AXIS_Y, CMD_ACCELERATION, 20},  {AXIS_Y, CMD_OUTPUT_PULSES, 500}, {AXIS_Y, CMD_ACCEL_OFFSET, 7},
        {AXIS_Y, CMD_FIXED_PLUS, 7},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(chip.axisWr[1][3] & 7, 2);

    chip.clear_log();
    call(KORVX_REQ_CONST_MOVE_START, {AXIS_X, 400, 0x1000, 1234, DIR_POSITIVE});
    expected = {
        {AXIS_X, CMD_START_SPEED, 400}, {AXIS_X, CMD_DRIVE_SPEED, 400},  {AXIS_X, CMD_ACCELERATION, 0},
        {AXIS_X, CMD_OUTPUT_PULSES, 1234}, {AXIS_X, CMD_ACCEL_OFFSET, 0}, {AXIS_X, CMD_FIXED_PLUS, 0},
    };
    EXPECT_EQ(chip.real_commands(), expected);
}

TEST_F(Moves, SCurveStartWritesJerkBetweenAccelerationsOfEightThousand) {
    call(KORVX_REQ_S_MOVE_START, {AXIS_X, 10, 500, 900, 0xDEAD, 4, 2000, DIR_NEGATIVE, 3});
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_START_SPEED, 10},   {AXIS_X, CMD_DRIVE_SPEED, 500},  {AXIS_X, CMD_ACCELERATION, 8000},
        {AXIS_X, CMD_JERK, 900},         {AXIS_X, CMD_ACCELERATION, 8000}, {AXIS_X, CMD_ACCEL_OFFSET, 3},
        {AXIS_X, CMD_OUTPUT_PULSES, 2000}, {AXIS_X, CMD_FIXED_MINUS, 2000},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(chip.axisWr[0][3], 0x0104);
}

TEST_F(Moves, DirectionBytesOtherThanZeroOrOneWriteTheRegistersButDoNotDrive) {
    ctx.axis[0].stoppedByCommand = 1;
    call(KORVX_REQ_T_MOVE_START, {AXIS_X, 1, 200, 16, 16, 0, 100, DIR_NONE, 0});
    EXPECT_EQ(chip.real_commands().back().code, CMD_ACCEL_OFFSET);
    EXPECT_EQ(ctx.axis[0].stoppedByCommand, 1u);
}

TEST_F(Moves, ContinuousDriveUsesItsDirectionByteOnlyForPlusOrMinus) {
    for (auto [dir, command] : {std::pair{DIR_POSITIVE, CMD_CONTINUOUS_PLUS}, std::pair{DIR_NEGATIVE, CMD_CONTINUOUS_MINUS},
                                std::pair{DIR_NONE, CMD_CONTINUOUS_MINUS}}) {
        chip.clear_log();
        call(KORVX_REQ_CONTI_MOVE_START, {AXIS_XY, 10, 100, 5, dir});
        const auto commands = chip.real_commands();
        ASSERT_EQ(commands.size(), 4u);
        EXPECT_EQ(commands[0], (IssuedCommand{AXIS_XY, CMD_START_SPEED, 10}));
        EXPECT_EQ(commands[3], (IssuedCommand{AXIS_XY, command, 5})) << int(dir);
    }
}

// The error pre-check by direction byte, through the several-axis check on X.
TEST_F(Moves, ErrorPreCheckIgnoresTheLimitsTheDirectionCannotReach) {
    struct Case {
        std::uint8_t direction;
        std::uint16_t counted;
    };
    constexpr Case cases[] = {
        {DIR_NEGATIVE, kSoftMinus | kHardMinus | kAlarm | kEmergency},
        {DIR_POSITIVE, kSoftPlus | kHardPlus | kAlarm | kEmergency},
        {DIR_NONE, kAlarm | kEmergency},
        {DIR_INTERP, 0x3F},
        {DIR_UNCHECKED, 0x3F},
        {7, 0x3F},
    };
    chip.rr0 = RR0_X_ERROR;
    for (const auto& c : cases) {
        for (std::uint16_t bit = 1; bit < 0x40; bit <<= 1) {
            chip.rr2[0] = bit;
            const MotionRequest r = call(KORVX_REQ_AXES_MOVE_CHECK, {AXIS_X, c.direction, DIR_NONE});
            const bool counts = c.counted & bit;
            EXPECT_EQ(status_of(r), counts ? DRV_ERROR_OCCURS_IN_AXES : DRV_SUCCESS)
                << "dir " << int(c.direction) << " bit " << bit;
            if (counts) {
                EXPECT_EQ(r.w[1], AXIS_X);
            }
        }
    }
}

TEST_F(Moves, PreChecksRunInOrderAndStopAtTheFirstRefusal) {
    struct Case {
        const char* what;
        std::uint16_t rr0;
        std::uint16_t rr2x;
        std::uint16_t wr3x;
        std::uint8_t direction;
        std::uint16_t status;
    };
    const Case cases[] = {
        {"error before idle", RR0_X_ERROR | RR0_X_DRIVING, kHardPlus, 0x18, DIR_POSITIVE, DRV_ERROR_OCCURS_IN_AXES},
        {"unreachable limit", RR0_X_ERROR | RR0_X_DRIVING, kHardMinus, 0x18, DIR_POSITIVE,
         DRV_ERROR_MOTION_NOT_COMPLETE},
        {"idle before external", RR0_X_DRIVING, 0, 0x18, DIR_POSITIVE, DRV_ERROR_MOTION_NOT_COMPLETE},
        {"external drive", 0, 0, 0x08, DIR_NEGATIVE, DRV_ERROR_CONFLICT_WITH_MPG_MODE},
        {"unchecked skips errors", RR0_X_ERROR, kAlarm, 0, DIR_UNCHECKED, DRV_SUCCESS},
        {"unchecked skips external", 0, 0, 0x18, DIR_UNCHECKED, DRV_SUCCESS},
        {"unchecked still idle", RR0_X_DRIVING, 0, 0, DIR_UNCHECKED, DRV_ERROR_MOTION_NOT_COMPLETE},
    };
    for (const auto& c : cases) {
        for (KorvxRequest n : {KORVX_REQ_T_MOVE_START, KORVX_REQ_S_MOVE_START, KORVX_REQ_CONST_MOVE_START}) {
            chip.rr0 = c.rr0;
            chip.rr2[0] = c.rr2x;
            ctx.axis[0].wr3Shadow = c.wr3x;
            chip.clear_log();
            const bool constant = n == KORVX_REQ_CONST_MOVE_START;
            const MotionRequest r =
                constant ? call(n, {AXIS_X, 100, 0x1000, 50, c.direction, DIR_POSITIVE})
                         : call(n, {AXIS_X, 1, 100, 10, 10, 0, 50, c.direction, 0, DIR_POSITIVE});
            EXPECT_EQ(status_of(r), c.status) << c.what << " request " << n;
            if (c.status != DRV_SUCCESS) {
                EXPECT_EQ(chip.real_commands().size(), 0u) << c.what;
            } else {
                EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_PLUS) << c.what << " request " << n;
            }
        }
    }
}

TEST_F(Moves, ContinuousAndSeveralAxisChecksCountEveryNamedAxis) {
    chip.rr0 = RR0_X_ERROR | RR0_Y_ERROR;
    chip.rr2 = {kHardMinus, kSoftPlus};
    MotionRequest r = call(KORVX_REQ_CONTI_MOVE_START, {AXIS_XY, 1, 2, 3, DIR_UNCHECKED});
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    EXPECT_EQ(r.w[1], AXIS_XY);

    r = call(KORVX_REQ_AXES_MOVE_CHECK, {AXIS_XY, DIR_POSITIVE, DIR_POSITIVE});
    EXPECT_EQ(r.w[1], AXIS_Y);
    r = call(KORVX_REQ_AXES_MOVE_CHECK, {AXIS_XY, DIR_POSITIVE, DIR_NEGATIVE});
    EXPECT_EQ(status_of(r), DRV_SUCCESS);

    // The several-axis check always checks external drive; the continuous
    // start skips it for DIR_UNCHECKED.
    chip.rr0 = 0;
    ctx.axis[1].wr3Shadow = 0x10;
    EXPECT_EQ(status(KORVX_REQ_AXES_MOVE_CHECK, {AXIS_XY, DIR_UNCHECKED, DIR_UNCHECKED}),
              DRV_ERROR_CONFLICT_WITH_MPG_MODE);
    EXPECT_EQ(status(KORVX_REQ_CONTI_MOVE_START, {AXIS_XY, 1, 2, 3, DIR_UNCHECKED}), DRV_SUCCESS);
}

TEST_F(Moves, UncheckedStartTakesTheRealDirectionFromItsSecondWord) {
    chip.rr0 = RR0_X_ERROR;
    chip.rr2[0] = kHardPlus;
    call(KORVX_REQ_T_MOVE_START, {AXIS_X, 1, 100, 10, 10, 0, 50, DIR_UNCHECKED, 0, DIR_POSITIVE});
    EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_PLUS);
    call(KORVX_REQ_CONST_MOVE_START, {AXIS_X, 100, 0x1000, 50, DIR_UNCHECKED, DIR_NEGATIVE});
    EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_MINUS);
}

TEST_F(Moves, FixedPulseStartsActOnTheLowestNamedAxisOnly) {
    call(KORVX_REQ_T_MOVE_START, {0xFFFF, 1, 100, 10, 10, 0, 50, DIR_POSITIVE, 0});
    for (const auto& c : chip.commands) EXPECT_EQ(c.axes, AXIS_X);
}

// A fixed-pulse start naming both axes checks both, though it drives only X:
// Y's error (also behind an X error the direction ignores), Y driving, or Y
// in external drive refuses it with nothing written.
TEST_F(Moves, FixedPulseStartsCheckEveryNamedAxis) {
    struct Case {
        const char* what;
        std::uint16_t rr0;
        std::array<std::uint16_t, 2> rr2;
        std::uint16_t wr3y;
        std::uint16_t status;
    };
    const Case cases[] = {
        {"Y error", RR0_Y_ERROR, {0, kHardPlus}, 0, DRV_ERROR_OCCURS_IN_AXES},
        {"Y error behind an ignored X bit", RR0_X_ERROR | RR0_Y_ERROR, {kHardMinus, kAlarm}, 0,
         DRV_ERROR_OCCURS_IN_AXES},
        {"Y driving", RR0_Y_DRIVING, {0, 0}, 0, DRV_ERROR_MOTION_NOT_COMPLETE},
        {"Y external drive", 0, {0, 0}, 0x10, DRV_ERROR_CONFLICT_WITH_MPG_MODE},
        {"only ignored bits", RR0_X_ERROR | RR0_Y_ERROR, {kHardMinus, kSoftMinus}, 0, DRV_SUCCESS},
    };
    for (const auto& c : cases) {
        for (KorvxRequest n : {KORVX_REQ_T_MOVE_START, KORVX_REQ_S_MOVE_START, KORVX_REQ_CONST_MOVE_START}) {
            chip.rr0 = c.rr0;
            chip.rr2 = c.rr2;
            ctx.axis[1].wr3Shadow = c.wr3y;
            chip.clear_log();
            const MotionRequest r = n == KORVX_REQ_CONST_MOVE_START
                                        ? call(n, {AXIS_XY, 100, 0x1000, 50, DIR_POSITIVE})
                                        : call(n, {AXIS_XY, 1, 100, 10, 10, 0, 50, DIR_POSITIVE, 0});
            EXPECT_EQ(status_of(r), c.status) << c.what << " request " << n;
            if (c.status == DRV_ERROR_OCCURS_IN_AXES) {
                EXPECT_EQ(r.w[1], AXIS_XY) << c.what;
            }
            if (c.status != DRV_SUCCESS) {
                EXPECT_TRUE(chip.real_commands().empty()) << c.what << " request " << n;
                continue;
            }
            for (const auto& cmd : chip.real_commands()) EXPECT_EQ(cmd.axes, AXIS_X) << c.what;
            EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_PLUS) << c.what;
        }
    }
}

TEST_F(Moves, HoldAndStartBookkeeping) {
    struct Step {
        KorvxRequest request;
        std::uint32_t mask;
        std::uint16_t rr0;
        std::uint16_t status;
        std::uint16_t held_after;
    };
    const Step steps[] = {
        {KORVX_REQ_DRIVE_START, AXIS_X, 0, DRV_SUCCESS, 0},  // nothing held: accepted, releases X
        {KORVX_REQ_DRIVE_HOLD, AXIS_X, RR0_X_DRIVING, DRV_ERROR_MOTION_NOT_COMPLETE, 0},
        {KORVX_REQ_DRIVE_HOLD, AXIS_XY, RR0_Y_DRIVING, DRV_ERROR_MOTION_NOT_COMPLETE, 0},
        {KORVX_REQ_DRIVE_HOLD, AXIS_XY, 0, DRV_SUCCESS, AXIS_XY},
        {KORVX_REQ_DRIVE_HOLD, AXIS_X, 0, DRV_ERROR_AXES_ALREADY_HELD, AXIS_XY},
        {KORVX_REQ_MCX31x_RESET, 0, 0, DRV_SUCCESS, AXIS_XY},
        {KORVX_REQ_DRIVE_HOLD, AXIS_Y, 0, DRV_ERROR_AXES_ALREADY_HELD, AXIS_XY},
        {KORVX_REQ_DRIVE_START, AXIS_X, 0, DRV_ERROR_HELD_AXES_MISMATCH, AXIS_XY},
        {KORVX_REQ_DRIVE_START, AXIS_XY | 0x0100, 0, DRV_SUCCESS, 0},
        {KORVX_REQ_DRIVE_HOLD, AXIS_X, 0, DRV_SUCCESS, AXIS_X},
        {KORVX_REQ_DRIVE_START, AXIS_XY, 0, DRV_ERROR_HELD_AXES_MISMATCH, AXIS_X},
        {KORVX_REQ_DRIVE_START, AXIS_X, 0, DRV_SUCCESS, 0},
    };
    int i = 0;
    for (const auto& s : steps) {
        chip.rr0 = s.rr0;
        chip.clear_log();
        EXPECT_EQ(status(s.request, {s.mask}), s.status) << "step " << i;
        EXPECT_EQ(ctx.heldAxes, s.held_after) << "step " << i;
        if (s.request != KORVX_REQ_MCX31x_RESET) {
            const bool wrote = !chip.real_commands().empty();
            EXPECT_EQ(wrote, s.status == DRV_SUCCESS) << "step " << i;
            if (wrote) {
                const auto c = chip.real_commands().back();
                EXPECT_EQ(c.axes, s.mask & AXIS_XY) << "step " << i;
                EXPECT_EQ(c.code, s.request == KORVX_REQ_DRIVE_HOLD ? CMD_HOLD : CMD_RELEASE) << "step " << i;
            }
        }
        ++i;
    }
}

// A stop's mask names at most X and Y, and only the two stop commands reach
// WR0: 0x80 in w1 must not become the reset word, 0x0120 in w2 not a drive.
TEST_F(Moves, StopsMaskTheAxesAndIssueOnlyStopCommands) {
    struct Case {
        KorvxRequest request;
        std::uint32_t mask;
        std::uint32_t command;
        std::uint16_t axes;
        std::uint16_t issued;
    };
    constexpr Case cases[] = {
        {KORVX_REQ_MOTION_STOP_SET, AXIS_X, STOP_SUDDEN, AXIS_X, STOP_SUDDEN},
        {KORVX_REQ_MOTION_STOP_SET, 0x80 | AXIS_Y, STOP_DECELERATING, AXIS_Y, STOP_DECELERATING},
        {KORVX_REQ_MOTION_STOP_SET, AXIS_X, 0x0120, AXIS_X, STOP_DECELERATING},
        {KORVX_REQ_MOTION_STOP_ALL_SET, 0xFF03, 0x0080, AXIS_XY, STOP_DECELERATING},
        {KORVX_REQ_MOTION_STOP_ALL_SET, AXIS_XY, 0x1127, AXIS_XY, STOP_DECELERATING},
    };
    for (const auto& c : cases) {
        chip.clear_log();
        ctx.axis[0].stoppedByCommand = ctx.axis[1].stoppedByCommand = 0;
        EXPECT_EQ(status(c.request, {c.mask, c.command}), DRV_SUCCESS);
        const auto commands = chip.real_commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].axes, c.axes);
        EXPECT_EQ(commands[0].code, c.issued);
        for (const auto& ac : chip.commands) EXPECT_NE(ac.code, 0x8000);
        EXPECT_EQ(ctx.axis[0].stoppedByCommand, (c.axes & AXIS_X) ? 1u : 0u);
        EXPECT_EQ(ctx.axis[1].stoppedByCommand, (c.axes & AXIS_Y) ? 1u : 0u);
    }
}

TEST_F(Moves, StopsRecordTheStopReasonAndArmTheDriveEndInterrupt) {
    call(KORVX_REQ_MOTION_STOP_SET, {AXIS_XY, STOP_SUDDEN});
    EXPECT_EQ(ctx.axis[0].stopReason, STOP_REASON_INTERP);
    EXPECT_EQ(ctx.axis[1].stopReason, 0u);
    EXPECT_EQ(chip.axisWr[0][1] & 0x8000, 0x8000);
    EXPECT_EQ(chip.axisWr[1][1] & 0x8000, 0x8000);

    call(KORVX_REQ_MOTION_STOP_ALL_SET, {AXIS_XY, STOP_SUDDEN});
    EXPECT_EQ(ctx.axis[1].stopReason, STOP_REASON_INTERP);
}

TEST_F(Moves, SpeedChangeOnlyAtConstantSpeed) {
    struct Case {
        std::uint16_t rr0;
        std::uint16_t rr1;
        std::uint16_t status;
    };
    constexpr Case cases[] = {
        {0, 0x0008, DRV_ERROR_MOTION_IS_COMPLETED},
        {RR0_X_DRIVING, 0x0004, DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC},
        {RR0_X_DRIVING, 0x0010, DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC},
        {RR0_X_DRIVING, 0x0024, DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC},
        {RR0_X_DRIVING, 0x0040, DRV_ERROR_INVALID_OPERATION_IN_S_CURVE},
        {RR0_X_DRIVING, 0x0000, DRV_ERROR_NOT_CONSTANT_SPEED},
        {RR0_X_DRIVING, 0x0008, DRV_SUCCESS},
    };
    for (const auto& c : cases) {
        chip.rr0 = c.rr0;
        chip.rr1[0] = c.rr1;
        chip.clear_log();
        EXPECT_EQ(status(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 900, 0, 0}), c.status) << c.rr1;
        if (c.status == DRV_SUCCESS) {
            const std::vector<IssuedCommand> only_v = {{AXIS_X, CMD_DRIVE_SPEED, 900}};
            EXPECT_EQ(chip.real_commands(), only_v);
        } else {
            EXPECT_TRUE(chip.real_commands().empty());
        }
    }
    chip.clear_log();
    call(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 900, 30, 40});
    const std::vector<IssuedCommand> all = {
        {AXIS_X, CMD_ACCELERATION, 30}, {AXIS_X, CMD_DECELERATION, 40}, {AXIS_X, CMD_DRIVE_SPEED, 900}};
    EXPECT_EQ(chip.real_commands(), all);
}

TEST_F(Moves, OutputPulseChangeIsRefusedDuringInterpolation) {
    EXPECT_EQ(status(KORVX_REQ_OUTPUT_PULSE_CHANGE, {AXIS_XY, 0xFFFFFFF0}), DRV_SUCCESS);
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_XY, CMD_OUTPUT_PULSES, 0xFFFFFFF0}));
    call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});
    chip.clear_log();
    EXPECT_EQ(status(KORVX_REQ_OUTPUT_PULSE_CHANGE, {AXIS_X, 10}), DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE);
    EXPECT_TRUE(chip.accesses.empty());
}

TEST_F(Moves, TriangleAvoidanceSwitchesWr3BitFive) {
    ctx.axis[1].wr3Shadow = 0x0107;
    call(KORVX_REQ_T_AVOID_TRIANGLE_SET, {AXIS_Y, 0x20});
    EXPECT_EQ(chip.axisWr[1][3], 0x0127);
    call(KORVX_REQ_T_AVOID_TRIANGLE_SET, {AXIS_Y, 0});
    EXPECT_EQ(ctx.axis[1].wr3Shadow, 0x0107);
}

}  // namespace
}  // namespace tavro::core::test
