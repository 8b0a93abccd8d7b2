// Axes that really move: requests through the core onto the backplane and the
// chip model, on the manual clock, read back through the core.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace tavro::core::test {
namespace {

using Motion = ModelCard;

// Register values at the reset range (16000, M = 500): V 200 = 100,000 PPS,
// A 16 = 1,000,000 PPS/s.
constexpr std::uint32_t kSv = 10, kV = 200, kA = 16;

// Carries a negative position in an unsigned request word as two's complement: -4000 becomes
// 0xFFFFF060.
std::uint32_t s32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

TEST_F(Motion, TrapezoidalMovesEndAtTheirTargetsByThemselves) {
    // Without the chip model no pulses would be driven, so the test ends here and does not poll
    // for a move that cannot finish.
    ASSERT_NE(chip(), nullptr);
    // Speeding up from 5,000 to 100,000 PPS at 1,000,000 PPS/s takes about 4,988 pulses and
    // slowing down takes as many. A move of 10,000 therefore only just reaches full speed.
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_X, kSv, kV, kA, kA, 0, 10000, DIR_POSITIVE, 0}), DRV_SUCCESS);
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_Y, kSv, kV, kA, 8, 2, 5000, DIR_NEGATIVE, 0}), DRV_SUCCESS);
    // After 20 ms X runs at about 5,000 + 20,000 = 25,000 PPS, or 50 in register units, so it is
    // above kSv and far from done.
    clock().advance(hw::milliseconds(20));
    EXPECT_EQ(call(KORVX_REQ_MOTION_DONE_GET, {AXIS_X}).w[1], 0u);
    EXPECT_GT(call(KORVX_REQ_SPEED_GET, {AXIS_X}).w[1], kSv);
    // Refused because X still drives. The final position of exactly 10000 also shows that the
    // refused request did not alter the running move.
    EXPECT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_X, kSv, kV, kA, kA, 0, 10, DIR_POSITIVE, 0}),
              DRV_ERROR_MOTION_NOT_COMPLETE);

    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 10000);
    EXPECT_EQ(logical_position(AXIS_Y), -5000);
    EXPECT_EQ(static_cast<std::int32_t>(call(KORVX_REQ_POS_COUNTER_GET, {AXIS_Y}).w[1]), -5000);
    EXPECT_EQ(call(KORVX_REQ_SPEED_GET, {AXIS_X}).w[1], 0u);
}

TEST_F(Motion, SCurveAndConstantSpeedMoves) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_S_MOVE_START, {AXIS_X, kSv, kV, 1000, 0, 4, 8000, DIR_POSITIVE, 0}), DRV_SUCCESS);
    bool saw_s_phase = false;
    // Looks for an S-curve phase every 2 ms for at most 80 ms and stops at the first one seen,
    // since the refusal below can be tested only during such a phase.
    for (int i = 0; i < 40 && !saw_s_phase; ++i) {
        clock().advance(hw::milliseconds(2));
        const auto phase = chip()->phase(hw::kAxisX);
        saw_s_phase = phase == hw::DrivePhase::SCurveRising || phase == hw::DrivePhase::SCurveSteady ||
                      phase == hw::DrivePhase::SCurveFalling;
        if (saw_s_phase) {
            EXPECT_EQ(status(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 100, 0, 0}),
                      DRV_ERROR_INVALID_OPERATION_IN_S_CURVE);
        }
    }
    EXPECT_TRUE(saw_s_phase);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 8000);

    ASSERT_EQ(status(KORVX_REQ_CONST_MOVE_START, {AXIS_Y, 50, 0x1000, 2500, DIR_NEGATIVE}), DRV_SUCCESS);
    // Speed 50 is 25,000 PPS, so 2500 pulses take 100 ms and the axis is still driving when its
    // speed is read after 10 ms.
    clock().advance(hw::milliseconds(10));
    EXPECT_EQ(call(KORVX_REQ_SPEED_GET, {AXIS_Y}).w[1], 50u) << "constant speed from the start";
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_Y), -2500);
}

