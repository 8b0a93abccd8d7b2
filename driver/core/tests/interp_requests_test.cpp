#include <gtest/gtest.h>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Interp = ScriptedCard;

MotionRequest line_request() { return make_request({4, 10, 300, 20, 15, 2, 1000, 500, 3, 0}); }

TEST_F(Interp, LineStartProgramsTheMasterAndBothEndPoints) {
    ctx.wr5Shadow = 0x0301;
    MotionRequest r = line_request();
    dispatch_request(ctx, KORVX_REQ_T_LINE2_START, r, r);
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    EXPECT_EQ(chip.wr5, 0x0001);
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
    ctx.axis[0].stopReason = 0;
    for (KorvxRequest n : {KORVX_REQ_T_LINE2_START, KORVX_REQ_S_LINE2_START, KORVX_REQ_T_ARC2_START}) {
        r = line_request();
        r.w[0] = 0x12340000;
        dispatch_request(ctx, n, r, r);
        EXPECT_EQ(r.w[0], 0x1234800Eu) << n;
        EXPECT_EQ(r.w[1], 0u) << n;
        EXPECT_EQ(ctx.axis[0].stopReason, STOP_REASON_INTERP) << "recorded although refused";
        EXPECT_TRUE(chip.real_commands().empty());
    }
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_SET, {4, 100}), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);

    call(KORVX_REQ_MOTION_DONE_GET, {AXIS_Y});
    EXPECT_EQ(ctx.interpBusy, INTERP_LINE_ARC) << "a done query on Y does not end it";
    EXPECT_EQ(call(KORVX_REQ_MOTION_DONE_GET, {AXIS_X}).w[1], 1u);
    EXPECT_EQ(ctx.interpBusy, 0u);
    r = line_request();
    dispatch_request(ctx, KORVX_REQ_T_LINE2_START, r, r);
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
}

TEST_F(Interp, AssignmentNamesTheMasterWhoseStopReasonIsRecorded) {
    constexpr std::pair<std::uint32_t, int> cases[] = {{4, 0}, {1, 1}, {2, -1}, {3, -1}};
    for (auto [assignment, axis] : cases) {
        ctx.interpBusy = INTERP_LINE_ARC;  // refused, so only the record happens
        ctx.axis[0].stopReason = ctx.axis[1].stopReason = 0;
        MotionRequest r = line_request();
        r.w[1] = assignment;
        dispatch_request(ctx, KORVX_REQ_S_LINE2_START, r, r);
        for (int a = 0; a < 2; ++a)
            EXPECT_EQ(ctx.axis[a].stopReason, a == axis ? STOP_REASON_INTERP : 0u) << assignment;
    }
}

TEST_F(Interp, ArcStartWithConstantSpeedWritesNoDecelerationPoint) {
    call(KORVX_REQ_T_ARC2_START, {4, 10, 300, 20, ARC_CCW, 0x1000, 100, 200, 300, 400, 999});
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
    for (std::uint32_t word : {0x0120u, 0x8000u, 0x30u, 0x22u, 0u}) {
        chip.clear_log();
        const MotionRequest r = call(KORVX_REQ_T_ARC2_START, {4, 10, 300, 20, word, 1, 100, 200, 300, 400, 999});
        EXPECT_EQ(status_of(r), DRV_ERROR_INTERPOLATION_NOT_COMPLETE) << "word " << word;
        EXPECT_EQ(r.w[1], 0u);
        EXPECT_TRUE(chip.written_offsets().empty()) << "word " << word;
        EXPECT_EQ(ctx.interpBusy, 0u);
        EXPECT_EQ(ctx.axis[0].stopReason, 0u);
        EXPECT_EQ(ctx.axis[0].wr1Shadow, wr1);
    }
    call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});
    chip.clear_log();
    const MotionRequest r = call(KORVX_REQ_CONTI_INTERP_ARC2_MOVE, {0x0121, 1, 2, 3, 4, 0});
    EXPECT_EQ(status_of(r), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    EXPECT_EQ(r.w[1], 0u);
    EXPECT_TRUE(chip.accesses.empty());
    // The two arc commands still start.
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_ARC2_MOVE, {ARC_CCW, 1, 2, 3, 4, 0}), DRV_SUCCESS);
    EXPECT_EQ(chip.real_commands().back().code, ARC_CCW);
}

TEST_F(Interp, ContinuousSetRecordsYsRangeAndSwitchesToConstantVectorSpeed) {
    call(KORVX_REQ_RANGE_CHANGE, {AXIS_Y, 123456});
    chip.clear_log();
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_SET, {4, 700}), DRV_SUCCESS);
    EXPECT_EQ(ctx.interpBusy, INTERP_CONTI);
    EXPECT_EQ(chip.wr5 & 0x0300, 0x0100);
    const std::vector<IssuedCommand> expected = {
        {AXIS_X, CMD_DRIVE_SPEED, 0x102BC}, {AXIS_X, CMD_START_SPEED, 0x102BC}, {0, CMD_DECEL_DISABLE, 0x102BC}};
    EXPECT_EQ(chip.real_commands(), expected);
    EXPECT_EQ(ctx.contiState.savedRange, 123456u);
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_SET, {4, 700}), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    EXPECT_EQ(status(KORVX_REQ_T_LINE2_START, {4}), DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
}

