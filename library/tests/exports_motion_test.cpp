#include <limits>

#include "rig_library.h"

namespace libtest {
namespace {

class MotionExports : public RigLibrary {
protected:
    void SetUp() override {
        RigLibrary::SetUp();
        if (!HasFatalFailure()) open_cards();
    }
    // Read from the chip model and not through the library, so it is an independent check on where
    // a drive ended.
    std::int32_t position(unsigned axis) { return chip().logical_position(axis); }
};

TEST_P(MotionExports, TMoveWordsAndTheDriveToItsEnd) {
    // At the reset range 16,000 (M = 500).
    ASSERT_EQ(api.tavro_t_move(slot, AXIS_X, 500, 100000, 1000000, 1000000, -10000, 0), 0);
    const MotionRequest r = last();
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_T_MOVE_START});
    const MotionRequest expected = korvx::record(korvx::t_move::Request{.Axis = AXIS_X,
                                                                        .StartSpeed = 1,
                                                                        .DriveSpeed = 200,
                                                                        .Acceleration = 16,
                                                                        .Deceleration = 16,
                                                                        .ProfileMode = 0,
                                                                        .Pulses = 10000,
                                                                        .Direction = DIR_NEGATIVE,
                                                                        .AccelOffset = 0});
    for (unsigned w = 1; w < MOTION_REQUEST_WORDS; ++w) EXPECT_EQ(r.w[w], expected.w[w]) << "w" << w;
    ASSERT_TRUE(run_until_stopped(AXIS_X));
    EXPECT_EQ(position(hw::kAxisX), -10000);
    EXPECT_EQ(end_status(AXIS_X), END_FIXED_PULSE);
}

