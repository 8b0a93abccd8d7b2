/*
 * Exercises the interpolation requests: line and arc starts, and the continuous sequence of set,
 * segments, ready query and clear. All of them share ctx.interpBusy, which admits one
 * interpolation at a time; the done query on the master axis releases a line or arc, and the clear
 * request releases a continuous one. The tests set RR0 by hand to play a driving, failing or ready
 * chip, then compare the status, the reply words and the exact list of issued commands. Several
 * records go in and out through the same words, so a reply is checked against the value that was
 * sent there.
 */
#include <gtest/gtest.h>

#include <array>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Interp = ScriptedCard;

// Dispatching with one record for both directions overwrites its words, so tests build a fresh
// copy before each start.
MotionRequest line_request() {
    return korvx::record(korvx::t_line2::Request{.Assignment = 4,
                                                 .StartSpeed = 10,
                                                 .DriveSpeed = 300,
                                                 .Acceleration = 20,
                                                 .Deceleration = 15,
                                                 .ProfileMode = 2,
                                                 .XPulses = 1000,
                                                 .YPulses = 500,
                                                 .AccelOffset = 3,
                                                 .BlockFlag = 0});
}

// The three starts carry their axis assignment in the same word, and the
// line record is sent as it is to each of them.
static_assert(korvx::t_line2::Assignment.index == korvx::s_line2::Assignment.index &&
              korvx::t_line2::Assignment.index == korvx::t_arc2::Assignment.index);
// The same word is input and reply: it carries the assignment in and is 0 after a refusal.
constexpr auto kAssignment = korvx::t_line2::Assignment;

TEST_F(Interp, LineStartProgramsTheMasterAndBothEndPoints) {
    // The start must clear 0x0300, the vector speed field that a continuous interpolation uses,
    // and keep the other bits: 0x0301 becomes 0x0001.
    ctx.wr5Shadow = 0x0301;
    MotionRequest r = line_request();
    dispatch_request(ctx, KORVX_REQ_T_LINE2_START, r, r);
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    EXPECT_EQ(chip.wr5, 0x0001);
    // Speeds go to the master X alone, end points to both axes. The last two commands name no axis
    // and carry no data of their own; the 500 logged with them is still in the data registers from
    // Y's end point.
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_DRIVE_SPEED, 300},   {AXIS_X, CMD_ACCELERATION, 20}, {AXIS_X, CMD_START_SPEED, 10},
        {AXIS_X, CMD_DECELERATION, 15},   {AXIS_X, CMD_ACCEL_OFFSET, 3},  {AXIS_X, CMD_OUTPUT_PULSES, 1000},
        {AXIS_Y, CMD_OUTPUT_PULSES, 500}, {0, CMD_DECEL_ENABLE, 500},     {0, CMD_LINE, 500},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(ctx.interpBusy, INTERP_LINE_ARC);
    EXPECT_EQ(ctx.axis[0].stopReason, STOP_REASON_INTERP);
}

TEST_F(Interp, SecondStartIsRefusedUntilTheDoneQueryOnXSeesTheEnd) {
    MotionRequest r = line_request();
    dispatch_request(ctx, KORVX_REQ_T_LINE2_START, r, r);
    chip.clear_log();
    // The reason recorded by the accepted start is wiped, so the check in the loop can only be met
    // by the refused starts.
    ctx.axis[0].stopReason = 0;
    for (KorvxRequest n : {KORVX_REQ_T_LINE2_START, KORVX_REQ_S_LINE2_START, KORVX_REQ_T_ARC2_START}) {
        r = line_request();
        r.w[0] = 0x12340000;
        dispatch_request(ctx, n, r, r);
        // A refusal replaces the low half of word 0 with 0x800E and keeps the sender's 0x1234.
        EXPECT_EQ(r.w[0], 0x1234800Eu) << n;
        EXPECT_EQ(get(r, kAssignment), 0u) << n;
        EXPECT_EQ(ctx.axis[0].stopReason, STOP_REASON_INTERP) << "recorded although refused";
        EXPECT_TRUE(chip.real_commands().empty());
    }
    EXPECT_EQ(status(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100}),
              DRV_ERROR_INTERPOLATION_NOT_COMPLETE);

    // The start recorded its stop reason on the master X. Y has none, so the done query on Y
    // passes over the step that releases the interpolation.
    call(korvx::motion_done::Request{.Axis = AXIS_Y});
    EXPECT_EQ(ctx.interpBusy, INTERP_LINE_ARC) << "a done query on Y does not end it";
    EXPECT_EQ(get(call(korvx::motion_done::Request{.Axis = AXIS_X}), korvx::motion_done::Done), 1u);
    EXPECT_EQ(ctx.interpBusy, 0u);
    r = line_request();
    dispatch_request(ctx, KORVX_REQ_T_LINE2_START, r, r);
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
}

