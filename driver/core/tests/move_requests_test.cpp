#include <gtest/gtest.h>

#include <array>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Moves = ScriptedCard;

// One of the three fixed-pulse starts, of 50 pulses at drive speed 100 on
// `axes`, with its direction byte and real direction word.
MotionRequest fixed_pulse_start(KorvxRequest n, std::uint16_t axes, std::uint8_t direction, std::uint8_t real) {
    if (n == KORVX_REQ_CONST_MOVE_START)
        return korvx::record(korvx::const_move::Request{.Axis = axes,
                                                        .DriveSpeed = 100,
                                                        .ProfileMode = 0x1000,
                                                        .Pulses = 50,
                                                        .Direction = direction,
                                                        .RealDirection = real});
    if (n == KORVX_REQ_T_MOVE_START)
        return korvx::record(korvx::t_move::Request{.Axis = axes,
                                                    .StartSpeed = 1,
                                                    .DriveSpeed = 100,
                                                    .Acceleration = 10,
                                                    .Deceleration = 10,
                                                    .Pulses = 50,
                                                    .Direction = direction,
                                                    .RealDirection = real});
    return korvx::record(korvx::s_move::Request{.Axis = axes,
                                                .StartSpeed = 1,
                                                .DriveSpeed = 100,
                                                .Jerk = 10,
                                                .Reserved = 10,
                                                .Pulses = 50,
                                                .Direction = direction,
                                                .RealDirection = real});
}

// RR2 error bits.
constexpr std::uint16_t kSoftPlus = 0x01, kSoftMinus = 0x02, kHardPlus = 0x04, kHardMinus = 0x08, kAlarm = 0x10,
                        kEmergency = 0x20;

