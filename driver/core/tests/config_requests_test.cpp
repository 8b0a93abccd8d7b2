/*
 * Checks the configuration requests end to end: each test sends request words through the
 * fixture's dispatch helper, then compares the scripted chip's registers, its command log and the
 * context's shadows with exact values. Every test starts from a fresh fixture on which reset_chip
 * has run and whose log is empty, so shadows begin at 0 except WR3, which holds the reset filter
 * 0x0100. Tests that count or compare accesses after earlier calls clear the log first. Several
 * expectations fix the order of writes as well as their values.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using Config = ScriptedCard;

TEST_F(Config, PlainFieldRequestsReplaceTheirFieldOnEveryNamedAxis) {
    struct Case {
        KorvxRequest request;
        unsigned reg;       // 1..3
        std::uint16_t keep;
    };
    // The keep mask has a 1 for each bit the request must leave alone; its zeros are the field
    // being replaced.
    constexpr Case cases[] = {
        {KORVX_REQ_PULSE_MODE_SET, 2, 0xFE3F},   {KORVX_REQ_ENCODER_MODE_SET, 2, 0xF1FF},
        {KORVX_REQ_LIMIT_SENSOR_SET, 2, 0xFFE3}, {KORVX_REQ_ALARM_SET, 2, 0xCFFF},
        {KORVX_REQ_FILTER_SET, 3, 0x00FF},       {KORVX_REQ_HOME_CFG_SET, 1, 0xFF80},
        {KORVX_REQ_INP_SET, 2, 0x3FFF},
    };
    for (const auto& c : cases) {
        // All ones make a wrongly cleared neighbour bit visible, and also show that old field bits
        // are removed and not merely ORed over.
        for (auto& a : ctx.axis) a.wr1Shadow = a.wr2Shadow = a.wr3Shadow = 0xFFFF;
        constexpr std::uint16_t bits = 0x0A50;
        // Cutting the pattern to the field gives each request only its own bits: for keep 0xFE3F
        // the field is 0x0040 and the expected register 0xFE7F. For the alarm and in-position
        // masks it comes out as 0, so those cases check clearing.
        const std::uint16_t field = static_cast<std::uint16_t>(bits & ~c.keep);
        call(c.request, {AXIS_XY, field});
        for (unsigned a = 0; a < 2; ++a) {
            const auto expected = static_cast<std::uint16_t>(c.keep | field);
            EXPECT_EQ(chip.axisWr[a][c.reg], expected) << c.request << " axis " << a;
            // The leading 0 pads the array so that the register number indexes it directly.
            const std::uint16_t shadows[] = {0, ctx.axis[a].wr1Shadow, ctx.axis[a].wr2Shadow, ctx.axis[a].wr3Shadow};
            EXPECT_EQ(shadows[c.reg], expected) << c.request << " axis " << a;
        }
    }
}

TEST_F(Config, LimitSensorOnBothAxesKeepsTheOtherBits) {
    // Different shadows per axis prove that each register is built from its own: (0x0041 & 0xFFE3)
    // | 0x18 = 0x0059, and 0x8000 gives 0x8018. One shared value would fail on one axis.
    ctx.axis[0].wr2Shadow = 0x0041;
    ctx.axis[1].wr2Shadow = 0x8000;
    call(KORVX_REQ_LIMIT_SENSOR_SET, {AXIS_XY, 0x18});
    EXPECT_EQ(chip.axisWr[0][2], 0x0059);
    EXPECT_EQ(chip.axisWr[1][2], 0x8018);
}

TEST_F(Config, InPositionControlWords) {
    ctx.axis[0].wr2Shadow = 0x4003;
    call(KORVX_REQ_INP_SET, {AXIS_X, 0x8000, 8192});
    EXPECT_EQ(chip.axisWr[0][2], 0x8003);
    EXPECT_EQ(ctx.axis[0].wr2Shadow, 0x4003) << "8192 applies to the chip only";
    // The 0x8000 in this request is not used: the chip goes back to the shadow's 0x4003. With
    // control word 0, the next call changes the shadow itself.
    call(KORVX_REQ_INP_SET, {AXIS_X, 0x8000, 4096});
    EXPECT_EQ(chip.axisWr[0][2], 0x4003) << "4096 rewrites the shadow";
    call(KORVX_REQ_INP_SET, {AXIS_X, 0xC000, 0});
    EXPECT_EQ(ctx.axis[0].wr2Shadow, 0xC003);
}

TEST_F(Config, HomeConfigurationStoresSearchFlagsAndClearsStopEnables) {
    // The low byte 0x2A has all three search stop enables set; the new field 0x15 replaces the low
    // seven bits and leaves 0xFE00 in place. Flags 0x3F hold pair value 3 for each of the three
    // searches.
    ctx.axis[1].wr1Shadow = 0xFE2A;
    call(KORVX_REQ_HOME_CFG_SET, {AXIS_Y, 0x15, 0x3F});
    EXPECT_EQ(ctx.axis[1].wr1Shadow, 0xFE15);
    EXPECT_EQ(ctx.axis[1].searchFlags, 0x3F);
    EXPECT_EQ(ctx.axis[0].searchFlags, 0);
}

TEST_F(Config, InterruptFactorsKeepTheLowBitsAndMaskTheWord) {
    ctx.axis[0].wr1Shadow = 0x01FF;
    call(KORVX_REQ_INT_FACTOR_SET, {AXIS_XY, 0xFFFF});
    EXPECT_EQ(chip.axisWr[0][1], 0xFFFF);
    EXPECT_EQ(chip.axisWr[1][1], 0) << "lowest axis only";
    // The low nine bits stay as they were and 0x00F0 adds nothing, while the factors set by the
    // first call are dropped: 0xFFFF becomes 0x01FF.
    call(KORVX_REQ_INT_FACTOR_SET, {AXIS_X, 0x00F0});
    EXPECT_EQ(ctx.axis[0].wr1Shadow, 0x01FF);
}

// The comparators are loaded before the function that uses them is switched
// on, so a running drive never sees stale limits.
TEST_F(Config, SoftwareLimitsLoadComparatorsBeforeEnablingThem) {
    // Enable word 3 plus source 0x20 yields the 0x0023 expected in WR2.
    call(KORVX_REQ_SW_LIMIT_SET, {AXIS_X, 3, 0x20, 1000, static_cast<std::uint32_t>(-1000)});
    const std::vector<IssuedCommand> comps = {{AXIS_X, CMD_COMP_PLUS, 1000},
                                              {AXIS_X, CMD_COMP_MINUS, static_cast<std::uint32_t>(-1000)}};
    EXPECT_EQ(chip.real_commands(), comps);
    const auto offsets = chip.written_offsets();
    EXPECT_EQ(offsets.back(), 52u) << "WR2 written last";
    EXPECT_EQ(chip.axisWr[0][2], 0x0023);
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT);

    // Soft limits and the ring share the comparators, so the ring is refused until enable word 0
    // releases them.
    EXPECT_EQ(status(KORVX_REQ_VRING_SET, {AXIS_X, 0x40, 360}), DRV_ERROR_CONFLICT_WITH_SOFTLIMIT);
    call(KORVX_REQ_SW_LIMIT_SET, {AXIS_X, 0, 0});
    EXPECT_EQ(chip.axisWr[0][2], 0x0000);
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_NONE);

    // The write index checked below counts from here.
    chip.clear_log();
    EXPECT_EQ(status(KORVX_REQ_VRING_SET, {AXIS_X, 0x40, 360}), DRV_SUCCESS);
    // A ring of 360 counts runs from 0 to 359, hence 360 - 1 in both comparators.
    const std::vector<IssuedCommand> ring = {
        {AXIS_X, CMD_COMP_PLUS, 359}, {AXIS_X, CMD_COMP_MINUS, 359}, {AXIS_X, CMD_LOGICAL_POSITION, 0},
        {AXIS_X, CMD_REAL_POSITION, 0}};
    EXPECT_EQ(chip.real_commands(), ring);
    EXPECT_EQ(chip.axisWr[0][3] & 0x40, 0x40);
    // WR3 goes out after both comparators and before the counters are cleared.
    const auto w = chip.written_offsets();
    const auto wr3_at = std::find(w.begin(), w.end(), 54u) - w.begin();
    EXPECT_EQ(wr3_at, 15) << "after two 6-access comparator writes, the NOP select and the high byte";
    EXPECT_EQ(status(KORVX_REQ_SW_LIMIT_SET, {AXIS_X, 3, 0, 1, 2}), DRV_ERROR_CONFLICT_WITH_VRING);
    EXPECT_EQ(status(KORVX_REQ_VRING_SET, {AXIS_X, 0x40, 100}), DRV_SUCCESS) << "the owner may set it again";
    call(KORVX_REQ_VRING_SET, {AXIS_X, 0, 0});
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_NONE);
}

TEST_F(Config, SoftwareLimitSourceOnlyFromItsTwoValues) {
    ctx.axis[1].wr2Shadow = 0x0020;
    // Source 0x40 is not accepted as a value, yet the old source bit 0x0020 is still cleared,
    // leaving just the enables.
    call(KORVX_REQ_SW_LIMIT_SET, {AXIS_Y, 3, 0x40, 1, 2});
    EXPECT_EQ(chip.axisWr[1][2], 0x0003);
    call(KORVX_REQ_SW_LIMIT_SET, {AXIS_Y, 1, 0x20, 1, 2});
    EXPECT_EQ(chip.axisWr[1][2], 0x0001) << "another enable word writes WR2 alone";
    EXPECT_EQ(ctx.axis[1].comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT) << "and leaves the owner";
}

TEST_F(Config, ExternalDriveModeWritesSpeedsAndPulsesOnlyWhenOn) {
    // Leftover end flags would be picked up by the motion-done request, so switching the mode on
    // has to clear them.
    ctx.axis[0].stoppedByCommand = 1;
    ctx.axis[0].fixedPulseEnd = 1;
    call(KORVX_REQ_MPG_SET, {AXIS_X, 24, 0x1234, 77});
    const std::vector<IssuedCommand> on = {
        {AXIS_X, CMD_START_SPEED, 77}, {AXIS_X, CMD_DRIVE_SPEED, 77}, {AXIS_X, CMD_OUTPUT_PULSES, 0x1234}};
    EXPECT_EQ(chip.real_commands(), on);
    // The reset filter 0x0100 survives beside the mode bits: 0x0100 | 24 = 0x0118.
    EXPECT_EQ(chip.axisWr[0][3], 0x0118);
    EXPECT_EQ(ctx.axis[0].stoppedByCommand, 0u);
    EXPECT_EQ(ctx.axis[0].fixedPulseEnd, 0u);

    chip.clear_log();
    call(KORVX_REQ_MPG_SET, {AXIS_X, 0, 5, 5});
    EXPECT_TRUE(chip.real_commands().empty());
    EXPECT_EQ(chip.axisWr[0][3], 0x0100);
}

TEST_F(Config, Out1SwitchesOneAxisBitAndReadsBack) {
    call(KORVX_REQ_OUT1_SET, {AXIS_X, 0x0002});
    // Both axes share WR4, so the second call must keep X's bit 0x0002 while adding Y's 0x0200.
    call(KORVX_REQ_OUT1_SET, {AXIS_Y, 0x0200});
    EXPECT_EQ(chip.wr4, 0x0202);
    EXPECT_EQ(call(KORVX_REQ_OUT1_GET, {AXIS_Y}).w[1], 1u);
    call(KORVX_REQ_OUT1_SET, {AXIS_X, 0});
    EXPECT_EQ(chip.wr4, 0x0200);
    EXPECT_EQ(call(KORVX_REQ_OUT1_GET, {AXIS_X}).w[1], 0u);
}

TEST_F(Config, In3ReadsTheAxisInputRegister) {
    // Bits 4 and 11 account for the first two reply words, and bit 5 for the third.
    chip.rr4 = 0x0810;
    chip.rr5 = 0x0020;
    MotionRequest r = call(KORVX_REQ_IN3_GET, {AXIS_X});
    EXPECT_EQ((std::array{r.w[1], r.w[2], r.w[3]}), (std::array<std::uint32_t, 3>{1, 1, 0}));
    r = call(KORVX_REQ_IN3_GET, {AXIS_Y});
    EXPECT_EQ((std::array{r.w[1], r.w[2], r.w[3]}), (std::array<std::uint32_t, 3>{0, 0, 1}));
    // Only a word of exactly 1 or 2 names the input register to read.
    for (const std::uint32_t w1 : {std::uint32_t{AXIS_XY}, std::uint32_t{AXIS_X | 4}, std::uint32_t{AXIS_Y | 8}}) {
        chip.clear_log();
        // The nines sit in the reply words beforehand, because request and reply are one record;
        // they show that zeros are really written.
        r = call(KORVX_REQ_IN3_GET, {w1, 9, 9});
        EXPECT_EQ((std::array{r.w[1], r.w[2], r.w[3]}), (std::array<std::uint32_t, 3>{0, 0, 0})) << w1;
        EXPECT_TRUE(chip.accesses.empty()) << w1;
    }
}

TEST_F(Config, RangeChangeWhileDrivingKeepsTheOldRange) {
    chip.rr0 = RR0_X_DRIVING;
    EXPECT_EQ(status(KORVX_REQ_RANGE_CHANGE, {AXIS_X, 800000}), DRV_ERROR_MOTION_NOT_COMPLETE);
    // 16000 is the range left by the reset in SetUp, so the refused change stored nothing.
    EXPECT_EQ(call(KORVX_REQ_RANGES_GET, {}).w[1], 16000u);
    chip.rr0 = 0;
    call(KORVX_REQ_RANGE_CHANGE, {AXIS_XY, 800000});
    const MotionRequest r = call(KORVX_REQ_RANGES_GET, {});
    EXPECT_EQ(r.w[1], 800000u);
    EXPECT_EQ(r.w[2], 800000u);
}

TEST_F(Config, VorbusRequests) {
    // Groups 7 and 15 are the last output and input groups, which checks the upper edge of both
    // ranges.
    call(KORVX_REQ_VORBUS_OUTPUT, {7, 0xBEEF});
    EXPECT_EQ(chip.vorbusOutputs[7], 0xBEEF);
    chip.vorbusInputs[15] = 0x1234;
    EXPECT_EQ(call(KORVX_REQ_VORBUS_INPUT, {15, 1}).w[1], 0x1234u);
    chip.clear_log();
    // Mode 0 must answer 0 without touching a port, even though the input still holds 0x1234.
    EXPECT_EQ(call(KORVX_REQ_VORBUS_INPUT, {15, 0}).w[1], 0u);
    EXPECT_TRUE(chip.accesses.empty());
}

}  // namespace
}  // namespace tavro::core::test