TEST_F(Interp, AssignmentNamesTheMasterWhoseStopReasonIsRecorded) {
    // Each pair holds the assignment and the index of its master: 4 names X and 1 names Y. -1
    // matches no axis, so for 2 and 3 both reasons must stay 0.
    constexpr std::pair<std::uint32_t, int> cases[] = {{4, 0}, {1, 1}, {2, -1}, {3, -1}};
    for (auto [assignment, axis] : cases) {
        ctx.interpBusy = INTERP_LINE_ARC;  // refused, so only the record happens
        ctx.axis[0].stopReason = ctx.axis[1].stopReason = 0;
        MotionRequest r = line_request();
        put(r, kAssignment, assignment);
        dispatch_request(ctx, KORVX_REQ_S_LINE2_START, r, r);
        for (int a = 0; a < 2; ++a)
            EXPECT_EQ(ctx.axis[a].stopReason, a == axis ? STOP_REASON_INTERP : 0u) << assignment;
    }
}

// Mode 0x1000 selects constant speed: the start speed is written as the drive speed 300 instead of
// the 10 sent, and neither the deceleration nor the point 999 appears. Both end points go out
// before both centres. The 200 beside the last two commands is left over from Y's centre.
TEST_F(Interp, ArcStartWithConstantSpeedWritesNoDecelerationPoint) {
    call(korvx::t_arc2::Request{.Assignment = 4,
                                .StartSpeed = 10,
                                .DriveSpeed = 300,
                                .Acceleration = 20,
                                .ArcCommand = ARC_CCW,
                                .ProfileMode = 0x1000,
                                .CentreX = 100,
                                .CentreY = 200,
                                .EndX = 300,
                                .EndY = 400,
                                .DecelPoint = 999});
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_DRIVE_SPEED, 300},   {AXIS_X, CMD_ACCELERATION, 20},   {AXIS_X, CMD_START_SPEED, 300},
        {AXIS_X, CMD_OUTPUT_PULSES, 300}, {AXIS_Y, CMD_OUTPUT_PULSES, 400}, {AXIS_X, CMD_CIRCLE_CENTRE, 100},
        {AXIS_Y, CMD_CIRCLE_CENTRE, 200}, {0, CMD_DECEL_ENABLE, 200},       {0, ARC_CCW, 200},
    };
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(ctx.interpBusy, INTERP_LINE_ARC);
}