TEST_P(MotionExports, PulseCountSignGivesTheDirection) {
    struct Case {
        LONG p;
        std::uint32_t count, direction;
    };
    // INT32_MIN has no 32-bit magnitude: the count is held one pulse short.
    const Case cases[] = {{0, 0, 1}, {-5, 5, 0}, {7, 7, 1},
                          {std::numeric_limits<LONG>::min(), 0x7FFFFFFFu, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(api.tavro_t_move(slot, AXIS_Y, 500, 100000, 1000000, 2000000, c.p, -3), 0) << c.p;
        const MotionRequest r = last();
        using namespace korvx::t_move;
        EXPECT_EQ(word_of(r, ProfileMode), 2u) << "A differs from D";
        EXPECT_EQ(word_of(r, Pulses), c.count) << c.p;
        EXPECT_EQ(word_of(r, Direction), c.direction) << c.p;
        EXPECT_EQ(word_of(r, AccelOffset), 0xFFFFFFFDu) << "AO sign-extended";
        ASSERT_EQ(api.tavro_stop_move(slot, AXIS_Y, STOP_SUDDEN), 0);
        ASSERT_TRUE(run_until_stopped(AXIS_Y));
    }
}

TEST_P(MotionExports, SCurveAndConstantSpeedMoves) {
    ASSERT_EQ(api.tavro_s_move(slot, AXIS_X, 1000, 20000, 1000000, 99, 30000, 0), 0);
    MotionRequest r = last();
    EXPECT_EQ(word_of(r, korvx::s_move::Jerk), 31250u);  // 62,500,000 x 500 / 1,000,000
    EXPECT_EQ(word_of(r, korvx::s_move::ProfileMode), 4u);
    ASSERT_TRUE(run_until_stopped(AXIS_X));
    EXPECT_EQ(position(hw::kAxisX), 30000);

    ASSERT_EQ(api.tavro_const_move(slot, AXIS_Y, 5000, -2000), 0);
    r = last();
    EXPECT_EQ(word_of(r, korvx::const_move::DriveSpeed), 10u);
    EXPECT_EQ(word_of(r, korvx::const_move::ProfileMode), 0x1000u);
    EXPECT_EQ(word_of(r, korvx::const_move::Pulses), 2000u);
    EXPECT_EQ(word_of(r, korvx::const_move::Direction), DIR_NEGATIVE);
    ASSERT_TRUE(run_until_stopped(AXIS_Y));
    EXPECT_EQ(position(hw::kAxisY), -2000);
}

TEST_P(MotionExports, ArgumentRefusalsSendNothing) {
    struct Case {
        const char* what;
        ResultCode got, want;
    };
    const DWORD sv[2] = {500, 500}, v[2] = {10000, 10000}, a[2] = {62500, 62500};
    const LONG p[2] = {100, 100};
    // The calls run while this array is being built, so they have all been made when the loop
    // compares the results, and the check after the loop covers the whole table. The speed 499 is
    // one below 500, the lowest at range 16,000.
    const Case cases[] = {
        {"velocity direction", api.tavro_velocity_move(slot, 1, 500, 1000, 62500, 2), -223},
        {"const speed", api.tavro_const_move(slot, 1, 499, 10), -245},
        {"moveall mask 0", api.tavro_t_moveall(slot, 0, sv, v, a, a, p, nullptr), -249},
        {"moveall mask 4", api.tavro_t_moveall(slot, 4, sv, v, a, a, p, nullptr), -249},
        {"moveall bad array", api.tavro_t_moveall(slot, 3, sv, nullptr, a, a, p, nullptr), -319},
        {"stop command", api.tavro_stop_move(slot, 1, 0x25), -210},
        {"stop all mask", api.tavro_stop_move_all(slot, 4, 0x26), -248},
        {"hold mask", api.tavro_drv_hold(slot, 5), -248},
        {"line axes swapped", api.tavro_t_line2_move(slot, 2, 1, 500, 1000, 62500, 62500, 1, 1, 0, 0), -249},
        {"line block flag 2", api.tavro_t_line2_move(slot, 1, 2, 500, 1000, 62500, 62500, 1, 1, 0, 2), -228},
        {"arc direction", api.tavro_t_arc2_move(slot, 1, 2, 500, 500, 62500, 52, 10, 0, 0, 0, 0, 0), -253},
        {"segment flag", api.tavro_conti_line2_move(slot, 1, 1, 2), -254},
        {"arc segment flag first", api.tavro_conti_arc2_move(slot, 52, 1, 1, 0, 0, 2), -254},
        {"ring", api.tavro_set_vring(slot, 1, 16, 1), -237},
        {"ring enable", api.tavro_set_vring(slot, 1, 8, 100), -218},
        {"mpg mode", api.tavro_set_mpg(slot, 1, 8, 1, 1000, 10), -230},
        {"mpg speed", api.tavro_set_mpg(slot, 1, 24, 10, 19999, 1000), -261},
        {"triangle", api.tavro_t_set_avtri(slot, 1, 4), -229},
        {"home speed", api.tavro_home_search(slot, 1, 100), -232},
        {"change speed", api.tavro_t_change_v(slot, 1, 499, 0, 0), -245},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Has to come before the line move below, which the XP build accepts and sends.
    EXPECT_TRUE(sent().empty());
    // The CE builds take only block flag 0.
    EXPECT_EQ(api.tavro_t_line2_move(slot, 1, 2, 500, 500, 62500, 62500, 0, 0, 0, 1), is_xp() ? 0 : -228);
}

TEST_P(MotionExports, SeveralAxisSequence) {
    const DWORD sv[2] = {500, 500}, v[2] = {20000, 10000}, a[2] = {125000, 125000}, d[2] = {125000, 250000};
    const LONG p[2] = {12000, -8000};
    ASSERT_EQ(api.tavro_t_moveall(slot, AXIS_XY, sv, v, a, d, p, nullptr), 0);
    const auto s = sent();
    ASSERT_EQ(numbers(), (std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK, KORVX_REQ_DRIVE_HOLD, KORVX_REQ_T_MOVE_START,
                                           KORVX_REQ_T_MOVE_START, KORVX_REQ_DRIVE_START}));
    EXPECT_EQ(word_of(s[0].in, korvx::axes_check::Axes), 3u);
    EXPECT_EQ(word_of(s[0].in, korvx::axes_check::XDirection), DIR_POSITIVE);
    EXPECT_EQ(word_of(s[0].in, korvx::axes_check::YDirection), DIR_NEGATIVE);
    using namespace korvx::t_move;
    EXPECT_EQ(word_of(s[2].in, Axis), 1u);
    EXPECT_EQ(word_of(s[2].in, ProfileMode), 0u);  // A equals D
    EXPECT_EQ(word_of(s[2].in, Direction), DIR_UNCHECKED);
    EXPECT_EQ(word_of(s[2].in, RealDirection), DIR_POSITIVE);
    EXPECT_EQ(word_of(s[3].in, Axis), 2u);
    EXPECT_EQ(word_of(s[3].in, ProfileMode), 2u);
    EXPECT_EQ(word_of(s[3].in, Pulses), 8000u);
    EXPECT_EQ(word_of(s[3].in, RealDirection), DIR_NEGATIVE);
    EXPECT_EQ(word_of(s[3].in, AccelOffset), 0u);  // no AO array
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 12000);
    EXPECT_EQ(position(hw::kAxisY), -8000);
}