TEST_F(Moves, TrapezoidalStartWritesItsRegistersInOrder) {
    ctx.axis[0].wr3Shadow = 0x0107;
    const MotionRequest r = call(korvx::t_move::Request{.Axis = AXIS_X,
                                                        .StartSpeed = 1,
                                                        .DriveSpeed = 200,
                                                        .Acceleration = 16,
                                                        .Deceleration = 16,
                                                        .ProfileMode = 0,
                                                        .Pulses = 10000,
                                                        .Direction = DIR_NEGATIVE,
                                                        .AccelOffset = 0});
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
    call(korvx::t_move::Request{.Axis = AXIS_Y,
                                .StartSpeed = 5,
                                .DriveSpeed = 300,
                                .Acceleration = 20,
                                .Deceleration = 10,
                                .ProfileMode = 2,
                                .Pulses = 500,
                                .Direction = DIR_POSITIVE,
                                .AccelOffset = 7});
    std::vector<IssuedCommand> expected = {
        {AXIS_Y, CMD_START_SPEED, 5},    {AXIS_Y, CMD_DECELERATION, 10}, {AXIS_Y, CMD_DRIVE_SPEED, 300},
        {AXIS_Y, CMD_ACCELERATION, 20},  {AXIS_Y, CMD_OUTPUT_PULSES, 500}, {AXIS_Y, CMD_ACCEL_OFFSET, 7},
        {AXIS_Y, CMD_FIXED_PLUS, 7},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(chip.axisWr[1][3] & 7, 2);

    chip.clear_log();
    call(korvx::const_move::Request{
        .Axis = AXIS_X, .DriveSpeed = 400, .ProfileMode = 0x1000, .Pulses = 1234, .Direction = DIR_POSITIVE});
    expected = {
        {AXIS_X, CMD_START_SPEED, 400}, {AXIS_X, CMD_DRIVE_SPEED, 400},  {AXIS_X, CMD_ACCELERATION, 0},
        {AXIS_X, CMD_OUTPUT_PULSES, 1234}, {AXIS_X, CMD_ACCEL_OFFSET, 0}, {AXIS_X, CMD_FIXED_PLUS, 0},
    };
    EXPECT_EQ(chip.real_commands(), expected);
}

TEST_F(Moves, SCurveStartWritesJerkBetweenAccelerationsOfEightThousand) {
    call(korvx::s_move::Request{.Axis = AXIS_X,
                                .StartSpeed = 10,
                                .DriveSpeed = 500,
                                .Jerk = 900,
                                .Reserved = 0xDEAD,
                                .ProfileMode = 4,
                                .Pulses = 2000,
                                .Direction = DIR_NEGATIVE,
                                .AccelOffset = 3});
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
    call(korvx::t_move::Request{.Axis = AXIS_X,
                                .StartSpeed = 1,
                                .DriveSpeed = 200,
                                .Acceleration = 16,
                                .Deceleration = 16,
                                .ProfileMode = 0,
                                .Pulses = 100,
                                .Direction = DIR_NONE,
                                .AccelOffset = 0});
    EXPECT_EQ(chip.real_commands().back().code, CMD_ACCEL_OFFSET);
    EXPECT_EQ(ctx.axis[0].stoppedByCommand, 1u);
}

TEST_F(Moves, ContinuousDriveUsesItsDirectionByteOnlyForPlusOrMinus) {
    for (auto [dir, command] : {std::pair{DIR_POSITIVE, CMD_CONTINUOUS_PLUS}, std::pair{DIR_NEGATIVE, CMD_CONTINUOUS_MINUS},
                                std::pair{DIR_NONE, CMD_CONTINUOUS_MINUS}}) {
        chip.clear_log();
        call(korvx::conti_move::Request{
            .Axes = AXIS_XY, .StartSpeed = 10, .DriveSpeed = 100, .Acceleration = 5, .Direction = dir});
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
            const MotionRequest r =
                call(korvx::axes_check::Request{.Axes = AXIS_X, .XDirection = c.direction, .YDirection = DIR_NONE});
            const bool counts = c.counted & bit;
            EXPECT_EQ(status_of(r), counts ? DRV_ERROR_OCCURS_IN_AXES : DRV_SUCCESS)
                << "dir " << int(c.direction) << " bit " << bit;
            if (counts) {
                EXPECT_EQ(get(r, korvx::axes_check::FailingAxes), AXIS_X);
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
            const MotionRequest r = run_record(ctx, n, fixed_pulse_start(n, AXIS_X, c.direction, DIR_POSITIVE));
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
    MotionRequest r = call(korvx::conti_move::Request{
        .Axes = AXIS_XY, .StartSpeed = 1, .DriveSpeed = 2, .Acceleration = 3, .Direction = DIR_UNCHECKED});
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    EXPECT_EQ(get(r, korvx::conti_move::FailingAxes), AXIS_XY);

    r = call(korvx::axes_check::Request{.Axes = AXIS_XY, .XDirection = DIR_POSITIVE, .YDirection = DIR_POSITIVE});
    EXPECT_EQ(get(r, korvx::axes_check::FailingAxes), AXIS_Y);
    r = call(korvx::axes_check::Request{.Axes = AXIS_XY, .XDirection = DIR_POSITIVE, .YDirection = DIR_NEGATIVE});
    EXPECT_EQ(status_of(r), DRV_SUCCESS);

    // The several-axis check always checks external drive; the continuous
    // start skips it for DIR_UNCHECKED.
    chip.rr0 = 0;
    ctx.axis[1].wr3Shadow = 0x10;
    EXPECT_EQ(
        status(korvx::axes_check::Request{.Axes = AXIS_XY, .XDirection = DIR_UNCHECKED, .YDirection = DIR_UNCHECKED}),
        DRV_ERROR_CONFLICT_WITH_MPG_MODE);
    EXPECT_EQ(status(korvx::conti_move::Request{
                  .Axes = AXIS_XY, .StartSpeed = 1, .DriveSpeed = 2, .Acceleration = 3, .Direction = DIR_UNCHECKED}),
              DRV_SUCCESS);
}

TEST_F(Moves, UncheckedStartTakesTheRealDirectionFromItsSecondWord) {
    chip.rr0 = RR0_X_ERROR;
    chip.rr2[0] = kHardPlus;
    call(korvx::t_move::Request{.Axis = AXIS_X,
                                .StartSpeed = 1,
                                .DriveSpeed = 100,
                                .Acceleration = 10,
                                .Deceleration = 10,
                                .ProfileMode = 0,
                                .Pulses = 50,
                                .Direction = DIR_UNCHECKED,
                                .AccelOffset = 0,
                                .RealDirection = DIR_POSITIVE});
    EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_PLUS);
    call(korvx::const_move::Request{.Axis = AXIS_X,
                                    .DriveSpeed = 100,
                                    .ProfileMode = 0x1000,
                                    .Pulses = 50,
                                    .Direction = DIR_UNCHECKED,
                                    .RealDirection = DIR_NEGATIVE});
    EXPECT_EQ(chip.real_commands().back().code, CMD_FIXED_MINUS);
}

TEST_F(Moves, FixedPulseStartsActOnTheLowestNamedAxisOnly) {
    call(korvx::t_move::Request{.Axis = 0xFFFF,
                                .StartSpeed = 1,
                                .DriveSpeed = 100,
                                .Acceleration = 10,
                                .Deceleration = 10,
                                .ProfileMode = 0,
                                .Pulses = 50,
                                .Direction = DIR_POSITIVE,
                                .AccelOffset = 0});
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
            const MotionRequest r = run_record(ctx, n, fixed_pulse_start(n, AXIS_XY, DIR_POSITIVE, 0));
            EXPECT_EQ(status_of(r), c.status) << c.what << " request " << n;
            if (c.status == DRV_ERROR_OCCURS_IN_AXES) {
                EXPECT_EQ(get(r, korvx::kFailingAxes), AXIS_XY) << c.what;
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
        std::uint16_t mask;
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
        // The hold and the release name their axes in the same word; the
        // reset reads none.
        static_assert(korvx::drive_hold::Axes.index == korvx::drive_start::Axes.index);
        const MotionRequest r = run_record(ctx, s.request, korvx::record(korvx::drive_hold::Request{.Axes = s.mask}));
        EXPECT_EQ(status_of(r), s.status) << "step " << i;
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
        std::uint16_t mask;
        std::uint16_t command;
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
        // Both stops carry their axes and command in the same words.
        static_assert(korvx::stop::Axis.index == korvx::stop_all::Axes.index &&
                      korvx::stop::StopCommand.index == korvx::stop_all::StopCommand.index);
        const MotionRequest r =
            run_record(ctx, c.request, korvx::record(korvx::stop::Request{.Axis = c.mask, .StopCommand = c.command}));
        EXPECT_EQ(status_of(r), DRV_SUCCESS);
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
    call(korvx::stop::Request{.Axis = AXIS_XY, .StopCommand = STOP_SUDDEN});
    EXPECT_EQ(ctx.axis[0].stopReason, STOP_REASON_INTERP);
    EXPECT_EQ(ctx.axis[1].stopReason, 0u);
    EXPECT_EQ(chip.axisWr[0][1] & 0x8000, 0x8000);
    EXPECT_EQ(chip.axisWr[1][1] & 0x8000, 0x8000);

    call(korvx::stop_all::Request{.Axes = AXIS_XY, .StopCommand = STOP_SUDDEN});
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
        EXPECT_EQ(status(korvx::speed_change::Request{
                      .Axis = AXIS_X, .DriveSpeed = 900, .Acceleration = 0, .Deceleration = 0}),
                  c.status)
            << c.rr1;
        if (c.status == DRV_SUCCESS) {
            const std::vector<IssuedCommand> only_v = {{AXIS_X, CMD_DRIVE_SPEED, 900}};
            EXPECT_EQ(chip.real_commands(), only_v);
        } else {
            EXPECT_TRUE(chip.real_commands().empty());
        }
    }
    chip.clear_log();
    call(korvx::speed_change::Request{.Axis = AXIS_X, .DriveSpeed = 900, .Acceleration = 30, .Deceleration = 40});
    const std::vector<IssuedCommand> all = {
        {AXIS_X, CMD_ACCELERATION, 30}, {AXIS_X, CMD_DECELERATION, 40}, {AXIS_X, CMD_DRIVE_SPEED, 900}};
    EXPECT_EQ(chip.real_commands(), all);
}

TEST_F(Moves, OutputPulseChangeIsRefusedDuringInterpolation) {
    EXPECT_EQ(status(korvx::pulse_change::Request{.Axes = AXIS_XY, .Pulses = -16}), DRV_SUCCESS);
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_XY, CMD_OUTPUT_PULSES, 0xFFFFFFF0}));
    call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});
    chip.clear_log();
    EXPECT_EQ(status(korvx::pulse_change::Request{.Axes = AXIS_X, .Pulses = 10}),
              DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE);
    EXPECT_TRUE(chip.accesses.empty());
}

TEST_F(Moves, TriangleAvoidanceSwitchesWr3BitFive) {
    ctx.axis[1].wr3Shadow = 0x0107;
    call(korvx::avoid_triangle::Request{.Axis = AXIS_Y, .Enable = 0x20});
    EXPECT_EQ(chip.axisWr[1][3], 0x0127);
    call(korvx::avoid_triangle::Request{.Axis = AXIS_Y, .Enable = 0});
    EXPECT_EQ(ctx.axis[1].wr3Shadow, 0x0107);
}

}  // namespace
}  // namespace tavro::core::test