TEST_F(Motion, SpeedChangeAtConstantSpeedAndStop) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_CONTI_MOVE_START, {AXIS_X, kSv, 100, kA, DIR_POSITIVE}), DRV_SUCCESS);
    // Reaching speed 100, which is 50,000 PPS, from 5,000 PPS takes 45 ms. At 1 ms the axis still
    // accelerates and the change is refused; 200 ms later the speed is constant and the same
    // change is accepted.
    clock().advance(hw::milliseconds(1));
    EXPECT_EQ(status(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 150, 0, 0}), DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC);
    clock().advance(hw::milliseconds(200));
    EXPECT_EQ(status(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 150, 0, 0}), DRV_SUCCESS);
    clock().advance(hw::milliseconds(200));
    EXPECT_EQ(call(KORVX_REQ_SPEED_GET, {AXIS_X}).w[1], 150u);

    // A continuous move has no target, so it needs this stop to end, and the end status must name
    // the stop command.
    EXPECT_EQ(status(KORVX_REQ_MOTION_STOP_SET, {AXIS_X, STOP_DECELERATING}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_STOP_COMMAND);
    EXPECT_EQ(status(KORVX_REQ_T_DRIVING_SPEED_CHANGE, {AXIS_X, 150, 0, 0}), DRV_ERROR_MOTION_IS_COMPLETED);
    const std::int32_t stopped_at = logical_position(AXIS_X);
    clock().advance(hw::milliseconds(100));
    EXPECT_EQ(logical_position(AXIS_X), stopped_at);
}

TEST_F(Motion, HeldStartsBeginTogetherOnRelease) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_AXES_MOVE_CHECK, {AXIS_XY, DIR_POSITIVE, DIR_NEGATIVE}), DRV_SUCCESS);
    // The hold has to come before the two starts. They are then accepted but drive nothing until
    // DRIVE_START releases both axes at once.
    ASSERT_EQ(status(KORVX_REQ_DRIVE_HOLD, {AXIS_XY}), DRV_SUCCESS);
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_X, kSv, kV, kA, kA, 0, 3000, DIR_UNCHECKED, 0, DIR_POSITIVE}),
              DRV_SUCCESS);
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_Y, kSv, kV, kA, kA, 0, 3000, DIR_UNCHECKED, 0, DIR_NEGATIVE}),
              DRV_SUCCESS);
    clock().advance(hw::milliseconds(50));
    EXPECT_EQ(logical_position(AXIS_X), 0);
    EXPECT_EQ(status(KORVX_REQ_DRIVE_START, {AXIS_XY}), DRV_SUCCESS);
    clock().advance(hw::milliseconds(20));
    // Both axes use the same speeds and opposite directions, so mid-move their positions mirror
    // each other if they began together.
    EXPECT_EQ(logical_position(AXIS_X), -logical_position(AXIS_Y));
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 3000);
    EXPECT_EQ(logical_position(AXIS_Y), -3000);
}

TEST_F(Motion, LinearInterpolationReachesBothEndPointsAndEndsTheBusyState) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_T_LINE2_START, {4, kSv, kV, kA, kA, 0, 3000, s32(-4000), 0, 0}), DRV_SUCCESS);
    clock().advance(hw::milliseconds(10));
    // The pulse count of an axis cannot be changed while it takes part in an interpolation.
    EXPECT_EQ(status(KORVX_REQ_OUTPUT_PULSE_CHANGE, {AXIS_X, 10}), DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE);
    // Polling X matters here: its done query clears interpBusy, and without that the S-curve line
    // below would be refused.
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 3000);
    EXPECT_EQ(logical_position(AXIS_Y), -4000);
    EXPECT_EQ(ctx.interpBusy, 0u);
    // End points count from the current position, so (-3000, 4000) leads from (3000, -4000) back
    // to the origin.
    ASSERT_EQ(status(KORVX_REQ_S_LINE2_START, {4, kSv, kV, 1000, 0, 4, s32(-3000), 4000, 0, 0}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 0);
    EXPECT_EQ(logical_position(AXIS_Y), 0);
}

