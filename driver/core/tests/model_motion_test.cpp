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

// A T-curve start at that profile, deceleration as acceleration.
korvx::t_move::Request trapezoid(std::uint16_t axis, std::int32_t pulses, std::uint8_t direction) {
    // Start speed 10 is 5,000 PPS at this range, so the ramp to 100,000 PPS takes 95 ms and covers
    // about 4,990 pulses. With equal ramps, a move shorter than about 9,975 pulses turns round
    // before it reaches kV. RealDirection is not named here and keeps its default, because these
    // moves give a checked direction.
    return {.Axis = axis,
            .StartSpeed = kSv,
            .DriveSpeed = kV,
            .Acceleration = kA,
            .Deceleration = kA,
            .ProfileMode = 0,
            .Pulses = pulses,
            .Direction = direction,
            .AccelOffset = 0};
}

// Two independent moves overlap on the same clock. X gets 10000 pulses with equal ramps, just
// enough to touch full speed. Y gets 5000 with a deceleration half its acceleration, under
// ProfileMode 2, and peaks near 58,000 PPS. The wait sends only done queries and never a stop, so
// each axis has to find its own point to slow down.
TEST_F(Motion, TrapezoidalMovesEndAtTheirTargetsByThemselves) {
    // With the plain register stub in place chip() is nullptr and nothing would move, so the test
    // ends here instead of polling to the time limit.
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(trapezoid(AXIS_X, 10000, DIR_POSITIVE)), DRV_SUCCESS);
    ASSERT_EQ(status(korvx::t_move::Request{.Axis = AXIS_Y,
                                            .StartSpeed = kSv,
                                            .DriveSpeed = kV,
                                            .Acceleration = kA,
                                            .Deceleration = 8,
                                            .ProfileMode = 2,
                                            .Pulses = 5000,
                                            .Direction = DIR_NEGATIVE,
                                            .AccelOffset = 0}),
              DRV_SUCCESS);
    // After 20 ms X is still on its ramp, at about 5,000 + 20,000 = 25,000 PPS, which reads as 50
    // in register units and so lies above kSv.
    clock().advance(hw::milliseconds(20));
    EXPECT_EQ(get(call(korvx::motion_done::Request{.Axis = AXIS_X}), korvx::motion_done::Done), 0u);
    EXPECT_GT(get(call(korvx::speed_get::Request{.Axis = AXIS_X}), korvx::speed_get::Speed), kSv);
    // A second start on a moving axis must be refused and leave the running move alone; the final
    // 10000 would come out different if the 10 pulses had got through.
    EXPECT_EQ(status(trapezoid(AXIS_X, 10, DIR_POSITIVE)), DRV_ERROR_MOTION_NOT_COMPLETE);

    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    // Y ends while the clock is being advanced for X, so this normally returns on its first query.
    // The end status has to survive until somebody asks for it.
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 10000);
    EXPECT_EQ(logical_position(AXIS_Y), -5000);
    // The position counter is read through a separate request and must agree with the logical one,
    // sign included.
    EXPECT_EQ(get(call(korvx::pos_counter_get::Request{.Axis = AXIS_Y}), korvx::pos_counter_get::Position), -5000);
    EXPECT_EQ(get(call(korvx::speed_get::Request{.Axis = AXIS_X}), korvx::speed_get::Speed), 0u);
}