// Only the two arc commands reach WR0; any other word would be issued as
// whatever command it happens to be. Such a start or segment is refused as
// one that cannot run, before any write (not even the stop-reason record).
TEST_F(Interp, ArcWordsOtherThanTheArcCommandsAreRefusedWithoutAWrite) {
    const std::uint16_t wr1 = ctx.axis[0].wr1Shadow;
    for (std::uint16_t word : {0x0120, 0x8000, 0x30, 0x22, 0}) {
        chip.clear_log();
        const MotionRequest r = call(korvx::t_arc2::Request{.Assignment = 4,
                                                            .StartSpeed = 10,
                                                            .DriveSpeed = 300,
                                                            .Acceleration = 20,
                                                            .ArcCommand = word,
                                                            .ProfileMode = 1,
                                                            .CentreX = 100,
                                                            .CentreY = 200,
                                                            .EndX = 300,
                                                            .EndY = 400,
                                                            .DecelPoint = 999});
        // The status is the same one a busy interpolation gives, so interpBusy is checked as well
        // to show that nothing was started.
        EXPECT_EQ(status_of(r), DRV_ERROR_INTERPOLATION_NOT_COMPLETE) << "word " << word;
        EXPECT_EQ(get(r, kAssignment), 0u);
        EXPECT_TRUE(chip.written_offsets().empty()) << "word " << word;
        EXPECT_EQ(ctx.interpBusy, 0u);
        EXPECT_EQ(ctx.axis[0].stopReason, 0u);
        EXPECT_EQ(ctx.axis[0].wr1Shadow, wr1);
    }
    // A segment without a set would be refused as not set. The set makes sure that the arc word is
    // the cause of the refusal below.
    call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});
    chip.clear_log();
    const MotionRequest r = call(korvx::conti_arc2::Request{
        .ArcCommand = 0x0121, .CentreX = 1, .CentreY = 2, .EndX = 3, .EndY = 4, .Continue = 0});
    EXPECT_EQ(status_of(r), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    EXPECT_EQ(get(r, korvx::conti_arc2::FailingAxes), 0u);
    // Not even RR0 is read, so the arc word is tested before the state of the chip.
    EXPECT_TRUE(chip.accesses.empty());
    // The two arc commands still start.
    EXPECT_EQ(status(korvx::conti_arc2::Request{
                  .ArcCommand = ARC_CCW, .CentreX = 1, .CentreY = 2, .EndX = 3, .EndY = 4, .Continue = 0}),
              DRV_SUCCESS);
    // The refused segment must not spoil the sequence: the same set still accepts a valid arc.
    EXPECT_EQ(chip.real_commands().back().code, ARC_CCW);
}

TEST_F(Interp, ContinuousSetRecordsYsRangeAndSwitchesToConstantVectorSpeed) {
    // A range other than the reset value shows that the set records Y's current range and not a
    // constant.
    call(korvx::range_change::Request{.Axes = AXIS_Y, .Range = 123456});
    chip.clear_log();
    EXPECT_EQ(status(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 700}), DRV_SUCCESS);
    EXPECT_EQ(ctx.interpBusy, INTERP_CONTI);
    EXPECT_EQ(chip.wr5 & 0x0300, 0x0100);
    // 700 is 0x2BC. The range 123456 is 0x1E240, and its upper half 1 still stands in the data
    // registers because a speed write replaces only the lower half, hence 0x102BC. Start and drive
    // speed are equal, so there is no ramp between segments.
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_DRIVE_SPEED, 0x102BC}, {AXIS_X, CMD_START_SPEED, 0x102BC}, {0, CMD_DECEL_DISABLE, 0x102BC}};
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(ctx.contiState.savedRange, 123456u);
    // While the continuous mode is held, both a second set and a plain line start are refused.
    EXPECT_EQ(status(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 700}),
              DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    EXPECT_EQ(status(korvx::t_line2::Request{.Assignment = 4}), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
}

