// Single-axis drives of the MCX31x model, programmed through its ports.
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/hw/tests/mcx31x_ports_test.h"

namespace tavro::hw::test {
namespace {

using P = DrivePhase;

// R = 16,000 gives M = 500: speed register 200 is 100,000 PPS, acceleration
// register 16 is 1,000,000 PPS/s.
struct FixedCase {
    // Shown on failure and turned into the test's name, so it must stay unique once punctuation
    // becomes underscores.
    const char* name;
    std::uint16_t wr3;  // profile bits
    // Raw register values for start speed, drive speed, acceleration, deceleration and jerk. With
    // M = 500 an sv of 1 is 500 PPS. A k of 0 leaves the jerk register unwritten, as in the linear
    // profiles.
    std::uint16_t sv, v, a, d, k;
    std::int16_t ao;
    // Pulse count at which a manual deceleration starts. In that case the ramp from 100,000 to
    // 10,000 PPS takes 0.09 s and 4950 pulses from 20,000 on, which leaves about 5050 pulses at
    // start speed: the closing Constant phase.
    std::int32_t dp;
    // Never negative in the table; the direction comes from the drive command.
    std::int32_t pulses;
    // Phases in the order they occur, empty when the drive puts out nothing.
    std::vector<P> phases;
    double seconds;  // expected duration, 0 = not checked
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixedCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }

class FixedPulse : public ::testing::TestWithParam<FixedCase> {};

// Runs each case both ways on a fresh chip, so no position or register carries over. Phases, pulse
// count and end reason must match for both signs.
TEST_P(FixedPulse, OutputsExactlyPWithTheExpectedPhases) {
    const auto& c = GetParam();
    for (int dir : {+1, -1}) {
        ChipPorts chip;
        chip.axis_wr(kAxisX, 3, static_cast<std::uint16_t>(0x0100 | c.wr3));
        chip.speeds(1, c.sv, c.v, c.a);
        chip.data16(1, 0x03, c.d);
        if (c.k) {
            chip.data16(1, 0x01, c.k);
            chip.data16(1, 0x02, c.a);
        }
        // The cast keeps the two's complement bits, so a negative offset would reach the 16-bit
        // register unchanged.
        chip.data16(1, 0x0D, static_cast<std::uint16_t>(c.ao));
        chip.data32(1, 0x07, c.dp);
        chip.data32(1, 0x06, c.pulses);
        // 0x20 drives in the positive direction and 0x21 in the negative; both take the pulse
        // count written just before.
        chip.command(1, dir > 0 ? 0x20 : 0x21);
        const Nanos start = chip.clock.now();
        const auto phases = chip.run_until_stopped(kAxisX, microseconds(100));
        const double took = static_cast<double>(chip.clock.now() - start) * 1e-9;
        EXPECT_EQ(phases, c.phases) << c.name;
        // Both position registers and the model's mechanical position must agree to the pulse,
        // without tolerance.
        EXPECT_EQ(chip.read32(1, 0x10), dir * c.pulses) << c.name;
        EXPECT_EQ(chip.read32(1, 0x11), dir * c.pulses) << c.name;
        EXPECT_EQ(chip.chip->mechanical_position(kAxisX), dir * c.pulses) << c.name;
        EXPECT_EQ(chip.chip->end_reason(kAxisX), EndReason::PulsesDone) << c.name;
        // The trapezoid, for example, has 0.199 s of ramps and 40,000.25 pulses at 100,000 PPS,
        // 0.599 s in all. The tolerance is twice the 100 microseconds given to run_until_stopped.
        if (c.seconds > 0) {
            EXPECT_NEAR(took, c.seconds, 2e-4) << c.name;
        }
    }
}

// Accelerating 500 -> 100,000 PPS at 1e6 PPS/s takes 0.0995 s and 4999.875 pulses.
INSTANTIATE_TEST_SUITE_P(
    Profiles, FixedPulse,
    ::testing::Values(
        FixedCase{"trapezoid", 0, 1, 200, 16, 16, 0, 0, 0, 50000, {P::Accelerating, P::Constant, P::Decelerating},
                  0.0995 * 2 + (50000 - 2 * 4999.875) / 100000.0},
        FixedCase{"triangle", 0, 1, 200, 16, 16, 0, 0, 0, 4000, {P::Accelerating, P::Decelerating}, 0},
        FixedCase{"separate deceleration", 2, 1, 200, 16, 8, 0, 0, 0, 50000,
                  {P::Accelerating, P::Constant, P::Decelerating},
                  0.0995 + 0.199 + (50000 - 4999.875 - 9999.75) / 100000.0},
        FixedCase{"triangle avoided", 0x20, 1, 200, 16, 16, 0, 0, 0, 4000,
                  {P::Accelerating, P::Constant, P::Decelerating}, 0},
        FixedCase{"acceleration offset creeps at SV", 0, 1, 200, 16, 16, 0, 100, 0, 50000,
                  {P::Accelerating, P::Constant, P::Decelerating, P::Constant}, 0},
        FixedCase{"manual deceleration point", 1, 20, 200, 16, 16, 0, 0, 20000, 30000,
                  {P::Accelerating, P::Constant, P::Decelerating, P::Constant}, 0},
        FixedCase{"constant speed", 0, 200, 200, 0, 0, 0, 0, 0, 12345, {P::Constant}, 0.12345},
        FixedCase{"s-curve", 4, 1, 200, 8000, 0, 1000, 0, 0, 200000,
                  {P::SCurveRising, P::SCurveFalling, P::Constant, P::SCurveRising, P::SCurveFalling}, 0},
        FixedCase{"s-curve reaching the acceleration limit", 4, 1, 200, 16, 0, 1000, 0, 0, 400000,
                  {P::SCurveRising, P::SCurveSteady, P::SCurveFalling, P::Constant, P::SCurveRising,
                   P::SCurveSteady, P::SCurveFalling},
                  0},
        FixedCase{"short s-curve", 4, 1, 200, 8000, 0, 1000, 0, 0, 3000,
                  {P::SCurveRising, P::SCurveFalling, P::SCurveRising, P::SCurveFalling}, 0},
        FixedCase{"zero pulses", 0, 1, 200, 16, 16, 0, 0, 0, 0, {}, 0}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter's name, so "s-curve"
        // becomes "s_curve".
        std::string n = info.param.name;
        // The character goes through unsigned char because isalnum is undefined for negative
        // values other than EOF.
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The sample times follow from the trapezoid: the ramp up ends at 99.5 ms, the ramp down runs from
// about 499.5 to 599 ms. The samples at 50, 250 and 510 ms thus fall into one phase each.
TEST(Mcx31xDrive, PhaseBitsInRr1FollowTheProfile) {
    ChipPorts chip;
    chip.speeds(1, 1, 200, 16);
    chip.data32(1, 0x06, 50000);
    chip.command(1, 0x20);
    chip.clock.advance(milliseconds(50));
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFC, 0x04);
    chip.clock.advance(milliseconds(200));
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFC, 0x08);
    EXPECT_EQ(chip.read16(1, 0x12), 200);  // CV
    EXPECT_EQ(chip.read16(1, 0x13), 0);    // CA
    chip.clock.advance(milliseconds(260));
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFC, 0x10);
    // The current acceleration reads as a magnitude, 16 while slowing down as well.
    EXPECT_EQ(chip.read16(1, 0x13), 16);
    chip.clock.advance(seconds(1));
    EXPECT_EQ(chip.axis_rr(kAxisX, 1) & 0xFC, 0);
    EXPECT_EQ(chip.rr(0) & 3, 0);
}

TEST(Mcx31xDrive, ContinuousDriveStops) {
    struct Case {
        std::uint8_t stop;
        EndReason reason;
        bool ramps_down;
    };
    // Both stops hit the same drive at full speed, so the results differ by the stop command
    // alone.
    for (const Case c : {Case{0x26, EndReason::DeceleratingStop, true}, Case{0x27, EndReason::SuddenStop, false}}) {
        ChipPorts chip;
        chip.speeds(1, 1, 200, 16);
        chip.command(1, 0x23);
        chip.clock.advance(milliseconds(500));
        const std::int32_t at_stop = chip.read32(1, 0x10);
        // 0.0995 s of ramp (4999.875 pulses) and 0.4005 s at 100,000 PPS.
        EXPECT_NEAR(at_stop, -(4999.875 + 40050), 1.5);
        chip.command(1, c.stop);
        // No time has passed since the command: the sudden stop has already ended the drive, the
        // decelerating one has yet to ramp down.
        EXPECT_EQ(chip.driving(kAxisX), c.ramps_down);
        const auto phases = chip.run_until_stopped(kAxisX, microseconds(100));
        EXPECT_EQ(chip.chip->end_reason(kAxisX), c.reason);
        const std::int32_t end = chip.read32(1, 0x10);
        if (c.ramps_down) {
            EXPECT_EQ(phases, std::vector<P>{P::Decelerating});
            // The ramp down mirrors the ramp up from 500 to 100,000 PPS and so costs the same
            // 4999.875 pulses; they are negative because 0x23 drives backwards.
            EXPECT_NEAR(end - at_stop, -4999.875, 1.5);
        } else {
            EXPECT_EQ(end, at_stop);
        }
    }
}

TEST(Mcx31xDrive, SCurveDeceleratingStopFromTheRampEndsAtStartSpeed) {
    ChipPorts chip;
    chip.axis_wr(kAxisX, 3, 0x0104);
    chip.speeds(1, 1, 200);
    chip.data16(1, 0x01, 1000);
    chip.data16(1, 0x02, 8000);
    chip.command(1, 0x22);
    chip.clock.advance(milliseconds(30));  // half way up the first jerk phase
    // The stop has to catch the acceleration while it still grows; from another phase the expected
    // list below would not apply.
    ASSERT_EQ(chip.chip->phase(kAxisX), P::SCurveRising);
    chip.command(1, 0x26);
    const auto phases = chip.run_until_stopped(kAxisX, microseconds(100));
    // The acceleration first falls back to zero, then the speed ramps down.
    EXPECT_EQ(phases, (std::vector<P>{P::SCurveFalling, P::SCurveRising, P::SCurveFalling}));
    EXPECT_EQ(chip.chip->end_reason(kAxisX), EndReason::DeceleratingStop);
}

// The drive runs forward, so a position lower than the last one seen means the watcher got a torn
// or stale view.
TEST(Mcx31xDrive, ObserversFromAnotherThreadSeeAConsistentDrive) {
    ChipPorts chip;
    chip.speeds(1, 1, 200, 16);
    chip.data32(1, 0x06, 100000);
    chip.command(1, 0x20);
    std::atomic<bool> done{false};
    std::atomic<int> backwards{0};
    std::thread watcher([&] {
        std::int32_t last = 0;
        while (!done.load()) {
            const AxisView v = chip.chip->axis(kAxisX);
            if (v.logical_position < last) backwards.fetch_add(1);
            last = v.logical_position;
            (void)chip.chip->command_log().size();
        }
    });
    chip.run_until_stopped(kAxisX, microseconds(500));
    // The watcher loops until this is set. It uses chip and both atomics by reference, so it must
    // be joined before they go out of scope.
    done = true;
    watcher.join();
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_EQ(chip.chip->logical_position(kAxisX), 100000);
}

TEST(Mcx31xDrive, SpeedChangeRampsToTheNewSpeedAndKeepsThePulseCount) {
    ChipPorts chip;
    chip.speeds(1, 1, 200, 16);
    chip.data32(1, 0x06, 100000);
    chip.command(1, 0x20);
    chip.clock.advance(milliseconds(200));
    // Halves the speed to 50,000 PPS. At 1,000,000 PPS/s that takes 50 ms, so the new speed is
    // reached within the next 100 ms.
    chip.data16(1, 0x05, 100);
    chip.clock.advance(milliseconds(100));
    EXPECT_EQ(chip.read16(1, 0x12), 100);
    chip.run_until_stopped(kAxisX, microseconds(100));
    EXPECT_EQ(chip.read32(1, 0x10), 100000);
}

TEST(Mcx31xDrive, SpeedChangeWithoutAccelerationJumps) {
    ChipPorts chip;
    chip.data16(1, 0x05, 200);
    chip.data16(1, 0x04, 200);
    // With acceleration 0 there is no ramp to follow, so the later write of 50 shows in the
    // current speed at once, without moving the clock.
    chip.data16(1, 0x02, 0);
    chip.command(1, 0x22);
    chip.clock.advance(milliseconds(10));
    chip.data16(1, 0x05, 50);
    EXPECT_EQ(chip.read16(1, 0x12), 50);
}

TEST(Mcx31xDrive, OutputPulseChangeDuringADrive) {
    struct Case {
        std::int32_t new_count;
        // 0 stands for the position at the moment of the change, which is not known exactly in
        // advance.
        std::int32_t expected;
    };
    // After 0.2 s about 15,000 pulses are out.
    for (const Case c : {Case{80000, 80000}, Case{30000, 30000}, Case{1000, 0}}) {
        ChipPorts chip;
        chip.speeds(1, 1, 200, 16);
        chip.data32(1, 0x06, 50000);
        chip.command(1, 0x20);
        chip.clock.advance(milliseconds(200));
        const std::int32_t now = chip.read32(1, 0x10);
        // A count still ahead moves the end of the drive, leaving room for the 5000 pulse ramp.
        // 1000 is already behind the roughly 15,050 pulses out, so the drive ends where it is.
        chip.data32(1, 0x06, c.new_count);
        chip.run_until_stopped(kAxisX, microseconds(100));
        EXPECT_EQ(chip.read32(1, 0x10), c.expected ? c.expected : now);
    }
}

TEST(Mcx31xDrive, HeldStartsBeginTogetherAtTheRelease) {
    ChipPorts chip;
    // Axis argument 3 addresses X and Y together. Start speed equals drive speed, so there is no
    // ramp and the pulse counts below are exact.
    chip.speeds(3, 100, 100);
    chip.data32(3, 0x06, 1000);
    chip.command(3, 0x24);
    chip.command(1, 0x20);
    chip.command(2, 0x21);
    chip.clock.advance(milliseconds(5));
    EXPECT_EQ(chip.rr(0) & 3, 3);  // held axes count as driving
    EXPECT_EQ(chip.chip->phase(kAxisX), DrivePhase::Held);
    // Unheld, 5 ms at 50,000 PPS would already have given 250 pulses.
    EXPECT_EQ(chip.read32(1, 0x10), 0);
    chip.command(3, 0x25);
    chip.clock.advance(milliseconds(10));  // 50,000 PPS: 500 pulses
    EXPECT_EQ(chip.read32(1, 0x10), 500);
    EXPECT_EQ(chip.read32(2, 0x10), -500);
    // 1000 pulses take 20 ms; 30 ms have passed since the release.
    chip.clock.advance(milliseconds(20));
    EXPECT_EQ(chip.rr(0) & 3, 0);
}

TEST(Mcx31xDrive, StopOfAHeldAxisEndsItWithoutPulses) {
    ChipPorts chip;
    chip.data32(1, 0x06, 1000);
    chip.command(1, 0x24);
    chip.command(1, 0x20);
    // The stop discards the held start, so the release that follows finds nothing to begin.
    chip.command(1, 0x27);
    EXPECT_FALSE(chip.driving(kAxisX));
    chip.command(1, 0x25);
    chip.clock.advance(milliseconds(10));
    EXPECT_EQ(chip.read32(1, 0x10), 0);
}

TEST(Mcx31xDrive, DriveEndInterruptLatchesInRr3UntilRead) {
    ChipPorts chip;
    chip.axis_wr(kAxisX, 1, 0x8000);
    chip.data32(1, 0x06, 100);
    chip.command(1, 0x20);
    EXPECT_EQ(chip.axis_rr(kAxisX, 3) & 0x80, 0);
    chip.clock.advance(milliseconds(1));
    // The first read after the end returns the bit and clears it, so the second one must see 0.
    // Any extra read in between would lose the interrupt.
    EXPECT_EQ(chip.axis_rr(kAxisX, 3) & 0x80, 0x80);
    EXPECT_EQ(chip.axis_rr(kAxisX, 3) & 0x80, 0);
}

TEST(Mcx31xDrive, InterruptFactorsLatchTheirEvents) {
    struct Case {
        // Each enable bit shows up eight bits lower in RR3: 0x8000 gives 0x80, 0x0800 gives 0x08.
        // Factors that are enabled but do not occur stay clear, so 0xFE00 gives 0xF0 on the way
        // up.
        std::uint16_t wr1;
        std::uint8_t code;
        std::uint16_t rr3;
    };
    // A trapezoid from 0 to 50,000 across COMP+ = 20,000, and back down across it.
    for (const Case c : {Case{0xFE00, 0x20, 0xF0}, Case{0x8000, 0x20, 0x80}, Case{0x6000, 0x20, 0x60},
                         Case{0x1000, 0x20, 0x10}, Case{0x0800, 0x21, 0x08}, Case{0x0000, 0x20, 0x00}}) {
        ChipPorts chip;
        chip.data32(1, 0x0B, 20000);
        chip.data32(1, 0x0C, -5);
        chip.speeds(1, 1, 200, 16);
        chip.data32(1, 0x06, 50000);
        // The drive back has to start above COMP+, so the axis first goes to 50,000 with no factor
        // enabled.
        if (c.code == 0x21) {
            chip.command(1, 0x20);
            chip.clock.advance(seconds(1));
            EXPECT_NE(chip.axis_rr(kAxisX, 3), 0xFFFF);  // read and clear before arming
        }
        // Enabling comes after the preparing drive, so the factors latched belong to the drive
        // started next. That one reuses the 50,000 pulses still in the register.
        chip.axis_wr(kAxisX, 1, c.wr1);
        chip.command(1, c.code);
        chip.clock.advance(seconds(1));
        EXPECT_EQ(chip.axis_rr(kAxisX, 3), c.rr3) << std::hex << c.wr1;
        // The read above cleared every factor, not just the one expected.
        EXPECT_EQ(chip.axis_rr(kAxisX, 3), 0);
    }
}

}  // namespace
}  // namespace tavro::hw::test