// An S-curve on X followed by a constant-speed move on Y. The first shows that a speed change is
// refused during the S phases, the second that the axis starts without a ramp.
TEST_F(Motion, SCurveAndConstantSpeedMoves) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::s_move::Request{.Axis = AXIS_X,
                                            .StartSpeed = kSv,
                                            .DriveSpeed = kV,
                                            .Jerk = 1000,
                                            .Reserved = 0,
                                            .ProfileMode = 4,
                                            .Pulses = 8000,
                                            .Direction = DIR_POSITIVE,
                                            .AccelOffset = 0}),
              DRV_SUCCESS);
    // The phase is read from the model directly, in 2 ms steps for at most 80 ms. The loop ends at
    // the first S phase, so the refused speed change is tried once and the move itself runs on
    // undisturbed.
    bool saw_s_phase = false;
    for (int i = 0; i < 40 && !saw_s_phase; ++i) {
        clock().advance(hw::milliseconds(2));
        const auto phase = chip()->phase(hw::kAxisX);
        saw_s_phase = phase == hw::DrivePhase::SCurveRising || phase == hw::DrivePhase::SCurveSteady ||
                      phase == hw::DrivePhase::SCurveFalling;
        if (saw_s_phase) {
            EXPECT_EQ(status(korvx::speed_change::Request{
                          .Axis = AXIS_X, .DriveSpeed = 100, .Acceleration = 0, .Deceleration = 0}),
                      DRV_ERROR_INVALID_OPERATION_IN_S_CURVE);
        }
    }
    // Without this the test could pass with the refusal above never having been tried.
    EXPECT_TRUE(saw_s_phase);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 8000);

    ASSERT_EQ(status(korvx::const_move::Request{
                  .Axis = AXIS_Y, .DriveSpeed = 50, .ProfileMode = 0x1000, .Pulses = 2500, .Direction = DIR_NEGATIVE}),
              DRV_SUCCESS);
    // Speed 50 is 25,000 PPS, so the 2500 pulses last about 100 ms and the axis is still driving
    // at 10 ms. A ramped start would be allowed to read less than 50 here.
    clock().advance(hw::milliseconds(10));
    EXPECT_EQ(get(call(korvx::speed_get::Request{.Axis = AXIS_Y}), korvx::speed_get::Speed), 50u)
        << "constant speed from the start";
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_Y), -2500);
}

// Takes one speed change through its three answers: refused on the ramp, accepted at constant
// speed, refused once the drive has ended. A continuous move is used because it has no target that
// could end it in between.
TEST_F(Motion, SpeedChangeAtConstantSpeedAndStop) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::conti_move::Request{
                  .Axes = AXIS_X, .StartSpeed = kSv, .DriveSpeed = 100, .Acceleration = kA, .Direction = DIR_POSITIVE}),
              DRV_SUCCESS);
    // The ramp from 5,000 to 50,000 PPS takes 45 ms, so at 1 ms the axis is still accelerating.
    clock().advance(hw::milliseconds(1));
    EXPECT_EQ(
        status(korvx::speed_change::Request{.Axis = AXIS_X, .DriveSpeed = 150, .Acceleration = 0, .Deceleration = 0}),
        DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC);
    // Well past the 45 ms ramp, the same request is now accepted. The next 200 ms likewise leave
    // ample room for the 25 ms ramp from 100 to 150.
    clock().advance(hw::milliseconds(200));
    EXPECT_EQ(
        status(korvx::speed_change::Request{.Axis = AXIS_X, .DriveSpeed = 150, .Acceleration = 0, .Deceleration = 0}),
        DRV_SUCCESS);
    clock().advance(hw::milliseconds(200));
    EXPECT_EQ(get(call(korvx::speed_get::Request{.Axis = AXIS_X}), korvx::speed_get::Speed), 150u);

    EXPECT_EQ(status(korvx::stop::Request{.Axis = AXIS_X, .StopCommand = STOP_DECELERATING}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_STOP_COMMAND);
    EXPECT_EQ(
        status(korvx::speed_change::Request{.Axis = AXIS_X, .DriveSpeed = 150, .Acceleration = 0, .Deceleration = 0}),
        DRV_ERROR_MOTION_IS_COMPLETED);
    // An ended drive must also stand still: the counter is sampled, the clock moves on, and the
    // value must not change.
    const std::int32_t stopped_at = logical_position(AXIS_X);
    clock().advance(hw::milliseconds(100));
    EXPECT_EQ(logical_position(AXIS_X), stopped_at);
}

