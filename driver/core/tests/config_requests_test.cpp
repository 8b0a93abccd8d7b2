/*
 * Sends configuration requests through the dispatcher to a scripted chip and compares two copies
 * of the result: the register words that reached the chip and the shadows from which later changes
 * are built. Typical cases preload a shadow, send one request and check the bits inside and
 * outside its field. Where order matters, the logged commands and written offsets are compared,
 * and clear_log separates one step from the next. The fixture builds a new chip and context for
 * each test, so state carries over only between the steps of one test.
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
    // The keep mask marks the bits a request must leave alone, and its complement is the field.
    // INP's 0x3FFF, for example, gives the field 0xC000.
    constexpr Case cases[] = {
        {KORVX_REQ_PULSE_MODE_SET, 2, 0xFE3F},   {KORVX_REQ_ENCODER_MODE_SET, 2, 0xF1FF},
        {KORVX_REQ_LIMIT_SENSOR_SET, 2, 0xFFE3}, {KORVX_REQ_ALARM_SET, 2, 0xCFFF},
        {KORVX_REQ_FILTER_SET, 3, 0x00FF},       {KORVX_REQ_HOME_CFG_SET, 1, 0xFF80},
        {KORVX_REQ_INP_SET, 2, 0x3FFF},
    };
    for (const auto& c : cases) {
        // Starting from all ones makes both mistakes visible: a lost neighbour bit shows as 0, and
        // a field that was merged instead of replaced shows as extra ones.
        for (auto& a : ctx.axis) a.wr1Shadow = a.wr2Shadow = a.wr3Shadow = 0xFFFF;
        constexpr std::uint16_t bits = 0x0A50;
        // For the pulse mode the field is 0x01C0, so 0x0A50 is cut to 0x0040 and the register must
        // become 0xFE3F | 0x0040 = 0xFE7F. For INP nothing of the pattern remains, so that row
        // checks that the field is cleared.
        const std::uint16_t field = static_cast<std::uint16_t>(bits & ~c.keep);
        // Every plain field request carries its axes and its field in the
        // same words.
        static_assert(korvx::pulse_mode::Bits.index == korvx::filter::Bits.index &&
                      korvx::pulse_mode::Bits.index == korvx::home_cfg::Levels.index &&
                      korvx::pulse_mode::Bits.index == korvx::inp::Bits.index);
        run_record(ctx, c.request, korvx::record(korvx::pulse_mode::Request{.Axes = AXIS_XY, .Bits = field}));
        for (unsigned a = 0; a < 2; ++a) {
            const auto expected = static_cast<std::uint16_t>(c.keep | field);
            EXPECT_EQ(chip.axisWr[a][c.reg], expected) << c.request << " axis " << a;
            // The leading 0 fills the place of register 0, so that reg 1 to 3 can be used as the
            // index directly.
            const std::uint16_t shadows[] = {0, ctx.axis[a].wr1Shadow, ctx.axis[a].wr2Shadow, ctx.axis[a].wr3Shadow};
            EXPECT_EQ(shadows[c.reg], expected) << c.request << " axis " << a;
        }
    }
}

TEST_F(Config, LimitSensorOnBothAxesKeepsTheOtherBits) {
    // The axes start from different shadows, so one request must produce two different words:
    // 0x0041 | 0x18 = 0x0059 for X and 0x8000 | 0x18 = 0x8018 for Y. Building both from one shadow
    // would fail here.
    ctx.axis[0].wr2Shadow = 0x0041;
    ctx.axis[1].wr2Shadow = 0x8000;
    call(korvx::limit_sensor::Request{.Axes = AXIS_XY, .Bits = 0x18});
    EXPECT_EQ(chip.axisWr[0][2], 0x0059);
    EXPECT_EQ(chip.axisWr[1][2], 0x8018);
}

TEST_F(Config, InPositionControlWords) {
    ctx.axis[0].wr2Shadow = 0x4003;
    call(korvx::inp::Request{.Axes = AXIS_X, .Bits = 0x8000, .Control = 8192});
    // Bits 14-15 are replaced and the low bits come from the shadow: 0x4003 becomes 0x8003 on the
    // chip.
    EXPECT_EQ(chip.axisWr[0][2], 0x8003);
    EXPECT_EQ(ctx.axis[0].wr2Shadow, 0x4003) << "8192 applies to the chip only";
    // The Bits word is ignored with this control value. The chip returns to 0x4003, which also
    // proves that the previous request left the shadow alone.
    call(korvx::inp::Request{.Axes = AXIS_X, .Bits = 0x8000, .Control = 4096});
    EXPECT_EQ(chip.axisWr[0][2], 0x4003) << "4096 rewrites the shadow";
    call(korvx::inp::Request{.Axes = AXIS_X, .Bits = 0xC000, .Control = 0});
    EXPECT_EQ(ctx.axis[0].wr2Shadow, 0xC003);
}

TEST_F(Config, HomeConfigurationStoresSearchFlagsAndClearsStopEnables) {
    ctx.axis[1].wr1Shadow = 0xFE2A;
    // The request replaces the low seven bits: 0xFE2A loses 0x2A and takes 0x15, giving 0xFE15.
    // The search flags go into the axis state, not into WR1, and X must stay untouched.
    call(korvx::home_cfg::Request{.Axes = AXIS_Y, .Levels = 0x15, .SearchFlags = 0x3F});
    EXPECT_EQ(ctx.axis[1].wr1Shadow, 0xFE15);
    EXPECT_EQ(ctx.axis[1].searchFlags, 0x3F);
    EXPECT_EQ(ctx.axis[0].searchFlags, 0);
}

TEST_F(Config, InterruptFactorsKeepTheLowBitsAndMaskTheWord) {
    ctx.axis[0].wr1Shadow = 0x01FF;
    call(korvx::int_factor::Request{.Axis = AXIS_XY, .Factors = 0xFFFF});
    EXPECT_EQ(chip.axisWr[0][1], 0xFFFF);
    EXPECT_EQ(chip.axisWr[1][1], 0) << "lowest axis only";
    // The factors occupy 0xFE00. None of the bits of 0x00F0 lie there, so the request switches
    // every factor off and the low nine bits remain: 0xFFFF becomes 0x01FF.
    call(korvx::int_factor::Request{.Axis = AXIS_X, .Factors = 0x00F0});
    EXPECT_EQ(ctx.axis[0].wr1Shadow, 0x01FF);
}

// The comparators are loaded before the function that uses them is switched
// on, so a running drive never sees stale limits.
TEST_F(Config, SoftwareLimitsLoadComparatorsBeforeEnablingThem) {
    call(korvx::sw_limit::Request{.Axis = AXIS_X, .Enable = 3, .Source = 0x20, .PlusLimit = 1000, .MinusLimit = -1000});
    const std::vector<IssuedCommand> comps = {{AXIS_X, CMD_COMP_PLUS, 1000},
                                              {AXIS_X, CMD_COMP_MINUS, static_cast<std::uint32_t>(-1000)}};
    EXPECT_EQ(chip.real_commands(), comps);
    const auto offsets = chip.written_offsets();
    EXPECT_EQ(offsets.back(), 52u) << "WR2 written last";
    EXPECT_EQ(chip.axisWr[0][2], 0x0023);
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT);

    // Software limits and the variable ring both need the two comparators, so the axis records an
    // owner and refuses the other function until the owner is switched off.
    EXPECT_EQ(status(korvx::vring::Request{.Axis = AXIS_X, .Enable = 0x40, .Ring = 360}),
              DRV_ERROR_CONFLICT_WITH_SOFTLIMIT);
    call(korvx::sw_limit::Request{.Axis = AXIS_X, .Enable = 0, .Source = 0});
    EXPECT_EQ(chip.axisWr[0][2], 0x0000);
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_NONE);

    chip.clear_log();
    EXPECT_EQ(status(korvx::vring::Request{.Axis = AXIS_X, .Enable = 0x40, .Ring = 360}), DRV_SUCCESS);
    // A ring of 360 positions runs from 0 to 359, hence 359 in both comparators. Both counters are
    // then set to 0, so counting starts inside the ring.
    const std::vector<IssuedCommand> ring = {
        {AXIS_X, CMD_COMP_PLUS, 359}, {AXIS_X, CMD_COMP_MINUS, 359}, {AXIS_X, CMD_LOGICAL_POSITION, 0},
        {AXIS_X, CMD_REAL_POSITION, 0}};
    EXPECT_EQ(chip.real_commands(), ring);
    EXPECT_EQ(chip.axisWr[0][3] & 0x40, 0x40);
    // WR3 goes out after both comparators and before the counters are cleared.
    const auto w = chip.written_offsets();
    const auto wr3_at = std::find(w.begin(), w.end(), 54u) - w.begin();
    // The position is counted from 0: twelve comparator writes, two for the NOP select and one for
    // the high byte come first, which puts the WR3 low byte at 15.
    EXPECT_EQ(wr3_at, 15) << "after two 6-access comparator writes, the NOP select and the high byte";
    EXPECT_EQ(
        status(korvx::sw_limit::Request{.Axis = AXIS_X, .Enable = 3, .Source = 0, .PlusLimit = 1, .MinusLimit = 2}),
        DRV_ERROR_CONFLICT_WITH_VRING);
    EXPECT_EQ(status(korvx::vring::Request{.Axis = AXIS_X, .Enable = 0x40, .Ring = 100}), DRV_SUCCESS)
        << "the owner may set it again";
    // Only the function's own off request gives the comparators back; the refused limit request
    // above changed no owner.
    call(korvx::vring::Request{.Axis = AXIS_X, .Enable = 0, .Ring = 0});
    EXPECT_EQ(ctx.axis[0].comparatorOwner, COMPARATOR_OWNER_NONE);
}

TEST_F(Config, SoftwareLimitSourceOnlyFromItsTwoValues) {
    ctx.axis[1].wr2Shadow = 0x0020;
    // 0x40 is not a source value, so it must neither reach WR2 nor leave the old 0x20 standing.
    // Only the enable bits 0x0003 remain.
    call(korvx::sw_limit::Request{.Axis = AXIS_Y, .Enable = 3, .Source = 0x40, .PlusLimit = 1, .MinusLimit = 2});
    EXPECT_EQ(chip.axisWr[1][2], 0x0003);
    call(korvx::sw_limit::Request{.Axis = AXIS_Y, .Enable = 1, .Source = 0x20, .PlusLimit = 1, .MinusLimit = 2});
    EXPECT_EQ(chip.axisWr[1][2], 0x0001) << "another enable word writes WR2 alone";
    EXPECT_EQ(ctx.axis[1].comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT) << "and leaves the owner";
}

// Mode 24 is 0x18 and joins the 0x0100 that WR3 already holds, giving 0x0118. Start and drive
// speed get the same value, so there is no ramp. The end flags of the previous drive are cleared,
// or the next done query would report that old end.
TEST_F(Config, ExternalDriveModeWritesSpeedsAndPulsesOnlyWhenOn) {
    ctx.axis[0].stoppedByCommand = 1;
    ctx.axis[0].fixedPulseEnd = 1;
    call(korvx::mpg::Request{.Axis = AXIS_X, .Mode = 24, .Pulses = 0x1234, .Speed = 77});
    const std::vector<IssuedCommand> on = {
        {AXIS_X, CMD_START_SPEED, 77}, {AXIS_X, CMD_DRIVE_SPEED, 77}, {AXIS_X, CMD_OUTPUT_PULSES, 0x1234}};
    EXPECT_EQ(chip.real_commands(), on);
    EXPECT_EQ(chip.axisWr[0][3], 0x0118);
    EXPECT_EQ(ctx.axis[0].stoppedByCommand, 0u);
    EXPECT_EQ(ctx.axis[0].fixedPulseEnd, 0u);

    chip.clear_log();
    // With mode 0 the pulse and speed words are ignored, and WR3 falls back to 0x0100.
    call(korvx::mpg::Request{.Axis = AXIS_X, .Mode = 0, .Pulses = 5, .Speed = 5});
    EXPECT_TRUE(chip.real_commands().empty());
    EXPECT_EQ(chip.axisWr[0][3], 0x0100);
}

TEST_F(Config, Out1SwitchesOneAxisBitAndReadsBack) {
    // Both axes share WR4, X with bit 1 and Y with bit 9. Setting or clearing one output must
    // carry the other axis's bit along, so 0x0202 becomes 0x0200 when X goes off.
    call(korvx::out1_set::Request{.Axis = AXIS_X, .Bits = 0x0002});
    call(korvx::out1_set::Request{.Axis = AXIS_Y, .Bits = 0x0200});
    EXPECT_EQ(chip.wr4, 0x0202);
    EXPECT_EQ(get(call(korvx::out1_get::Request{.Axis = AXIS_Y}), korvx::out1_get::On), 1u);
    call(korvx::out1_set::Request{.Axis = AXIS_X, .Bits = 0});
    EXPECT_EQ(chip.wr4, 0x0200);
    EXPECT_EQ(get(call(korvx::out1_get::Request{.Axis = AXIS_X}), korvx::out1_get::On), 0u);
}

TEST_F(Config, In3ReadsTheAxisInputRegister) {
    chip.rr4 = 0x0810;
    chip.rr5 = 0x0020;
    using namespace korvx::in3;
    const auto inputs = [](const MotionRequest& r) {
        return std::array{get(r, In3), get(r, ExpPlus), get(r, ExpMinus)};
    };
    // The replies follow the raw register bits with no logic level applied: a set bit reads as 1.
    EXPECT_EQ(inputs(call(Request{.Axis = AXIS_X})), (std::array<std::uint8_t, 3>{1, 1, 0}));
    EXPECT_EQ(inputs(call(Request{.Axis = AXIS_Y})), (std::array<std::uint8_t, 3>{0, 0, 1}));
    // Only a word of exactly 1 or 2 names the input register to read.
    for (const std::uint16_t axis : {AXIS_XY, std::uint16_t{AXIS_X | 4}, std::uint16_t{AXIS_Y | 8}}) {
        chip.clear_log();
        // The nines stand in reply words, so zeros afterwards prove that the handler wrote them.
        // Unlike the queries that pick the lowest axis, this one does not reduce XY or a word with
        // extra bits to one axis.
        MotionRequest r = korvx::record(Request{.Axis = axis});
        put(r, ExpPlus, 9);
        put(r, ExpMinus, 9);
        EXPECT_EQ(inputs(run_record(ctx, KORVX_REQ_IN3_GET, r)), (std::array<std::uint8_t, 3>{0, 0, 0})) << axis;
        EXPECT_TRUE(chip.accesses.empty()) << axis;
    }
}

TEST_F(Config, RangeChangeWhileDrivingKeepsTheOldRange) {
    chip.rr0 = RR0_X_DRIVING;
    // The refused request must not alter the recorded range either; otherwise the ranges query
    // would report a value the chip does not have. 16000 is the range after a reset.
    EXPECT_EQ(status(korvx::range_change::Request{.Axes = AXIS_X, .Range = 800000}), DRV_ERROR_MOTION_NOT_COMPLETE);
    EXPECT_EQ(get(call(korvx::ranges::Request{}), korvx::ranges::XRange), 16000u);
    chip.rr0 = 0;
    call(korvx::range_change::Request{.Axes = AXIS_XY, .Range = 800000});
    const MotionRequest r = call(korvx::ranges::Request{});
    EXPECT_EQ(get(r, korvx::ranges::XRange), 800000u);
    EXPECT_EQ(get(r, korvx::ranges::YRange), 800000u);
}

TEST_F(Config, VorbusRequests) {
    call(korvx::vorbus_output::Request{.Group = 7, .Data = 0xBEEF});
    EXPECT_EQ(chip.vorbusOutputs[7], 0xBEEF);
    chip.vorbusInputs[15] = 0x1234;
    EXPECT_EQ(get(call(korvx::vorbus_input::Request{.Group = 15, .Mode = 1}), korvx::vorbus_input::Data), 0x1234u);
    chip.clear_log();
    // Group 15 still holds 0x1234, so the 0 shows that mode 0 replies without reading the bus.
    EXPECT_EQ(get(call(korvx::vorbus_input::Request{.Group = 15, .Mode = 0}), korvx::vorbus_input::Data), 0u);
    EXPECT_TRUE(chip.accesses.empty());
}

}  // namespace
}  // namespace tavro::core::test