TEST_P(MotionExports, SeveralAxisCheckRefusalSendsNoHold) {
    // Y is asked to go +100 towards a limit input that is forced on. X could move, yet the whole
    // call is refused before a hold is set.
    chip().force_input(hw::kAxisY, hw::MachineInput::LimitPositive, true);
    const DWORD v[2] = {5000, 5000};
    const LONG p[2] = {100, 100};
    EXPECT_EQ(api.tavro_const_moveall(slot, AXIS_XY, v, p), -302);
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK});
}

// A start the driver refuses: no axis sets off alone, the failure is the
// result, and the hold does not stay behind.
TEST_P(MotionExports, SeveralAxisStartRefusedByTheDriver) {
    recorder().refuse(KORVX_REQ_CONST_MOVE_START, 2, DRV_ERROR_MOTION_NOT_COMPLETE);
    const DWORD v[2] = {5000, 5000};
    const LONG p[2] = {3000, 3000};
    EXPECT_EQ(api.tavro_const_moveall(slot, AXIS_XY, v, p), -325);
    const auto s = sent();
    ASSERT_EQ(numbers(), (std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK, KORVX_REQ_DRIVE_HOLD, KORVX_REQ_CONST_MOVE_START,
                                           KORVX_REQ_CONST_MOVE_START, KORVX_REQ_MOTION_STOP_ALL_SET,
                                           KORVX_REQ_DRIVE_START}));
    EXPECT_EQ(word_of(s[4].in, korvx::stop_all::Axes), 1u);  // the X start that went through
    EXPECT_EQ(word_of(s[5].in, korvx::drive_start::Axes), 3u);
    advance_ms(2000);
    EXPECT_EQ(position(hw::kAxisX), 0);
    EXPECT_EQ(position(hw::kAxisY), 0);
    EXPECT_EQ(api.tavro_const_moveall(slot, AXIS_XY, v, p), 0);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 3000);
    EXPECT_EQ(position(hw::kAxisY), 3000);
}

// When the stop of the waiting starts cannot be sent, no release follows:
// the held X start must not set off alone.
TEST_P(MotionExports, SeveralAxisAbandonKeepsTheHoldWhenItsStopFails) {
    recorder().refuse(KORVX_REQ_CONST_MOVE_START, 2, DRV_ERROR_MOTION_NOT_COMPLETE);
    recorder().fail_call(KORVX_REQ_MOTION_STOP_ALL_SET);
    const DWORD v[2] = {5000, 5000};
    const LONG p[2] = {3000, 3000};
    EXPECT_EQ(api.tavro_const_moveall(slot, AXIS_XY, v, p), ERROR_MOTION_STOP_ALL_SET);
    EXPECT_EQ(numbers(), (std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK, KORVX_REQ_DRIVE_HOLD, KORVX_REQ_CONST_MOVE_START,
                                           KORVX_REQ_CONST_MOVE_START, KORVX_REQ_MOTION_STOP_ALL_SET}));
    advance_ms(2000);
    EXPECT_EQ(position(hw::kAxisX), 0);
    // Once the stop goes through, the release sets nothing off.
    ASSERT_EQ(api.tavro_stop_move_all(slot, AXIS_X, STOP_SUDDEN), 0);
    ASSERT_EQ(api.tavro_drv_start(slot, AXIS_XY), 0);
    advance_ms(2000);
    EXPECT_EQ(position(hw::kAxisX), 0);
}