// Starts issued under a hold are accepted but produce no pulses until drive_start names the axes.
// The order is check, hold, both moves, release.
TEST_F(Motion, HeldStartsBeginTogetherOnRelease) {
    ASSERT_NE(chip(), nullptr);
    // Both directions are put to the check in one request before the hold. The moves that follow
    // pass DIR_UNCHECKED and carry their sign in RealDirection instead.
    ASSERT_EQ(
        status(korvx::axes_check::Request{.Axes = AXIS_XY, .XDirection = DIR_POSITIVE, .YDirection = DIR_NEGATIVE}),
        DRV_SUCCESS);
    ASSERT_EQ(status(korvx::drive_hold::Request{.Axes = AXIS_XY}), DRV_SUCCESS);
    ASSERT_EQ(status(korvx::t_move::Request{.Axis = AXIS_X,
                                            .StartSpeed = kSv,
                                            .DriveSpeed = kV,
                                            .Acceleration = kA,
                                            .Deceleration = kA,
                                            .ProfileMode = 0,
                                            .Pulses = 3000,
                                            .Direction = DIR_UNCHECKED,
                                            .AccelOffset = 0,
                                            .RealDirection = DIR_POSITIVE}),
              DRV_SUCCESS);
    ASSERT_EQ(status(korvx::t_move::Request{.Axis = AXIS_Y,
                                            .StartSpeed = kSv,
                                            .DriveSpeed = kV,
                                            .Acceleration = kA,
                                            .Deceleration = kA,
                                            .ProfileMode = 0,
                                            .Pulses = 3000,
                                            .Direction = DIR_UNCHECKED,
                                            .AccelOffset = 0,
                                            .RealDirection = DIR_NEGATIVE}),
              DRV_SUCCESS);
    // Without the hold X would have covered about 1,500 pulses in these 50 ms, so a position of 0
    // shows that the accepted start is really waiting.
    clock().advance(hw::milliseconds(50));
    EXPECT_EQ(logical_position(AXIS_X), 0);
    EXPECT_EQ(status(korvx::drive_start::Request{.Axes = AXIS_XY}), DRV_SUCCESS);
    clock().advance(hw::milliseconds(20));
    // Equal profiles in opposite directions give mirrored counts, about 300 pulses each after 20
    // ms. An axis released earlier than the other would be ahead by its extra pulses.
    EXPECT_EQ(logical_position(AXIS_X), -logical_position(AXIS_Y));
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 3000);
    EXPECT_EQ(logical_position(AXIS_Y), -3000);
}

// A trapezoidal line out to (3000, -4000) and an S-curve line back. The pulse counts are relative
// to the current position, so the second pair, with its signs reversed, has to bring both counters
// to 0.
TEST_F(Motion, LinearInterpolationReachesBothEndPointsAndEndsTheBusyState) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::t_line2::Request{.Assignment = 4,
                                             .StartSpeed = kSv,
                                             .DriveSpeed = kV,
                                             .Acceleration = kA,
                                             .Deceleration = kA,
                                             .ProfileMode = 0,
                                             .XPulses = 3000,
                                             .YPulses = -4000,
                                             .AccelOffset = 0,
                                             .BlockFlag = 0}),
              DRV_SUCCESS);
    clock().advance(hw::milliseconds(10));
    // While the line runs, changing the pulses of one axis alone would pull it off the path, so
    // the core answers with the interpolation conflict.
    EXPECT_EQ(status(korvx::pulse_change::Request{.Axes = AXIS_X, .Pulses = 10}),
              DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE);
    // The done query is sent for X only, yet both counters must have arrived and interpBusy must
    // be back at 0. The second line below could not count on a free interpolator otherwise.
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 3000);
    EXPECT_EQ(logical_position(AXIS_Y), -4000);
    EXPECT_EQ(ctx.interpBusy, 0u);
    ASSERT_EQ(status(korvx::s_line2::Request{.Assignment = 4,
                                             .StartSpeed = kSv,
                                             .DriveSpeed = kV,
                                             .Jerk = 1000,
                                             .Reserved = 0,
                                             .ProfileMode = 4,
                                             .XPulses = -3000,
                                             .YPulses = 4000,
                                             .AccelOffset = 0,
                                             .BlockFlag = 0}),
              DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_X), 0);
    EXPECT_EQ(logical_position(AXIS_Y), 0);
}

