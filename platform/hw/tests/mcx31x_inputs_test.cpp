// Limits, software limits, alarm, emergency stop, searches and in-position of
// the MCX31x model: what ends a drive, where, and what the status shows.
#include "platform/hw/tests/mcx31x_ports_test.h"

namespace tavro::hw::test {
namespace {

// Places both axes on a bench with limit switches at ±10,000, home and near home on the negative
// side and an index mark each 1000, then drives X into these inputs through the ports. A test
// first sets positions, COMP values and the WR1 or WR2 mode bits, then starts a drive and moves
// the clock. The outcome is read from LP or the mechanical position, the cause byte of RR1, the
// standing inputs in RR2 and the chip's end reason. LP counts output pulses and the mechanical
// position is where the machine stands, so the two differ once a test moves the machine by hand.
AxisMachine bench_axis() {
    AxisMachine m;
    m.limit_positive = 10000;
    m.limit_negative = -10000;
    m.near_home = -6000;
    // Widths count from the centre to either side: near home begins at -5500 when approached from
    // above, and home with 20 spans -5020 to -4980.
    m.near_home_width = 500;
    m.home = -5000;
    m.home_width = 20;
    m.index_spacing = 1000;
    return m;
}

class InputsTest : public ::testing::Test {
protected:
    ChipPorts chip{{bench_axis(), bench_axis()}};

    // Constant speed 50,000 PPS, or a ramp from 500 PPS at 1e6 PPS/s.
    void continuous(std::uint8_t code, bool ramp = false) {
        // An SV equal to V leaves nothing to ramp, so a constant-speed drive can stop on an exact
        // pulse. At R = 16,000 one unit is 500 PPS.
        chip.speeds(1, ramp ? 1 : 100, 100, 16);
        chip.command(1, code);
    }
    // One long jump of the clock: crossings in between must not be missed.
    void jump(Nanos t = seconds(30)) { chip.clock.advance(t); }
    std::int32_t lp() { return chip.read32(1, 0x10); }
};

struct LimitCase {
    const char* name;
    std::uint16_t wr2;
    std::uint8_t code;
    bool ramp;
    std::int32_t stop_at;  // exact LP, or 0 when it decelerates past the switch
    // The cause is compared with the high byte of RR1 only, rr2_bit with the whole of RR2.
    std::uint16_t rr1_cause, rr2_bit;
    EndReason reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitStops : public InputsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitStops, StopAtTheSwitchByDirectionAndMode) {
    const auto& c = GetParam();
    // The COMP values are loaded in each case but act only where WR2 has bits 0 and 1 set; the
    // switch cases must run past 3000 unhindered.
    chip.data32(1, 0x0B, 3000);
    chip.data32(1, 0x0C, -3000);
    chip.axis_wr(kAxisX, 2, c.wr2);
    continuous(c.code, c.ramp);
    jump();
    EXPECT_FALSE(chip.driving(kAxisX));
    const std::int32_t at = lp();
    if (c.stop_at) {
        EXPECT_EQ(at, c.stop_at);
    } else {
        // Slowing from 50,000 to 500 PPS at 1e6 PPS/s takes about 1,250 pulses, so LP ends near
        // 11,250 either way; the factor mirrors the minus case.
        EXPECT_GT(at * (c.code == 0x22 ? 1 : -1), 10000);  // ramped down beyond the switch
    }
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFF00, c.rr1_cause);
    EXPECT_EQ(chip.axis_rr(kAxisX, 2), c.rr2_bit);
    // RR0 flags X for software limits as well, although those leave the cause byte of RR1 at zero.
    EXPECT_EQ(chip.rr(0) & 0x10, 0x10);
    EXPECT_EQ(chip.chip->end_reason(kAxisX), c.reason);
}

// The software limits are not symmetric. Upward the drive stops on COMP+ itself, at 3000; downward
// -3000 is still allowed and the stop comes one pulse later, at -3001.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitStops,
    ::testing::Values(LimitCase{"plus_sudden", 0x0000, 0x22, false, 10000, 0x1000, 0x04, EndReason::LimitPositive},
                      LimitCase{"minus_sudden", 0x0000, 0x23, false, -10000, 0x2000, 0x08, EndReason::LimitNegative},
                      LimitCase{"plus_decelerating", 0x0004, 0x22, true, 0, 0x1000, 0x04, EndReason::LimitPositive},
                      LimitCase{"minus_decelerating", 0x0004, 0x23, true, 0, 0x2000, 0x08, EndReason::LimitNegative},
                      LimitCase{"soft_plus", 0x0003, 0x22, false, 3000, 0, 0x01, EndReason::SoftLimitPositive},
                      LimitCase{"soft_minus", 0x0003, 0x23, false, -3001, 0, 0x02, EndReason::SoftLimitNegative}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputsTest, SoftLimitsWatchTheCounterTheyAreSetTo) {
    chip.data32(1, 0x0B, 3000);
    chip.data32(1, 0x0C, -3000);
    chip.axis_wr(kAxisX, 2, 0x0003);
    continuous(0x22);
    jump();
    EXPECT_EQ(lp(), 3000);
    // Compared with EP at 2 counts per pulse the + limit comes at half the way.
    ChipPorts enc{{[] {
                       auto m = bench_axis();
                       m.encoder_ratio = 2.0;
                       return m;
                   }(),
                   bench_axis()}};
    enc.data32(1, 0x0B, 3000);
    // Bit 5 switches the comparison from LP to EP, and bit 0 alone arms the + limit. 1500 pulses
    // at 2 counts each bring EP to 3000.
    enc.axis_wr(kAxisX, 2, 0x0021);
    enc.speeds(1, 100, 100);
    enc.command(1, 0x22);
    enc.clock.advance(seconds(10));
    EXPECT_EQ(enc.read32(1, 0x10), 1500);
    EXPECT_EQ(enc.read32(1, 0x11), 3000);
    EXPECT_EQ(enc.axis_rr(kAxisX, 2), 0x01);
}

TEST_F(InputsTest, DriveTowardAStandingErrorOutputsNoPulse) {
    // Moves the machine onto the + switch without touching LP, so an LP of 0 afterwards proves
    // that no pulse left the chip.
    chip.chip->set_mechanical_position(kAxisX, 10000);
    continuous(0x22);
    EXPECT_FALSE(chip.driving(kAxisX));
    EXPECT_EQ(lp(), 0);
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFF00, 0x1000);
    // Away from the switch the axis drives.
    continuous(0x23);
    chip.clock.advance(milliseconds(10));
    EXPECT_TRUE(chip.driving(kAxisX));
    EXPECT_EQ(lp(), -500);
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFF00, 0);  // causes clear at a start
    EXPECT_EQ(chip.axis_rr(kAxisX, 2), 0);
}