TEST_F(Motion, CircularInterpolationEndsOnItsEndPoint) {
    ASSERT_NE(chip(), nullptr);
    // Half a circle of radius 2000 around (2000, 0), constant speed.
    ASSERT_EQ(status(KORVX_REQ_T_ARC2_START, {4, kSv, 100, kA, ARC_CW, 0x1000, 2000, 0, 4000, 0, 0}), DRV_SUCCESS);
    // At 50,000 PPS this is some 1500 pulses into a half circle about 6283 long, so Y is well away
    // from 0, where it both starts and ends.
    clock().advance(hw::milliseconds(30));
    EXPECT_NE(logical_position(AXIS_Y), 0) << "the arc leaves the X axis";
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    // The end point may be off by up to 2 pulses on either axis, unlike the lines above, which
    // must end exactly.
    EXPECT_NEAR(logical_position(AXIS_X), 4000, 2);
    EXPECT_NEAR(logical_position(AXIS_Y), 0, 2);
}

TEST_F(Motion, ContinuousInterpolationRunsItsSegmentsWithoutStopping) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_CONTI_INTERP_SET, {4, 100}), DRV_SUCCESS);
    // Flag 1 queues a segment behind a running one, so it is refused while nothing drives. Flag 0
    // starts the first segment and is refused once the master drives.
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_LINE2_MOVE, {2000, 0, 1}), DRV_ERROR_CONTI_INTERP_NOT_RUNNING);
    ASSERT_EQ(status(KORVX_REQ_CONTI_INTERP_LINE2_MOVE, {2000, 0, 0}), DRV_SUCCESS);
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_LINE2_MOVE, {0, 2000, 0}), DRV_ERROR_MOTION_NOT_COMPLETE);

    struct Segment {
        KorvxRequest request;
        MotionRequest words;
    };
    // After the first segment to (2000, 0) the path goes up to (2000, 2000), along a half circle
    // around (1000, 2000) to (0, 2000), and down to the origin. Centre and end of the arc count
    // from the start of the arc.
    const Segment queued[] = {
        {KORVX_REQ_CONTI_INTERP_LINE2_MOVE, make_request({0, 2000, 1})},
        {KORVX_REQ_CONTI_INTERP_ARC2_MOVE, make_request({ARC_CCW, s32(-1000), 0, s32(-2000), 0, 1})},
        {KORVX_REQ_CONTI_INTERP_LINE2_MOVE, make_request({0, s32(-2000), 1})},
    };
    for (const auto& s : queued) {
        // Wait for the chip to take the next segment, then queue it.
        bool ready = false;
        for (int i = 0; i < 2000 && !ready; ++i) {
            const MotionRequest r = call(KORVX_REQ_CONTI_INTERP_NEXT_READY, {});
            // Success on every poll also proves that the path never stopped, because the query
            // refuses as soon as the master stands.
            ASSERT_EQ(status_of(r), DRV_SUCCESS);
            ready = r.w[2] == 1;
            if (!ready) clock().advance(hw::milliseconds(1));
        }
        ASSERT_TRUE(ready);
        // Copied because the reply is written into the same record and the queued segments are
        // const.
        MotionRequest r = s.words;
        dispatch_request(ctx, s.request, r, r);
        ASSERT_EQ(status_of(r), DRV_SUCCESS);
    }
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_CLEAR, {}), DRV_ERROR_MOTION_NOT_COMPLETE) << "segments still drive";
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_NEAR(logical_position(AXIS_X), 0, 2);
    EXPECT_NEAR(logical_position(AXIS_Y), 0, 2);
    // Possible only now that the drive has ended. The reply gives Y's earlier range, here the
    // reset value 16000, and the caller writes it back below.
    const MotionRequest clear = call(KORVX_REQ_CONTI_INTERP_CLEAR, {});
    EXPECT_EQ(status_of(clear), DRV_SUCCESS);
    EXPECT_EQ(clear.w[4], 16000u);
    EXPECT_EQ(status(KORVX_REQ_RANGE_CHANGE, {AXIS_Y, clear.w[4]}), DRV_SUCCESS) << "the range restore";
}