// Centre and end point are relative to the start, which is (0, 0) on a freshly booted card. The
// end differs from the start in X only, so the Y counter has to be looked at on the way to tell an
// arc from a straight line.
TEST_F(Motion, CircularInterpolationEndsOnItsEndPoint) {
    ASSERT_NE(chip(), nullptr);
    // Half a circle of radius 2000 around (2000, 0), constant speed.
    ASSERT_EQ(status(korvx::t_arc2::Request{.Assignment = 4,
                                            .StartSpeed = kSv,
                                            .DriveSpeed = 100,
                                            .Acceleration = kA,
                                            .ArcCommand = ARC_CW,
                                            .ProfileMode = 0x1000,
                                            .CentreX = 2000,
                                            .CentreY = 0,
                                            .EndX = 4000,
                                            .EndY = 0,
                                            .DecelPoint = 0}),
              DRV_SUCCESS);
    // The half circle is about 6,283 pulses long, or 126 ms at 50,000 PPS. After 30 ms the axis is
    // roughly 43 degrees round, with Y some 1,360 pulses away from 0.
    clock().advance(hw::milliseconds(30));
    EXPECT_NE(logical_position(AXIS_Y), 0) << "the arc leaves the X axis";
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    // The arc is stepped in whole pulses, so an end within 2 pulses of the target on each axis is
    // accepted.
    EXPECT_NEAR(logical_position(AXIS_X), 4000, 2);
    EXPECT_NEAR(logical_position(AXIS_Y), 0, 2);
}

// A closed path: (0, 0) to (2000, 0), up to (2000, 2000), a half circle to (0, 2000), and down to
// (0, 0). Continue tells a first segment from a following one: 1 is refused while nothing runs,
// and 0 is refused while a segment drives.
TEST_F(Motion, ContinuousInterpolationRunsItsSegmentsWithoutStopping) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100}), DRV_SUCCESS);
    EXPECT_EQ(status(korvx::conti_line2::Request{.XPulses = 2000, .YPulses = 0, .Continue = 1}),
              DRV_ERROR_CONTI_INTERP_NOT_RUNNING);
    ASSERT_EQ(status(korvx::conti_line2::Request{.XPulses = 2000, .YPulses = 0, .Continue = 0}), DRV_SUCCESS);
    EXPECT_EQ(status(korvx::conti_line2::Request{.XPulses = 0, .YPulses = 2000, .Continue = 0}),
              DRV_ERROR_MOTION_NOT_COMPLETE);

    // Pairs a request number with its ready-made record, so that lines and arcs can go through the
    // same queueing loop.
    struct Segment {
        KorvxRequest request;
        MotionRequest words;
    };
    const Segment queued[] = {
        {KORVX_REQ_CONTI_INTERP_LINE2_MOVE,
         korvx::record(korvx::conti_line2::Request{.XPulses = 0, .YPulses = 2000, .Continue = 1})},
        {KORVX_REQ_CONTI_INTERP_ARC2_MOVE,
         korvx::record(korvx::conti_arc2::Request{
             .ArcCommand = ARC_CCW, .CentreX = -1000, .CentreY = 0, .EndX = -2000, .EndY = 0, .Continue = 1})},
        {KORVX_REQ_CONTI_INTERP_LINE2_MOVE,
         korvx::record(korvx::conti_line2::Request{.XPulses = 0, .YPulses = -2000, .Continue = 1})},
    };
    for (const auto& s : queued) {
        // Wait for the chip to take the next segment, then queue it.
        bool ready = false;
        // The clock moves only while the chip is not ready, 1 ms at a time and at most 2000 times,
        // so each segment is queued within a millisecond of the chip taking the one before.
        // Queueing late would let the drive run out, and a segment with Continue 1 would then be
        // refused.
        for (int i = 0; i < 2000 && !ready; ++i) {
            const MotionRequest r = call(korvx::conti_next_ready::Request{});
            ASSERT_EQ(status_of(r), DRV_SUCCESS);
            ready = get(r, korvx::conti_next_ready::Ready) == 1;
            if (!ready) clock().advance(hw::milliseconds(1));
        }
        ASSERT_TRUE(ready);
        // dispatch_request gets the same record as input and output and writes its answer there,
        // so it works on a copy of the const entry.
        MotionRequest r = s.words;
        dispatch_request(ctx, s.request, r, r);
        ASSERT_EQ(status_of(r), DRV_SUCCESS);
    }
    // Clearing is refused while the last segments drive. The same request succeeds after the wait
    // and then carries the saved range.
    EXPECT_EQ(status(korvx::conti_clear::Request{}), DRV_ERROR_MOTION_NOT_COMPLETE) << "segments still drive";
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_NEAR(logical_position(AXIS_X), 0, 2);
    EXPECT_NEAR(logical_position(AXIS_Y), 0, 2);
    const MotionRequest clear = call(korvx::conti_clear::Request{});
    EXPECT_EQ(status_of(clear), DRV_SUCCESS);
    // 16000 is the reset range, as nothing in this test set another before conti_set. The value
    // goes straight back into range_change, whose Range field is signed, hence the cast.
    EXPECT_EQ(get(clear, korvx::conti_clear::SavedRange), 16000u);
    EXPECT_EQ(status(korvx::range_change::Request{
                  .Axes = AXIS_Y, .Range = static_cast<std::int32_t>(get(clear, korvx::conti_clear::SavedRange))}),
              DRV_SUCCESS)
        << "the range restore";
}