TEST_F(InputsTest, ActiveHighLimitLogicTreatsAReleasedSwitchAsActive) {
    // Bit 3 inverts the active level of the + limit. The machine stands at 0, far from the switch,
    // yet RR2 shows the limit and a + drive does not run.
    chip.axis_wr(kAxisX, 2, 0x0008);
    EXPECT_EQ(chip.axis_rr(kAxisX, 2), 0x04);
    continuous(0x22);
    EXPECT_FALSE(chip.driving(kAxisX));
}

TEST_F(InputsTest, AlarmAndEmergencyStopAtOnce) {
    struct Case {
        bool alarm;
        // The alarm acts only with 0x2000 set in WR2; the emergency input needs no enable bit.
        std::uint16_t wr2;
        std::uint16_t rr1, rr2;
        EndReason reason;
    };
    for (const Case c : {Case{true, 0x2000, 0x4000, 0x10, EndReason::Alarm},
                         Case{false, 0x0000, 0x8000, 0x20, EndReason::Emergency}}) {
        // Hides the fixture's chip so that the second case starts without the first one's input,
        // counters or end reason.
        ChipPorts chip{{bench_axis(), bench_axis()}};
        chip.axis_wr(kAxisX, 2, c.wr2);
        chip.speeds(1, 100, 100);
        chip.command(1, 0x22);
        chip.clock.advance(milliseconds(20));
        if (c.alarm) chip.chip->set_alarm(kAxisX, true);
        else chip.chip->set_emergency(kAxisX, true);
        chip.clock.advance(milliseconds(20));
        EXPECT_FALSE(chip.driving(kAxisX));
        // 20 ms at 50,000 PPS make 1000 pulses; the further 20 ms after the input add none.
        EXPECT_EQ(chip.read32(1, 0x10), 1000);
        EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFF00, c.rr1);
        EXPECT_EQ(chip.axis_rr(kAxisX, 2), c.rr2);
        EXPECT_EQ(chip.chip->end_reason(kAxisX), c.reason);
        // A new start while the input stands outputs nothing.
        chip.command(1, 0x23);
        chip.clock.advance(milliseconds(20));
        EXPECT_EQ(chip.read32(1, 0x10), 1000);
    }
}