TEST_F(Interp, ContinuousRequestsRefuseInTheirOrder) {
    struct Case {
        const char* what;
        bool set;
        std::uint16_t rr0;
        std::uint16_t flag;
        std::uint16_t status;
        std::uint16_t w1;
    };
    constexpr std::uint16_t kReady = RR0_NEXT_SEGMENT_READY;
    // Rows combine several conditions to show which one wins. A queued segment (flag 1) checks
    // that the master drives, then errors, then readiness; a first segment checks that the master
    // stands, then errors. The row with X driving and X in error therefore expects the driving
    // status, not the error.
    const Case cases[] = {
        {"not set", false, RR0_X_DRIVING | kReady, 1, DRV_ERROR_CONTI_INTERP_NOT_SET, 0},
        {"queued, master stands", true, kReady | RR0_X_ERROR, 1, DRV_ERROR_CONTI_INTERP_NOT_RUNNING, 0},
        {"queued, errors", true, RR0_X_DRIVING | RR0_Y_ERROR, 1, DRV_ERROR_OCCURS_IN_AXES, AXIS_Y},
        {"queued, not ready", true, RR0_X_DRIVING, 1, DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY, 0},
        {"first, master drives", true, RR0_X_DRIVING | RR0_X_ERROR, 0, DRV_ERROR_MOTION_NOT_COMPLETE, 0},
        {"first, errors", true, RR0_X_ERROR | RR0_Y_ERROR, 0, DRV_ERROR_OCCURS_IN_AXES, AXIS_XY},
        {"other flag counts as first", true, RR0_X_DRIVING, 2, DRV_ERROR_MOTION_NOT_COMPLETE, 0},
        {"first segment", true, 0, 0, DRV_SUCCESS, 77},
    };
    for (const auto& c : cases) {
        for (KorvxRequest n : {KORVX_REQ_CONTI_INTERP_LINE2_MOVE, KORVX_REQ_CONTI_INTERP_ARC2_MOVE}) {
            SetUp();
            if (c.set) call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});
            // RR0 is changed after the set and the log is cleared after it, so the set runs before
            // the row's state applies and its commands are not taken for the segment's.
            chip.rr0 = c.rr0;
            chip.clear_log();
            const bool line = n == KORVX_REQ_CONTI_INTERP_LINE2_MOVE;
            MotionRequest r =
                line ? korvx::record(korvx::conti_line2::Request{.XPulses = 77, .YPulses = 88, .Continue = c.flag})
                     : korvx::record(korvx::conti_arc2::Request{
                           .ArcCommand = ARC_CW, .CentreX = 1, .CentreY = 2, .EndX = 3, .EndY = 4, .Continue = c.flag});
            dispatch_request(ctx, n, r, r);
            EXPECT_EQ(status_of(r), c.status) << c.what << " " << n;
            // Both segments reply their failing axes in the word that carries
            // the line's X count or the arc's command.
            static_assert(korvx::conti_line2::FailingAxes.index == korvx::conti_arc2::FailingAxes.index);
            const std::uint16_t reply = get(r, korvx::conti_line2::FailingAxes);
            if (c.status != DRV_SUCCESS) {
                // On a refusal the word must hold the failing axes, or 0 when errors are not the
                // cause; leaving the sent 77 there could be misread as an axis mask.
                EXPECT_EQ(reply, c.w1) << c.what << " " << n;
                EXPECT_TRUE(chip.real_commands().empty()) << c.what;
            } else {
                EXPECT_EQ(chip.real_commands().back().code, line ? std::uint16_t{CMD_LINE} : ARC_CW);
                EXPECT_EQ(reply, line ? 77u : ARC_CW) << "an accepted segment leaves the word as it was sent";
            }
        }
    }
}

TEST_F(Interp, QueuedSegmentThatMissedTheRunningInterpolationIsReportedStopped) {
    call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});
    // RR0 reads X driving and ready until the segment's command, then X stands.
    struct EndingChip final : PortAccess {
        // Passes accesses on to the scripted chip and changes RR0 between the segment's command
        // and the handler's next read, a moment that a test cannot reach from outside the request.
        ScriptedChip* chip;
        std::uint8_t in(std::uint32_t p) override { return chip->in(p); }
        void out(std::uint32_t p, std::uint8_t v) override {
            // The write is forwarded first, so the log already holds CMD_LINE when it is examined
            // and X stands from the very next access. The empty check keeps back() valid before
            // the first command.
            chip->out(p, v);
            if (!chip->commands.empty() && chip->commands.back().code == CMD_LINE) chip->rr0 = 0;
        }
    } ending;
    ending.chip = &chip;
    ctx.ports = &ending;
    chip.rr0 = RR0_X_DRIVING | RR0_NEXT_SEGMENT_READY;
    const MotionRequest r = call(korvx::conti_line2::Request{.XPulses = 10, .YPulses = 20, .Continue = 1});
    // The checks before the write all passed, so this status can come only from looking at RR0
    // again afterwards. Without that second look the caller would believe the segment was queued.
    EXPECT_EQ(status_of(r), DRV_ERROR_CONTI_INTERP_STOPPED);
    EXPECT_EQ(get(r, korvx::conti_line2::FailingAxes), 0u);
    EXPECT_EQ(chip.real_commands().back().code, CMD_LINE) << "the segment was written";
}