TEST_F(Interp, ContinuousRequestsRefuseInTheirOrder) {
    struct Case {
        const char* what;
        bool set;
        std::uint16_t rr0;
        std::uint32_t flag;
        std::uint16_t status;
        std::uint32_t w1;
    };
    constexpr std::uint16_t kReady = RR0_NEXT_SEGMENT_READY;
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
            if (c.set) call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});
            chip.rr0 = c.rr0;
            chip.clear_log();
            const bool line = n == KORVX_REQ_CONTI_INTERP_LINE2_MOVE;
            MotionRequest r = line ? make_request({77, 88, c.flag}) : make_request({ARC_CW, 1, 2, 3, 4, c.flag});
            dispatch_request(ctx, n, r, r);
            EXPECT_EQ(status_of(r), c.status) << c.what << " " << n;
            if (c.status != DRV_SUCCESS) {
                EXPECT_EQ(r.w[1], c.w1) << c.what << " " << n;
                EXPECT_TRUE(chip.real_commands().empty()) << c.what;
            } else {
                EXPECT_EQ(chip.real_commands().back().code, line ? std::uint16_t{CMD_LINE} : ARC_CW);
                EXPECT_EQ(r.w[1], line ? 77u : ARC_CW) << "an accepted segment leaves w1 as it was sent";
            }
        }
    }
}

TEST_F(Interp, QueuedSegmentThatMissedTheRunningInterpolationIsReportedStopped) {
    call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});
    // RR0 reads X driving and ready until the segment's command, then X stands.
    struct EndingChip final : PortAccess {
        ScriptedChip* chip;
        std::uint8_t in(std::uint32_t p) override { return chip->in(p); }
        void out(std::uint32_t p, std::uint8_t v) override {
            chip->out(p, v);
            if (!chip->commands.empty() && chip->commands.back().code == CMD_LINE) chip->rr0 = 0;
        }
    } ending;
    ending.chip = &chip;
    ctx.ports = &ending;
    chip.rr0 = RR0_X_DRIVING | RR0_NEXT_SEGMENT_READY;
    const MotionRequest r = call(KORVX_REQ_CONTI_INTERP_LINE2_MOVE, {10, 20, 1});
    EXPECT_EQ(status_of(r), DRV_ERROR_CONTI_INTERP_STOPPED);
    EXPECT_EQ(r.w[1], 0u);
    EXPECT_EQ(chip.real_commands().back().code, CMD_LINE) << "the segment was written";
}

TEST_F(Interp, NextReady) {
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_NEXT_READY, {}), DRV_ERROR_CONTI_INTERP_NOT_SET);
    call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_NEXT_READY, {}), DRV_ERROR_CONTI_INTERP_NOT_RUNNING);
    chip.rr0 = RR0_X_DRIVING | RR0_Y_ERROR;
    MotionRequest r = call(KORVX_REQ_CONTI_INTERP_NEXT_READY, {});
    EXPECT_EQ(status_of(r), DRV_ERROR_OCCURS_IN_AXES);
    EXPECT_EQ(r.w[1], AXIS_Y);
    chip.rr0 = RR0_X_DRIVING;
    EXPECT_EQ(call(KORVX_REQ_CONTI_INTERP_NEXT_READY, {0, 0, 9}).w[2], 0u);
    chip.rr0 = RR0_X_DRIVING | RR0_NEXT_SEGMENT_READY;
    EXPECT_EQ(call(KORVX_REQ_CONTI_INTERP_NEXT_READY, {}).w[2], 1u);
}

TEST_F(Interp, ClearRepliesTheSavedRangeOnceAndOnlyWhenNothingDrives) {
    MotionRequest r = make_request({9, 9, 9, 9, 9});
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_CLEAR, r, r);
    EXPECT_EQ(status_of(r), DRV_ERROR_CONTI_INTERP_NOT_SET);
    EXPECT_EQ((std::array{r.w[2], r.w[3], r.w[4], r.w[5]}), (std::array<std::uint32_t, 4>{}));

    call(KORVX_REQ_RANGE_CHANGE, {AXIS_Y, 50000});
    call(KORVX_REQ_CONTI_INTERP_SET, {4, 100});

    // A segment still drives Y: the clear keeps the record, so the range the
    // caller must restore is not lost.
    chip.rr0 = RR0_Y_DRIVING;
    chip.clear_log();
    r = make_request({9, 9, 9, 9, 9});
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_CLEAR, r, r);
    EXPECT_EQ(status_of(r), DRV_ERROR_MOTION_NOT_COMPLETE);
    EXPECT_EQ((std::array{r.w[2], r.w[3], r.w[4], r.w[5]}), (std::array<std::uint32_t, 4>{}));
    EXPECT_TRUE(chip.written_offsets().empty());
    EXPECT_EQ(ctx.interpBusy, INTERP_CONTI);

    chip.rr0 = 0;
    r = call(KORVX_REQ_CONTI_INTERP_CLEAR, {});
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    EXPECT_EQ((std::array{r.w[2], r.w[3], r.w[4], r.w[5]}), (std::array<std::uint32_t, 4>{AXIS_Y, 0, 50000, 0}));
    EXPECT_EQ(ctx.interpBusy, 0u);
    EXPECT_EQ(chip.wr5 & 0x0300, 0);
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{0, CMD_DECEL_ENABLE, 100}));
    EXPECT_EQ(status(KORVX_REQ_CONTI_INTERP_CLEAR, {}), DRV_ERROR_CONTI_INTERP_NOT_SET);
}

}  // namespace
}  // namespace tavro::core::test
