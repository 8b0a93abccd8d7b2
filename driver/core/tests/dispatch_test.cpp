/*
 * Tests the layer between a raw request and its handler: decoding of numbers and platform codes,
 * the status half of word 0, and which reply words may change. The request table serves as the
 * reference, so a request missing from either the table or the dispatcher shows up as a mismatch.
 * Records are sent both as one shared buffer and as separate input and output, because the two
 * reveal different faults. Filler patterns such as 0xA5A5A5A5 and 0xAAAA tell a word that was
 * written from one left alone.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Dispatch = ScriptedCard;

// Words w1, w2, ... of a record sent as it is to several requests, whatever
// each of them calls those words; w0 is left 0. Every request these tests
// send so names its axes in w1.
MotionRequest same_words_for_every_request(std::initializer_list<std::uint32_t> words) {
    // The list must fit between w1 and the record's last word. Words beyond the list stay 0.
    MotionRequest r{};
    unsigned k = 1;
    for (std::uint32_t w : words) r.w[k++] = w;
    return r;
}

TEST_F(Dispatch, EveryRequestOfTheTableIsHandledAndNoOtherNumber) {
    unsigned handled = 0;
    // The range runs past the table's numbers, and the zeroed record names no axis. Comparing the
    // count afterwards ties the loop to the table's full size.
    for (std::uint32_t n = 0; n < 300; ++n) {
        MotionRequest r{};
        const bool known = korvx_request_info(n) != nullptr;
        chip.clear_log();
        EXPECT_EQ(dispatch_request(ctx, n, r, r), known) << n;
        if (!known) {
            // An unknown number leaves the success status in word 0, so the return value is what
            // tells the caller that nothing was handled.
            EXPECT_EQ(r.w[0], DRV_SUCCESS) << "status preset for " << n;
            EXPECT_TRUE(chip.accesses.empty()) << n;
        }
        handled += known;
    }
    EXPECT_EQ(handled, KORVX_REQUEST_COUNT);
}

TEST_F(Dispatch, CodesOfTheOtherPlatformGapsAndOddValuesAreNotDecoded) {
    // An XP code is 0x222004 + 4n. 0x222030 gives n = 11, a gap in the numbering, 0x222114 gives
    // 68, 0x222000 lies one step below the base, and the codes with +1 or +2 are not on a step of
    // four. 0x2202E8 belongs to CE.
    constexpr std::uint32_t xp_rejects[] = {0x222030, 0x222004 + 2, 0x2220A0 + 1, 0x2202E8, 0x222000, 0x222114, 0};
    // CE counts from 0x22024C, so 0x220278 is the same gap 11 and 0x22035C the same 68. 0x220248
    // lies below the base, where an unsigned subtraction would wrap round instead of going
    // negative.
    constexpr std::uint32_t ce_rejects[] = {0x220278, 0x22024C + 2, 0x2220A0, 0x220248, 0x22035C, 0xFFFFFFFF};
    for (std::uint32_t code : xp_rejects) {
        MotionRequest r{};
        EXPECT_FALSE(dispatch_code(ctx, KorvxPlatform::Xp, code, r, r)) << std::hex << code;
    }
    for (std::uint32_t code : ce_rejects) {
        MotionRequest r{};
        EXPECT_FALSE(dispatch_code(ctx, KorvxPlatform::Ce, code, r, r)) << std::hex << code;
    }
    EXPECT_TRUE(chip.accesses.empty());

    MotionRequest r{};
    EXPECT_TRUE(dispatch_code(ctx, KorvxPlatform::Ce, korvx::ce::KORVX_IOCTL_RANGES_GET, r, r));
    EXPECT_EQ(get(r, korvx::ranges::XRange), 16000u);
    EXPECT_TRUE(dispatch_code(ctx, KorvxPlatform::Xp, korvx::xp::KORVX_IOCTL_Z_PHASE_SEARCH, r, r));
}

TEST_F(Dispatch, StatusGoesIntoTheLowHalfOfWordZeroOnly) {
    MotionRequest r = korvx::record(korvx::range_change::Request{.Axes = AXIS_X, .Range = 32000});
    // The upper half is filled with ones to show that it survives: success is 0x8000 in the low
    // half, and the refusal while driving is 0x8002.
    r.w[0] = 0xFFFFFFFF;
    dispatch_request(ctx, KORVX_REQ_RANGE_CHANGE, r, r);
    EXPECT_EQ(r.w[0], 0xFFFF8000u);

    chip.rr0 = RR0_X_DRIVING;
    r.w[0] = 0xFFFFFFFF;
    dispatch_request(ctx, KORVX_REQ_RANGE_CHANGE, r, r);
    EXPECT_EQ(r.w[0], 0xFFFF8002u);
}

TEST_F(Dispatch, SeparateRecordsKeepUnwrittenReplyWords) {
    const MotionRequest in = korvx::record(korvx::t_move::Request{.Axis = AXIS_X,
                                                                  .StartSpeed = 1,
                                                                  .DriveSpeed = 200,
                                                                  .Acceleration = 16,
                                                                  .Deceleration = 16,
                                                                  .Pulses = 1000,
                                                                  .Direction = DIR_POSITIVE});
    MotionRequest out{};
    // Every output word is filled first. After the move only the low half of w0 may differ, which
    // gives 0xA5A58000.
    for (auto& w : out.w) w = 0xA5A5A5A5;
    ASSERT_TRUE(dispatch_request(ctx, KORVX_REQ_T_MOVE_START, in, out));
    EXPECT_EQ(out.w[0], 0xA5A58000u);
    for (unsigned k = 1; k < MOTION_REQUEST_WORDS; ++k) EXPECT_EQ(out.w[k], 0xA5A5A5A5u) << k;
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_X, CMD_FIXED_PLUS, 0}));
}

// Against the request table: with separate records, a request writes only
// the reply words the table lists, whether it succeeds or is refused.
TEST_F(Dispatch, RequestsWriteOnlyTheReplyWordsOfTheTable) {
    constexpr std::uint32_t kUnwritten = 0xA5A5A5A5;
    // Standing, driving and error states send the same requests down accepting and refusing paths.
    constexpr std::uint16_t kChipStates[] = {0, RR0_X_DRIVING | RR0_Y_DRIVING, RR0_X_ERROR | RR0_Y_ERROR};
    for (const std::uint16_t rr0 : kChipStates) {
        for (const KorvxRequestInfo& info : KORVX_REQUESTS) {
            // A start accepted in one round would leave state behind that changes the next, so the
            // chip is reset before each request.
            SetUp();
            chip.rr0 = rr0;
            chip.rr2 = {0x3F, 0x3F};
            MotionRequest in{};
            // Putting X into each word the request reads names an axis wherever the axis word
            // happens to be.
            for (unsigned k = 1; k < MOTION_REQUEST_WORDS; ++k)
                if (info.reads(k)) in.w[k] = AXIS_X;
            MotionRequest out{};
            for (auto& w : out.w) w = kUnwritten;
            ASSERT_TRUE(dispatch_request(ctx, info.number, in, out)) << info.name;
            for (unsigned k = 1; k < MOTION_REQUEST_WORDS; ++k) {
                // The check goes one way: words outside the table's list must keep the filler, but
                // a listed word is not required to change.
                if (!info.writes(k)) {
                    EXPECT_EQ(out.w[k], kUnwritten) << info.name << " w" << k << " rr0 " << rr0;
                }
            }
        }
    }
}

TEST_F(Dispatch, OneRecordForBothDirectionsIsReadBeforeItIsWritten) {
    // The clear writes w2..w5; w1 of the set is read first from the same record.
    MotionRequest r = korvx::record(korvx::conti_set::Request{.Assignment = 4, .DriveSpeed = 300});
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_SET, r, r);
    r = korvx::record(korvx::conti_clear::Request{});
    dispatch_request(ctx, KORVX_REQ_CONTI_INTERP_CLEAR, r, r);
    EXPECT_EQ(status_of(r), DRV_SUCCESS);
    // Assignment 4 makes X the master, so the clear names Y as the axis to restore, with its reset
    // range of 16000.
    EXPECT_EQ(get(r, korvx::conti_clear::RestoreAxis), AXIS_Y);
    EXPECT_EQ(get(r, korvx::conti_clear::SavedRange), 16000u);
}

TEST_F(Dispatch, AxisRequestsNamingNoAxisChangeNothingAndReplyZeros) {
    constexpr KorvxRequest axis_requests[] = {
        KORVX_REQ_RANGE_CHANGE,     KORVX_REQ_PULSE_MODE_SET,   KORVX_REQ_SW_LIMIT_SET,
        KORVX_REQ_HOME_CFG_SET,     KORVX_REQ_VRING_SET,        KORVX_REQ_MPG_SET,
        KORVX_REQ_INT_FACTOR_SET,   KORVX_REQ_OUT1_SET,         KORVX_REQ_CMD_COUNTER_SET,
        KORVX_REQ_CONTI_MOVE_START, KORVX_REQ_CONST_MOVE_START, KORVX_REQ_T_MOVE_START,
        KORVX_REQ_S_MOVE_START,     KORVX_REQ_MOTION_STOP_SET,  KORVX_REQ_MOTION_STOP_ALL_SET,
        KORVX_REQ_DRIVE_HOLD,       KORVX_REQ_DRIVE_START,      KORVX_REQ_T_DRIVING_SPEED_CHANGE,
        KORVX_REQ_NEAR_HOME_SEARCH, KORVX_REQ_HOME_SEARCH,      KORVX_REQ_AXES_MOVE_CHECK,
    };
    // None of these masks holds the X or Y bit. 4 and 0xFFF0 check that stray bits do not count as
    // an axis.
    for (std::uint32_t mask : {0u, 4u, 0xFFF0u}) {
        for (KorvxRequest n : axis_requests) {
            chip.clear_log();
            // The other words hold usable values, so a handler that overlooked the empty mask
            // would write to the chip and be caught below. Register reads are still permitted.
            MotionRequest r = same_words_for_every_request({mask, 3, 0x20, 1000, 1000, 0, 1000, 1, 0, 1});
            dispatch_request(ctx, n, r, r);
            EXPECT_EQ(status_of(r), DRV_SUCCESS) << n << " mask " << mask;
            EXPECT_TRUE(chip.written_offsets().empty()) << n << " mask " << mask;
        }
        for (KorvxRequest n : {KORVX_REQ_OUT1_GET, KORVX_REQ_MOTION_DONE_GET, KORVX_REQ_CMD_COUNTER_GET,
                               KORVX_REQ_MDI_STATUS_GET, KORVX_REQ_SPEED_GET, KORVX_REQ_IN3_GET}) {
            // The filler lies in reply words and must be replaced by 0; a handler that returned
            // early without replying would leave 0xAAAA behind.
            MotionRequest r = same_words_for_every_request({mask, 0xAAAA, 0xBBBB});
            dispatch_request(ctx, n, r, r);
            EXPECT_EQ(r.w[1], 0u) << n;
            // The other result words these requests reply are 0 as well.
            for (unsigned k = 2; k < MOTION_REQUEST_WORDS; ++k) {
                if (korvx_request_info(n)->writes(k)) {
                    EXPECT_EQ(r.w[k], 0u) << n << " w" << k;
                }
            }
        }
    }
    // The hold request was among those sent, so no axis may be left marked as held.
    EXPECT_EQ(ctx.heldAxes, 0);
}

TEST_F(Dispatch, CardTypeAndResetReplies) {
    ctx.cardType = 77;
    EXPECT_EQ(get(call(korvx::card_type::Request{}), korvx::card_type::ModuleId), 77u);
    // The ranges are moved away from 16000 first, so the reply shows that the reset brought them
    // back. The later query checks that the stored range agrees with the reply.
    call(korvx::range_change::Request{.Axes = AXIS_XY, .Range = 800000});
    const MotionRequest r = call(korvx::chip_reset::Request{});
    EXPECT_EQ(get(r, korvx::chip_reset::XRange), 16000u);
    EXPECT_EQ(get(r, korvx::chip_reset::YRange), 16000u);
    EXPECT_EQ(get(call(korvx::ranges::Request{}), korvx::ranges::YRange), 16000u);
}

TEST(RequestNames, NamesAndCodesOfBothPlatforms) {
    EXPECT_STREQ(request_name(KORVX_REQ_T_MOVE_START), "KORVX_IOCTL_T_MOVE_START");
    EXPECT_EQ(request_name(11), nullptr);
    // 39 * 4 is 0x9C: 0x222004 + 0x9C = 0x2220A0 for XP and 0x22024C + 0x9C = 0x2202E8 for CE. The
    // XP code handed to the CE decoder gives -1.
    EXPECT_EQ(request_number_xp(0x2220A0), 39);
    EXPECT_EQ(request_number_ce(0x2202E8), 39);
    EXPECT_EQ(request_number_ce(0x2220A0), -1);
    for (const auto& r : KORVX_REQUESTS) {
        EXPECT_EQ(korvx_code(KorvxPlatform::Xp, r.number), 0x222004u + 4 * r.number);
        EXPECT_EQ(korvx_code(KorvxPlatform::Ce, r.number), 0x22024Cu + 4 * r.number);
    }
}

}  // namespace
}  // namespace tavro::core::test