// Default rig, axis X: near-home zone around -20000, home around -18000 inside
// it, an index pulse every 1000 pulses. With each done-query setting: the
// Selvo build's done query clears the stop enable the home search armed.
using Searches = EachDoneSetting<ModelCard>;
// Each Searches test runs twice, once per done-query setting, and reads its setting with
// GetParam().
INSTANTIATE_TEST_SUITE_P(Settings, Searches, ::testing::Bool(), done_setting_name);

// The three searches form a chain in which each starts where the last one stopped: fast in the
// minus direction to near-home, back in plus at 10,000 PPS to home, then on in plus at 2,500 PPS
// to the next index pulse. Changing the order or the signs in home_cfg would send an axis away
// from its input.
TEST_P(Searches, EachSearchStopsOnItsInput) {
    ASSERT_NE(chip(), nullptr);
    // Near-home pair 3 (minus), home pair 1 (plus), index pair 1 (plus); inputs active low.
    ASSERT_EQ(status(korvx::home_cfg::Request{.Axes = AXIS_X, .Levels = 0, .SearchFlags = 0x17}), DRV_SUCCESS);
    ASSERT_EQ(status(korvx::near_home_search::Request{
                  .Axis = AXIS_X, .StartSpeed = kSv, .Acceleration = kA, .Deceleration = 8, .DriveSpeed = kV}),
              DRV_SUCCESS);
    // At Deceleration 8 a ramp from 100,000 down to 5,000 PPS covers almost 10,000 pulses, so a
    // ramped stop can end far beyond the input. The position is therefore bounded on one side
    // only.
    EXPECT_EQ(wait_done(AXIS_X), END_NEAR_HOME);
    // The model's own end reason is compared too, so a wrong translation in the core cannot hide
    // behind a matching status.
    EXPECT_EQ(chip()->end_reason(hw::kAxisX), hw::EndReason::NearHome);
    const std::int32_t near_home = logical_position(AXIS_X);
    EXPECT_LT(near_home, -19000);

    ASSERT_EQ(status(korvx::home_search::Request{.Axis = AXIS_X, .DriveSpeed = 20}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_HOME);
    const std::int32_t home = logical_position(AXIS_X);
    EXPECT_GT(home, near_home);
    // At 10,000 PPS the 40 pulses of tolerance correspond to 4 ms of travel.
    EXPECT_NEAR(home, -18000, 40);
    // Mask 0x2A keeps bits 1, 3 and 5 of WR1; 0x08 is bit 3, left set after the home search. It
    // has to be read after wait_done, whose done query does the clearing when the parameter is
    // true, and before the next search changes the register.
    const std::uint16_t enables = chip()->registers(hw::kAxisX).wr1 & 0x2A;
    EXPECT_EQ(enables, GetParam() ? 0 : 0x08);

    ASSERT_EQ(status(korvx::z_phase_search::Request{.Axis = AXIS_X, .DriveSpeed = 5}), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_INDEX);
    EXPECT_GT(logical_position(AXIS_X), home);
    // The index configuration serves one search. Repeating the request without a new home_cfg is
    // refused, under either done-query setting.
    EXPECT_EQ(status(korvx::z_phase_search::Request{.Axis = AXIS_X, .DriveSpeed = 5}),
              DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED);
}

// Boots its own rig in place of the default one. The text sets hard limits at plus and minus 5000
// for X only; Y is given none here.
class MotionOnShortRig : public ModelCard {
protected:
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

// The drive has no target, so the limit input is what ends it. Afterwards a start further into the
// limit must fail and a start away from it must work.
TEST_F(MotionOnShortRig, AHardLimitEndsTheDriveAndOnlyBlocksItsDirection) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::conti_move::Request{
                  .Axes = AXIS_X, .StartSpeed = kSv, .DriveSpeed = kV, .Acceleration = kA, .Direction = DIR_POSITIVE}),
              DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_LIMIT_POSITIVE);
    // The stop follows the input, so the axis may end on 5000 or past it.
    EXPECT_GE(logical_position(AXIS_X), 5000);

    MotionRequest r = call(trapezoid(AXIS_X, 100, DIR_POSITIVE));
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    // The refusal names the axis that caused it in the reply record, beside the status word.
    EXPECT_EQ(get(r, korvx::t_move::FailingAxes), AXIS_X);
    EXPECT_EQ(get(call(korvx::error_status::Request{.Axis = AXIS_X}), korvx::error_status::Errors), 0x04u);
    EXPECT_EQ(get(call(korvx::mdi_status::Request{.Axis = AXIS_X}), korvx::mdi_status::Status) & 0x0002, 0x0002u);
    // From 5000 or a little more, 2000 pulses back leave the axis near 3000, clear of the switch,
    // and the error bits must then read 0 again.
    EXPECT_EQ(status(trapezoid(AXIS_X, 2000, DIR_NEGATIVE)), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_X), END_FIXED_PULSE);
    EXPECT_EQ(get(call(korvx::error_status::Request{.Axis = AXIS_X}), korvx::error_status::Errors), 0u);
}