// Default rig, axis X: near-home zone around -20000, home around -18000 inside
// it, an index pulse every 1000 pulses.
TEST_F(Motion, EachSearchStopsOnItsInput) {
    ASSERT_NE(chip(), nullptr);
    // Near-home pair 3 (minus), home pair 1 (plus), index pair 1 (plus); inputs active low.
    ASSERT_EQ(status(KORVX_REQ_HOME_CFG_SET, {AXIS_X, 0, 0x17}), DRV_SUCCESS);
    // 0x17 holds three pairs of two bits, from the lowest up: 3 for near-home, 1 for home and 1
    // for index. This search therefore runs in the minus direction, and the two after it run in
    // the plus direction.
    ASSERT_EQ(status(KORVX_REQ_NEAR_HOME_SEARCH, {AXIS_X, kSv, kA, 8, kV}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_NEAR_HOME);
    EXPECT_EQ(chip()->end_reason(hw::kAxisX), hw::EndReason::NearHome);
    const std::int32_t near_home = logical_position(AXIS_X);
    EXPECT_LT(near_home, -19000);

    // Starts from where the near-home search stopped, beyond the home zone on the minus side, and
    // so approaches home in the plus direction. The three searches depend on this order.
    ASSERT_EQ(status(KORVX_REQ_HOME_SEARCH, {AXIS_X, 20}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_HOME);
    const std::int32_t home = logical_position(AXIS_X);
    EXPECT_GT(home, near_home);
    EXPECT_NEAR(home, -18000, 40);
    // 0x2A masks the upper bit of each of the three pairs. Either the done query has cleared them
    // all or only 0x08, the home one, is left.
    const std::uint16_t enables = chip()->registers(hw::kAxisX).wr1 & 0x2A;
    EXPECT_EQ(enables, kDoneClearsSearchEnables ? 0 : 0x08);

    ASSERT_EQ(status(KORVX_REQ_Z_PHASE_SEARCH, {AXIS_X, 5}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_INDEX);
    EXPECT_GT(logical_position(AXIS_X), home);
    // The same request was accepted a moment ago. Once the index search has finished, another one
    // is refused because none is configured any more.
    EXPECT_EQ(status(KORVX_REQ_Z_PHASE_SEARCH, {AXIS_X, 5}), DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED);
}

class MotionOnShortRig : public ModelCard {
protected:
    // Boots from its own rig text in place of the default one, with limit switches on X at 5000
    // pulses to either side.
    void SetUp() override {
        boot(hw::parse_rig(R"(
platform = "brano-xpe"
[slot.1]
module = "tavrof"
[slot.1.x]
limit_positive = 5000
limit_negative = -5000
)",
                           "short.toml"));
    }
};

TEST_F(MotionOnShortRig, AHardLimitEndsTheDriveAndOnlyBlocksItsDirection) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_CONTI_MOVE_START, {AXIS_X, kSv, kV, kA, DIR_POSITIVE}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_LIMIT_POSITIVE);
    EXPECT_GE(logical_position(AXIS_X), 5000);

    // The switch still stands, so a further move in the plus direction is refused and word 1 names
    // X. The move in the minus direction below is accepted and brings X off the switch, after
    // which the error status reads 0.
    MotionRequest r = call(KORVX_REQ_T_MOVE_START, {AXIS_X, kSv, kV, kA, kA, 0, 100, DIR_POSITIVE, 0});
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    EXPECT_EQ(r.w[1], AXIS_X);
    EXPECT_EQ(call(KORVX_REQ_ERROR_STATUS_GET, {AXIS_X}).w[1], 0x04u);
    EXPECT_EQ(call(KORVX_REQ_MDI_STATUS_GET, {AXIS_X}).w[1] & 0x0002, 0x0002u);
    EXPECT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_X, kSv, kV, kA, kA, 0, 2000, DIR_NEGATIVE, 0}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(call(KORVX_REQ_ERROR_STATUS_GET, {AXIS_X}).w[1], 0u);
}

TEST_F(MotionOnShortRig, ADriveEndedByATransientAlarmIsReportedAsAlarm) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(KORVX_REQ_ALARM_SET, {AXIS_Y, 0x2000}), DRV_SUCCESS);  // enabled, active low
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_Y, kSv, kV, kA, kA, 0, 100000, DIR_POSITIVE, 0}), DRV_SUCCESS);
    clock().advance(hw::milliseconds(50));
    // The alarm comes and goes within 5 ms, before the first done query. END_ALARM can be reported
    // only if the cause of the end was kept after the input cleared.
    chip()->set_alarm(hw::kAxisY, true);
    clock().advance(hw::milliseconds(5));
    chip()->set_alarm(hw::kAxisY, false);
    clock().advance(hw::milliseconds(5));
    EXPECT_EQ(wait_done(AXIS_Y), END_ALARM);
    EXPECT_LT(logical_position(AXIS_Y), 100000);
    EXPECT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_Y, kSv, kV, kA, kA, 0, 10, DIR_POSITIVE, 0}), DRV_SUCCESS)
        << "the alarm no longer stands";
}