TEST_P(MotionExports, LineInterpolation) {
    ASSERT_EQ(api.tavro_t_line2_move(slot, 1, 2, 1000, 20000, 125000, 125000, 0, 6000, 0, 0), 0);
    const auto s = sent();
    ASSERT_EQ(numbers(), (std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK, KORVX_REQ_T_LINE2_START}));
    EXPECT_EQ(word_of(s[0].in, korvx::axes_check::XDirection), DIR_NONE);
    EXPECT_EQ(word_of(s[0].in, korvx::axes_check::YDirection), DIR_POSITIVE);
    EXPECT_EQ(word_of(s[1].in, korvx::t_line2::Assignment), 4u);
    EXPECT_EQ(word_of(s[1].in, korvx::t_line2::ProfileMode), 0u);
    EXPECT_EQ(word_of(s[1].in, korvx::t_line2::YPulses), 6000u);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 0);
    EXPECT_EQ(position(hw::kAxisY), 6000);
    // A second line from the end of the first.
    ASSERT_EQ(api.tavro_s_line2_move(slot, 1, 2, 1000, 20000, 1000000, 0, 5000, -5000, 0, 0), 0);
    // The several-axis check refuses axes that still drive.
    EXPECT_EQ(api.tavro_t_line2_move(slot, 1, 2, 1000, 1000, 0, 0, 10, 10, 0, 0), -325);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 5000);
    EXPECT_EQ(position(hw::kAxisY), 1000);
}

TEST_P(MotionExports, FullCircleWithDecelerationPoint) {
    ASSERT_EQ(api.tavro_t_arc2_move(slot, 1, 2, 1000, 20000, 125000, ARC_CCW, 10000, 0, 0, 0, 0, 0), 0);
    const MotionRequest r = last();
    EXPECT_EQ(word_of(r, korvx::t_arc2::ArcCommand), ARC_CCW);
    EXPECT_EQ(word_of(r, korvx::t_arc2::ProfileMode), 1u);
    // q = 7071, T = 56568, dec = (20000^2 - 1000^2) / 250000 = 1596.
    EXPECT_EQ(get(r, korvx::t_arc2::DecelPoint), 56568 - 1596);
    advance_ms(500);
    EXPECT_NE(position(hw::kAxisY), 0);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 0);
    EXPECT_EQ(position(hw::kAxisY), 0);

    ASSERT_EQ(api.tavro_t_arc2_move(slot, 1, 2, 5000, 5000, 0, ARC_CW, 0, 1000, 1000, 1000, 0, 0), 0);
    EXPECT_EQ(word_of(last(), korvx::t_arc2::ProfileMode), 0x1000u);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 1000);
    EXPECT_EQ(position(hw::kAxisY), 1000);
}

TEST_P(MotionExports, ContinuousInterpolationRaisesAndRestoresYsRange) {
    ASSERT_EQ(api.tavro_conti_interp_begin(slot, 1, 2, 0, 10000), 0);
    auto s = sent();
    ASSERT_EQ(numbers(), (std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK, KORVX_REQ_CONTI_INTERP_SET, KORVX_REQ_RANGE_CHANGE}));
    EXPECT_EQ(word_of(s[2].in, korvx::range_change::Axes), 2u);
    EXPECT_EQ(word_of(s[2].in, korvx::range_change::Range), 22627u);  // 16,000 x 1.414213

    ASSERT_EQ(api.tavro_conti_line2_move(slot, 4000, 0, 0), 0);
    BYTE ready = 0;
    for (int i = 0; i < 1000 && !ready; ++i) {
        ASSERT_EQ(api.tavro_conti_interp_next_ready(slot, &ready), 0);
        if (!ready) advance_ms(10);
    }
    ASSERT_EQ(ready, 1);
    ASSERT_EQ(api.tavro_conti_line2_move(slot, 0, 3000, 1), 0);
    // Still driving: the driver keeps the sequence and the range stays raised.
    EXPECT_EQ(api.tavro_conti_interp_end(slot), -325);
    ASSERT_TRUE(run_until_stopped(AXIS_XY));
    EXPECT_EQ(position(hw::kAxisX), 4000);
    EXPECT_EQ(position(hw::kAxisY), 3000);

    recorder().clear();
    ASSERT_EQ(api.tavro_conti_interp_end(slot), 0);
    s = sent();
    ASSERT_EQ(numbers(), (std::vector<int>{KORVX_REQ_CONTI_INTERP_CLEAR, KORVX_REQ_RANGE_CHANGE}));
    EXPECT_EQ(word_of(s[1].in, korvx::range_change::Axes), 2u);
    EXPECT_EQ(word_of(s[1].in, korvx::range_change::Range), 16000u);
    EXPECT_EQ(api.tavro_conti_interp_end(slot), -324);  // nothing left to end
}