TEST_F(InputsTest, AnAlarmThatIsNotEnabledIsIgnored) {
    chip.chip->set_alarm(kAxisX, true);
    EXPECT_EQ(chip.axis_rr(kAxisX, 2), 0);
    EXPECT_EQ(chip.rr(4) & 0x80, 0);  // the raw input is low all the same
    continuous(0x22);
    chip.clock.advance(milliseconds(10));
    EXPECT_TRUE(chip.driving(kAxisX));
}

// One search: wr1 arms an input and may invert its level, from places the machine, and code gives
// the direction.
struct SearchCase {
    const char* name;
    std::uint16_t wr1;
    std::int64_t from;
    std::uint8_t code;
    std::int64_t stop_at;  // mechanical position
    std::uint16_t cause;
    EndReason reason;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Searches : public InputsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Searches, TheArmedInputStopsTheDrive) {
    const auto& c = GetParam();
    chip.chip->set_mechanical_position(kAxisX, c.from);
    chip.axis_wr(kAxisX, 1, c.wr1);
    continuous(c.code);
    jump();
    EXPECT_FALSE(chip.driving(kAxisX));
    // LP starts at 0 wherever the machine is placed, so only the mechanical position can be
    // compared with the sensor edges.
    EXPECT_EQ(chip.chip->mechanical_position(kAxisX), c.stop_at);
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFF00, c.cause);
    EXPECT_EQ(chip.chip->end_reason(kAxisX), c.reason);
}