// The alarm comes and goes between two done queries, so the end status cannot be taken from the
// level of the input at the time of asking.
TEST_F(MotionOnShortRig, ADriveEndedByATransientAlarmIsReportedAsAlarm) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::alarm_set::Request{.Axes = AXIS_Y, .Bits = 0x2000}), DRV_SUCCESS);  // enabled, active low
    ASSERT_EQ(status(trapezoid(AXIS_Y, 100000, DIR_POSITIVE)), DRV_SUCCESS);
    clock().advance(hw::milliseconds(50));
    // At this point Y has made about 1,500 of its 100000 pulses. The alarm stands for 5 ms and is
    // gone again before the first done query is sent.
    chip()->set_alarm(hw::kAxisY, true);
    clock().advance(hw::milliseconds(5));
    chip()->set_alarm(hw::kAxisY, false);
    clock().advance(hw::milliseconds(5));
    EXPECT_EQ(wait_done(AXIS_Y), END_ALARM);
    EXPECT_LT(logical_position(AXIS_Y), 100000);
    EXPECT_EQ(status(trapezoid(AXIS_Y, 10, DIR_POSITIVE)), DRV_SUCCESS) << "the alarm no longer stands";
}

// Position counts end this drive, without any input from the rig. The move has no target of its
// own, and the stop may overrun, so -3000 is a bound and not an exact value.
TEST_F(MotionOnShortRig, SoftwareLimitsStopTheDrive) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(status(korvx::sw_limit::Request{
                  .Axis = AXIS_Y, .Enable = 3, .Source = 0, .PlusLimit = 3000, .MinusLimit = -3000}),
              DRV_SUCCESS);
    ASSERT_EQ(status(korvx::conti_move::Request{
                  .Axes = AXIS_Y, .StartSpeed = kSv, .DriveSpeed = kV, .Acceleration = kA, .Direction = DIR_NEGATIVE}),
              DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_Y), END_SW_LIMIT_NEGATIVE);
    EXPECT_LE(logical_position(AXIS_Y), -3000);
}