TEST_F(MotionOnShortRig, SoftwareLimitsStopTheDrive) {
    ASSERT_NE(chip(), nullptr);
    // Words 4 and 5 hold the positive and the negative limit. The continuous move has no end of
    // its own, so only the limit at -3000 can stop it.
    ASSERT_EQ(status(KORVX_REQ_SW_LIMIT_SET, {AXIS_Y, 3, 0, 3000, s32(-3000)}), DRV_SUCCESS);
    ASSERT_EQ(status(KORVX_REQ_CONTI_MOVE_START, {AXIS_Y, kSv, kV, kA, DIR_NEGATIVE}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_Y), END_SW_LIMIT_NEGATIVE);
    EXPECT_LE(logical_position(AXIS_Y), -3000);
}

class MotionOnStridedCard : public ModelCard {
protected:
    void SetUp() override {
        boot(hw::parse_rig("platform = \"brano-ce6\"\n[slot.1]\nmodule = \"tavrof\"\nstride = 4\n", "strided.toml"));
    }
};

// Moves an axis on a card whose registers lie 4 ports apart. The position is read through the core
// and also straight from the chip model, so a mistake shared by the core's reads and writes would
// still show.
TEST_F(MotionOnStridedCard, OffsetsAreSpreadByTheStride) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(ctx.stride, 4u);
    EXPECT_EQ(read_module_id(ctx), MODULE_ID_TAVROF);
    ASSERT_EQ(status(KORVX_REQ_T_MOVE_START, {AXIS_Y, kSv, kV, kA, kA, 0, 1500, DIR_POSITIVE, 0}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_Y), 1500);
    EXPECT_EQ(chip()->logical_position(hw::kAxisY), 1500);
}

TEST_F(Motion, ResetRestoresTheChipDefaults) {
    ASSERT_NE(chip(), nullptr);
    // Range and counter are moved away from their defaults first; otherwise the checks would pass
    // even if the reset did nothing.
    call(KORVX_REQ_RANGE_CHANGE, {AXIS_XY, 800000});
    call(KORVX_REQ_CMD_COUNTER_SET, {AXIS_XY, 1234});
    const MotionRequest r = call(KORVX_REQ_MCX31x_RESET, {});
    EXPECT_EQ(r.w[1], 16000u);
    EXPECT_EQ(r.w[2], 16000u);
    for (unsigned a : {hw::kAxisX, hw::kAxisY}) {
        const hw::AxisRegisters regs = chip()->registers(a);
        EXPECT_EQ(regs.range, 16000u);
        EXPECT_EQ(regs.jerk, 0xFFFF);
        EXPECT_EQ(regs.acceleration, 8000);
        EXPECT_EQ(regs.start_speed, 8000);
        EXPECT_EQ(regs.drive_speed, 8000);
        EXPECT_EQ(regs.wr3, 0x0100);
        // The OR of the two registers is 0 only if both are 0.
        EXPECT_EQ(regs.wr1 | regs.wr2, 0);
        EXPECT_EQ(chip()->logical_position(a), 0);
    }
}

TEST_F(Motion, VorbusWordsReachTheCard) {
    call(KORVX_REQ_VORBUS_OUTPUT, {5, 0xC0DE});
    EXPECT_EQ(machine->tavrof(kSlot)->vorbus_output(5), 0xC0DE);
    machine->tavrof(kSlot)->set_vorbus_input(12, 0x4321);
    EXPECT_EQ(call(KORVX_REQ_VORBUS_INPUT, {12, 1}).w[1], 0x4321u);
    // The order of the bytes matters as well as their values: 0xC0DE goes out low byte first,
    // while 0x4321 is read high byte first. The log was emptied at boot, so these four accesses
    // must be the only ones.
    const std::vector<hw::Access> expected = {
        {42, hw::Direction::Out, 0xDE}, {43, hw::Direction::Out, 0xC0},
        {41, hw::Direction::In, 0x43},  {40, hw::Direction::In, 0x21}};
    EXPECT_EQ(log().entries(), expected);
}

}  // namespace
}  // namespace tavro::core::test