// Home stops at the edge met first: -4980 from above, -5020 from below. With bit 2 of WR1 the
// level is inverted, so a drive that starts on the sensor ends at -4979, the first position off
// it. An index that is already active at 2000 ends the drive without a pulse.
INSTANTIATE_TEST_SUITE_P(
    Cases, Searches,
    ::testing::Values(SearchCase{"near_home", 0x0002, 0, 0x23, -5500, 0x0100, EndReason::NearHome},
                      SearchCase{"home", 0x0008, 0, 0x23, -4980, 0x0200, EndReason::Home},
                      SearchCase{"home_from_below", 0x0008, -9000, 0x22, -5020, 0x0200, EndReason::Home},
                      SearchCase{"index", 0x0020, 10, 0x22, 1000, 0x0400, EndReason::Index},
                      SearchCase{"index_already_active", 0x0020, 2000, 0x22, 2000, 0x0400, EndReason::Index},
                      SearchCase{"home_active_high_stops_off_the_sensor", 0x000C, -5000, 0x22, -4979, 0x0200,
                                 EndReason::Home},
                      SearchCase{"unarmed_home_is_passed", 0x0000, 0, 0x23, -10000, 0x2000,
                                 EndReason::LimitNegative}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputsTest, InputRegisterShowsRawLevels) {
    struct Case {
        std::int64_t position;
        std::uint16_t low_bits;  // inputs pulled low by an actuated switch
    };
    for (const Case c : {Case{0, 0x0004}, Case{-5000, 0x0006}, Case{-6000, 0x0005}, Case{-5800, 0x0001},
                         Case{10000, 0x0104}, Case{-10000, 0x0204}, Case{123, 0}}) {
        chip.chip->set_mechanical_position(kAxisX, c.position);
        const std::uint16_t rr4 = chip.rr(4);
        // Actuated inputs read 0, hence the inversion. Position -5000 gives home 0x0002 plus index
        // 0x0004, because it is also a multiple of 1000.
        EXPECT_EQ(~rr4 & 0x0307, c.low_bits) << c.position;
        EXPECT_EQ(rr4 & 0x0830, 0x0830) << "IN3 and the external inputs rest high";
    }
    chip.chip->force_input(kAxisY, MachineInput::Home, true);
    EXPECT_EQ(chip.rr(5) & 0x0002, 0);
    // An empty value hands the input back to the machine, which stands off the home sensor at 0,
    // so the bit returns high.
    chip.chip->force_input(kAxisY, MachineInput::Home, std::nullopt);
    EXPECT_EQ(chip.rr(5) & 0x0002, 0x0002);
    const std::pair<MachineInput, std::uint16_t> unswitched[] = {
        {MachineInput::In3, 0x0800}, {MachineInput::ExpPlus, 0x0010}, {MachineInput::ExpMinus, 0x0020}};
    for (const auto& [input, bit] : unswitched) {
        chip.chip->force_input(kAxisY, input, true);
        EXPECT_EQ(chip.rr(5) & 0x0830, 0x0830 & ~bit);
        EXPECT_EQ(chip.rr(4) & 0x0830, 0x0830) << "only the forced axis";
        chip.chip->force_input(kAxisY, input, std::nullopt);
    }
}

TEST_F(InputsTest, InPositionHoldsTheDriveUntilTheServoSettles) {
    auto m = bench_axis();
    m.in_position_delay_us = 2000;
    chip.chip->set_machine(kAxisX, m);
    chip.axis_wr(kAxisX, 2, 0x8000);  // in-position enabled, active low
    chip.speeds(1, 100, 100);
    chip.data32(1, 0x06, 500);  // 10 ms at 50,000 PPS
    chip.command(1, 0x20);
    // The last pulse goes out at 10 ms and the servo settles at 12 ms: 11 ms falls between the
    // two, and the next advance to 13 ms lies past both.
    chip.clock.advance(milliseconds(11));
    EXPECT_TRUE(chip.driving(kAxisX));
    EXPECT_EQ(chip.chip->phase(kAxisX), DrivePhase::Settling);
    EXPECT_EQ(lp(), 500);
    chip.clock.advance(milliseconds(2));
    EXPECT_FALSE(chip.driving(kAxisX));
    EXPECT_EQ(chip.rr(4) & 0x40, 0);

    chip.chip->set_in_position(kAxisX, false);
    // Runs back by the same 500 pulses, which stay loaded from the first drive, so LP must end at
    // 0.
    chip.command(1, 0x21);
    chip.clock.advance(milliseconds(50));
    EXPECT_TRUE(chip.driving(kAxisX));
    // The delay counts from the last pulse; the servo reports itself in position at once.
    chip.chip->set_in_position(kAxisX, true);
    EXPECT_FALSE(chip.driving(kAxisX));
    EXPECT_EQ(lp(), 0);
}

}  // namespace
}  // namespace tavro::hw::test

namespace tavro::hw::test {
namespace {

TEST_F(InputsTest, ALimitReachedWhileAlreadyStoppingKeepsTheStop) {
    // 4500 lies between 3,775, where the stop is commanded, and 5,024, where it ends, so the limit
    // is crossed in the middle of the ramp.
    chip.data32(1, 0x0B, 4500);
    chip.axis_wr(kAxisX, 2, 0x0001);
    continuous(0x22, true);
    chip.clock.advance(milliseconds(100));  // 3,775 pulses out at 50,000 PPS
    chip.command(1, 0x26);                  // 1,250 more pulses of ramp pass COMP+
    jump();
    EXPECT_FALSE(chip.driving(kAxisX));
    // The stop that came first keeps the end reason; RR2 still shows the software limit because LP
    // rests beyond COMP+.
    EXPECT_EQ(chip.chip->end_reason(kAxisX), EndReason::DeceleratingStop);
    EXPECT_EQ(lp(), 5024);  // 1,249.75 + 2,525 + 1,249.75
    EXPECT_EQ(chip.axis_rr(kAxisX, 2), 0x01);
}

}  // namespace
}  // namespace tavro::hw::test