// The same card with its registers four ports apart. boot() copies the stride from the rig into
// the context, which is where the core takes it from.
class MotionOnStridedCard : public ModelCard {
protected:
    void SetUp() override {
        boot(hw::parse_rig("platform = \"brano-ce6\"\n[slot.1]\nmodule = \"tavrof\"\nstride = 4\n", "strided.toml"));
    }
};

// The module ID is read first, as it shows that plain register reads land on the right ports
// before a whole move depends on them.
TEST_F(MotionOnStridedCard, OffsetsAreSpreadByTheStride) {
    ASSERT_NE(chip(), nullptr);
    ASSERT_EQ(ctx.stride, 4u);
    EXPECT_EQ(read_module_id(ctx), MODULE_ID_TAVROF);
    ASSERT_EQ(status(trapezoid(AXIS_Y, 1500, DIR_POSITIVE)), DRV_SUCCESS);
    EXPECT_EQ(wait_done(AXIS_Y), END_FIXED_PULSE);
    EXPECT_EQ(logical_position(AXIS_Y), 1500);
    // Asking the model directly rules out an error that shifts the core's writes and reads alike
    // and so cancels out in the line above.
    EXPECT_EQ(chip()->logical_position(hw::kAxisY), 1500);
}

// Range and position are first moved off their defaults (800000 against 16000, 1234 against 0), so
// that the reset has something visible to undo. The reply reports the ranges, and the registers
// are then checked in the model itself.
TEST_F(Motion, ResetRestoresTheChipDefaults) {
    ASSERT_NE(chip(), nullptr);
    call(korvx::range_change::Request{.Axes = AXIS_XY, .Range = 800000});
    call(korvx::cmd_counter_set::Request{.Axes = AXIS_XY, .Position = 1234});
    const MotionRequest r = call(korvx::chip_reset::Request{});
    EXPECT_EQ(get(r, korvx::chip_reset::XRange), 16000u);
    EXPECT_EQ(get(r, korvx::chip_reset::YRange), 16000u);
    for (unsigned a : {hw::kAxisX, hw::kAxisY}) {
        const hw::AxisRegisters regs = chip()->registers(a);
        EXPECT_EQ(regs.range, 16000u);
        EXPECT_EQ(regs.jerk, 0xFFFF);
        EXPECT_EQ(regs.acceleration, 8000);
        EXPECT_EQ(regs.start_speed, 8000);
        EXPECT_EQ(regs.drive_speed, 8000);
        EXPECT_EQ(regs.wr3, 0x0100);
        // The OR is 0 only if both registers are 0.
        EXPECT_EQ(regs.wr1 | regs.wr2, 0);
        EXPECT_EQ(chip()->logical_position(a), 0);
    }
}

// One word in each direction, checked for its value and for the exact port accesses. The log was
// emptied at boot, and set_vorbus_input acts on the model without using a port, so the four
// entries are all there may be.
TEST_F(Motion, VorbusWordsReachTheCard) {
    call(korvx::vorbus_output::Request{.Group = 5, .Data = 0xC0DE});
    EXPECT_EQ(machine->tavrof(kSlot)->vorbus_output(5), 0xC0DE);
    machine->tavrof(kSlot)->set_vorbus_input(12, 0x4321);
    EXPECT_EQ(get(call(korvx::vorbus_input::Request{.Group = 12, .Mode = 1}), korvx::vorbus_input::Data), 0x4321u);
    // The order counts as well as the bytes. 0xC0DE goes out low byte first, 0xDE at 42 and 0xC0
    // at 43, while 0x4321 comes in high byte first, 0x43 from 41 and 0x21 from 40.
    const std::vector<hw::Access> expected = {
        {42, hw::Direction::Out, 0xDE}, {43, hw::Direction::Out, 0xC0},
        {41, hw::Direction::In, 0x43},  {40, hw::Direction::In, 0x21}};
    EXPECT_EQ(log().entries(), expected);
}

}  // namespace
}  // namespace tavro::core::test