TEST_F(Interp, NextReady) {
    // The steps remove one obstacle at a time: no set, master standing, an axis error, not ready,
    // ready.
    EXPECT_EQ(status(korvx::conti_next_ready::Request{}), DRV_ERROR_CONTI_INTERP_NOT_SET);
    call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});
    EXPECT_EQ(status(korvx::conti_next_ready::Request{}), DRV_ERROR_CONTI_INTERP_NOT_RUNNING);
    chip.rr0 = RR0_X_DRIVING | RR0_Y_ERROR;
    MotionRequest r = call(korvx::conti_next_ready::Request{});
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    EXPECT_EQ(get(r, korvx::conti_next_ready::FailingAxes), AXIS_Y);
    chip.rr0 = RR0_X_DRIVING;
    r = MotionRequest{};
    // The 9 makes sure that a 0 was really written. A segment that is not ready is told by Ready 0
    // here, while a queued segment is refused in the same state.
    put(r, korvx::conti_next_ready::Ready, 9);
    EXPECT_EQ(get(run_record(ctx, KORVX_REQ_CONTI_INTERP_NEXT_READY, r), korvx::conti_next_ready::Ready), 0u);
    chip.rr0 = RR0_X_DRIVING | RR0_NEXT_SEGMENT_READY;
    EXPECT_EQ(get(call(korvx::conti_next_ready::Request{}), korvx::conti_next_ready::Ready), 1u);
}

// The restore axes and saved ranges of the clear's reply.
std::array<std::uint32_t, 4> restore_words(const MotionRequest& r) {
    using namespace korvx::conti_clear;
    return {get(r, RestoreAxis), get(r, RestoreAxis2), get(r, SavedRange), get(r, SavedRange2)};
}

// A record of nines: the clear reads no word, and replies in each of these.
MotionRequest nines() {
    MotionRequest r{};
    // Filling through SavedRange2 covers the four words that restore_words compares, so zeros
    // there must come from the handler.
    for (unsigned k = 1; k <= korvx::conti_clear::SavedRange2.index; ++k) r.w[k] = 9;
    return r;
}

TEST_F(Interp, ClearRepliesTheSavedRangeOnceAndOnlyWhenNothingDrives) {
    MotionRequest r = nines();
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_CLEAR, r, r);
    EXPECT_EQ(status_of(r), DRV_ERROR_CONTI_INTERP_NOT_SET);
    // A refused clear still overwrites its reply words, so a caller cannot take the nines for an
    // axis and a range to restore.
    EXPECT_EQ(restore_words(r), (std::array<std::uint32_t, 4>{}));

    call(korvx::range_change::Request{.Axes = AXIS_Y, .Range = 50000});
    call(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 100});

    // A segment still drives Y: the clear keeps the record, so the range the
    // caller must restore is not lost.
    chip.rr0 = RR0_Y_DRIVING;
    chip.clear_log();
    r = nines();
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_CLEAR, r, r);
    EXPECT_EQ(status_of(r), DRV_ERROR_MOTION_NOT_COMPLETE);
    EXPECT_EQ(restore_words(r), (std::array<std::uint32_t, 4>{}));
    EXPECT_TRUE(chip.written_offsets().empty());
    // The mode stays held after the refusal, which lets the caller repeat the clear once the axes
    // stand.
    EXPECT_EQ(ctx.interpBusy, INTERP_CONTI);

    chip.rr0 = 0;
    r = call(korvx::conti_clear::Request{});
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    // Y and its range 50000 come back. The second pair is 0 because only one range was saved.
    EXPECT_EQ(restore_words(r), (std::array<std::uint32_t, 4>{AXIS_Y, 0, 50000, 0}));
    EXPECT_EQ(ctx.interpBusy, 0u);
    // The successful clear undoes the set on the chip: the vector speed field returns to 0 and
    // deceleration is enabled again. The 100 logged with that command is left from the speed
    // write.
    EXPECT_EQ(chip.wr5 & 0x0300, 0);
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{0, CMD_DECEL_ENABLE, 100}));
    // The record is gone after one success, so the caller must keep the range from that reply.
    EXPECT_EQ(status(korvx::conti_clear::Request{}), DRV_ERROR_CONTI_INTERP_NOT_SET);
}

}  // namespace
}  // namespace tavro::core::test