// The interpolation starts send the several-axis check before they look at
// the speeds, so a bad speed is reported after the driver's pre-checks.
TEST_P(MotionExports, InterpolationChecksTheAxesBeforeTheSpeeds) {
    EXPECT_EQ(api.tavro_conti_interp_begin(slot, 1, 2, 0, 2000001), -245);
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK});
    recorder().clear();
    // The start speed 100 is below 500, yet the check request has already gone out when -244 is
    // returned.
    EXPECT_EQ(api.tavro_t_line2_move(slot, 1, 2, 100, 1000, 62500, 62500, 10, 10, 0, 0), -244);
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_AXES_MOVE_CHECK});
    // Segments and the ready query without a begin.
    BYTE ready = 7;
    EXPECT_EQ(api.tavro_conti_line2_move(slot, 10, 10, 0), -324);
    EXPECT_EQ(api.tavro_conti_interp_next_ready(slot, &ready), -324);
    // 7 is neither 0 nor 1: the refused query left the caller's byte untouched.
    EXPECT_EQ(ready, 7);
}

TEST_P(MotionExports, StopsHoldsAndChanges) {
    // A drive that has ended is not stopped again.
    ASSERT_EQ(api.tavro_stop_move(slot, AXIS_X, STOP_DECELERATING), 0);
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_MOTION_DONE_GET});
    recorder().clear();
    EXPECT_EQ(api.tavro_stop_move_all(slot, 0, STOP_SUDDEN), 0);
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_MOTION_STOP_ALL_SET});

    ASSERT_EQ(api.tavro_drv_hold(slot, AXIS_X), 0);
    EXPECT_EQ(api.tavro_drv_hold(slot, AXIS_X), -345);
    EXPECT_EQ(api.tavro_drv_start(slot, AXIS_XY), -342);
    ASSERT_EQ(api.tavro_drv_start(slot, AXIS_X), 0);

    ASSERT_EQ(api.tavro_velocity_move(slot, AXIS_X, 1000, 10000, 125000, 1), 0);
    advance_ms(500);
    ASSERT_EQ(api.tavro_t_change_v(slot, AXIS_X, 20000, 0, 0), 0);
    EXPECT_EQ(word_of(last(), korvx::speed_change::DriveSpeed), 40u);
    EXPECT_EQ(word_of(last(), korvx::speed_change::Acceleration), 0u);
    EXPECT_EQ(api.tavro_t_move(slot, AXIS_X, 500, 1000, 62500, 62500, 10, 0), -325);
    ASSERT_EQ(api.tavro_stop_move(slot, AXIS_X, STOP_DECELERATING), 0);
    ASSERT_TRUE(run_until_stopped(AXIS_X));
    EXPECT_EQ(end_status(AXIS_X), END_STOP_COMMAND);
    EXPECT_EQ(api.tavro_t_change_v(slot, AXIS_X, 20000, 0, 0), -340);
}

TEST_P(MotionExports, SearchesNeedTheirConfiguration) {
    EXPECT_EQ(api.tavro_home_search(slot, AXIS_X, 5000), -324);
    EXPECT_EQ(api.tavro_near_home_search(slot, AXIS_X, 1000, 125000, 125000, 20000), -324);
    EXPECT_EQ(api.tavro_near_home_search(slot, AXIS_X, 30000, 125000, 125000, 20000), -247);
    ASSERT_EQ(api.tavro_set_mpg(slot, AXIS_Y, 24, 10, 20000, 1000), 0);
    EXPECT_EQ(word_of(last(), korvx::mpg::Speed), 40u);
    EXPECT_EQ(api.tavro_t_set_avtri(slot, AXIS_Y, 8), 0);
    EXPECT_EQ(word_of(last(), korvx::avoid_triangle::Enable), 0x20u);
}

INSTANTIATE_TEST_SUITE_P(Builds, MotionExports, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
