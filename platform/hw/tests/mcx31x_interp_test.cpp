// Two-axis linear, circular and continuous interpolation of the MCX31x model.
#include <cmath>

#include "platform/hw/tests/mcx31x_ports_test.h"

namespace tavro::hw::test {
namespace {

// Loads end points and centres for X and Y, starts a line or an arc with one command for both
// axes, and samples the two LP counters while the simulated clock moves. The samples are checked
// against the ideal line or circle, and their last entry against the end point and the expected
// duration. Speeds have to be set on X before the start, since X sets the pace for both. Other
// tests chain segments through the chip's buffer, stop the pair at a limit switch and try the
// largest centre coordinates.
struct Sample {
    double t;
    std::int32_t x, y;
};

class InterpTest : public ::testing::Test {
protected:
    ChipPorts chip;

    // X is the master: its SV, V and A govern the path; 100 at R = 16,000 is 50,000 steps/s.
    void speeds(std::uint16_t sv, std::uint16_t v, std::uint16_t a = 0, std::uint16_t wr3 = 0) {
        chip.axis_wr(kAxisX, 3, static_cast<std::uint16_t>(0x0100 | wr3));
        chip.speeds(1, sv, v, a);
    }
    // End points count from the start of their segment, not from LP zero: 1000,0 followed by
    // 0,1000 ends at 1000,1000.
    void end_point(std::int32_t x, std::int32_t y) {
        chip.data32(1, 0x06, x);
        chip.data32(2, 0x06, y);
    }
    void centre(std::int32_t x, std::int32_t y) {
        chip.data32(1, 0x08, x);
        chip.data32(2, 0x08, y);
    }
    // Polls until both axes stop, collecting the output points.
    std::vector<Sample> run(Nanos poll = microseconds(20)) {
        std::vector<Sample> out;
        const Nanos start = chip.clock.now();
        while (chip.rr(0) & 3) {
            out.push_back({static_cast<double>(chip.clock.now() - start) * 1e-9, chip.read32(1, 0x10),
                           chip.read32(2, 0x10)});
            chip.clock.advance(poll);
            // Gives up after 60 simulated seconds, so a drive that does not end fails its checks
            // instead of hanging the test.
            if (chip.clock.now() - start > seconds(60)) break;
        }
        // Taken after the stop, so back() is the resting point. Its time can be late by up to one
        // poll, which the tolerances on the duration have to cover.
        out.push_back({static_cast<double>(chip.clock.now() - start) * 1e-9, chip.read32(1, 0x10),
                       chip.read32(2, 0x10)});
        return out;
    }
};

struct LineCase {
    std::int32_t dx, dy;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.dx << "," << c.dy; }

class Lines : public InterpTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, EndExactlyAndStayWithinHalfAPulseOfTheLine) {
    const auto [dx, dy] = GetParam();
    speeds(100, 100);
    end_point(dx, dy);
    chip.command(0, 0x3B);
    chip.command(0, 0x30);
    const auto samples = run();
    const double len = std::hypot(dx, dy);
    // The cross product divided by the length is the distance from the line. For 1000,300 the
    // point 2,1 gives |600 - 1000| / 1044, about 0.38 pulses.
    for (const auto& s : samples)
        ASSERT_LE(std::abs(double(s.x) * dy - double(s.y) * dx) / len, 0.5 + 1e-9) << s.x << "," << s.y;
    EXPECT_EQ(samples.back().x, dx);
    EXPECT_EQ(samples.back().y, dy);
    EXPECT_EQ(chip.chip->mechanical_position(kAxisY), dy);
    // One step per pulse of the longer axis at the master's speed.
    const double steps = std::max(std::abs(dx), std::abs(dy));
    // For -500,2000 the Y axis is the longer one: 2000 steps at 50,000 per second take 40 ms.
    EXPECT_NEAR(samples.back().t, steps / 50000.0, 3e-5);
    // An axis without pulses of its own, such as X in the 0,-700 line, must report the same reason
    // as its partner.
    EXPECT_EQ(chip.chip->end_reason(kAxisX), EndReason::PulsesDone);
    EXPECT_EQ(chip.chip->end_reason(kAxisY), EndReason::PulsesDone);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lines,
                         ::testing::Values(LineCase{1000, 300}, LineCase{-500, 2000}, LineCase{0, -700},
                                           LineCase{1234, -1234}, LineCase{-3, -1}));

struct ArcCase {
    const char* name;
    std::uint8_t code;
    std::int32_t cx, cy, ex, ey;
    std::int64_t steps;  // the library's step count T for this arc
    // A full circle ends where it began, so only the first move of Y tells the two directions
    // apart.
    int first_y_sign;    // which way Y goes first
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class Arcs : public InterpTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(Arcs, StepCountEndPointAndRadialError) {
    const auto& c = GetParam();
    speeds(100, 100);
    end_point(c.ex, c.ey);
    centre(c.cx, c.cy);
    chip.command(0, 0x3B);
    chip.command(0, c.code);
    const auto samples = run(microseconds(10));
    const double r = std::hypot(c.cx, c.cy);
    bool first_seen = false;
    for (const auto& s : samples) {
        ASSERT_LE(std::abs(std::hypot(s.x - c.cx, s.y - c.cy) - r), 0.5 + 1e-9) << s.x << "," << s.y;
        // X can step before Y does, so samples with Y still at 0 say nothing about the direction.
        if (!first_seen && s.y != 0) {
            EXPECT_EQ(s.y > 0 ? 1 : -1, c.first_y_sign);
            first_seen = true;
        }
    }
    EXPECT_EQ(samples.back().x, c.ex);
    EXPECT_EQ(samples.back().y, c.ey);
    EXPECT_NEAR(samples.back().t, double(c.steps) / 50000.0, 1.5e-5);
}

// T counts steps by octants of q = floor(r / sqrt 2). With r = 1000, q is 707: a full circle takes
// 8 × 707 = 5656 steps and a quarter 1414. The centre 300,400 gives r = 500 and q = 353, so half a
// turn takes 1412. An end point of 0,0 means the whole circle.
INSTANTIATE_TEST_SUITE_P(Cases, Arcs,
                         ::testing::Values(ArcCase{"full_ccw", 0x33, 1000, 0, 0, 0, 5656, -1},
                                           ArcCase{"full_cw", 0x32, 1000, 0, 0, 0, 5656, 1},
                                           ArcCase{"quarter_ccw", 0x33, -1000, 0, -1000, 1000, 1414, 1},
                                           ArcCase{"quarter_cw", 0x32, -1000, 0, -1000, -1000, 1414, -1},
                                           ArcCase{"half_off_axis", 0x33, 300, 400, 600, 800, 1412, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterpTest, ArcWithManualDecelerationPointDeceleratesIntoTheLastStep) {
    // R = 8,000,000 (M = 1): SV 100 PPS, V 1000 PPS, A 10,000 PPS/s (register 80).
    chip.data32(3, 0x00, 8000000);
    speeds(100, 1000, 80, 0x0001);
    end_point(-1000, 1000);
    centre(-1000, 0);
    // The ramp from 1000 down to 100 PPS needs (1000² - 100²) / (2 × 10,000) = 49.5 steps, taken
    // as 49. The arc is a quarter of radius 1000, hence 1414.
    chip.data32(1, 0x07, 1365);  // T - dec = 1414 - 49
    chip.command(0, 0x3B);
    chip.command(0, 0x33);
    std::vector<DrivePhase> phases;
    while (chip.rr(0) & 1) {
        const auto p = chip.chip->phase(kAxisX);
        // Keeps changes of phase only. Each ramp lasts 90 ms, so polling at 500 µs cannot skip
        // one.
        if (phases.empty() || phases.back() != p) phases.push_back(p);
        chip.clock.advance(microseconds(500));
    }
    EXPECT_EQ(phases, (std::vector<DrivePhase>{DrivePhase::Accelerating, DrivePhase::Constant,
                                               DrivePhase::Decelerating}));
    EXPECT_EQ(chip.read32(1, 0x10), -1000);
    EXPECT_EQ(chip.read32(2, 0x10), 1000);
}

TEST_F(InterpTest, ContinuousInterpolationChainsSegmentsWithoutStopping) {
    chip.wr(5, 0x0100);  // constant vector speed
    speeds(100, 100);
    chip.command(0, 0x3C);
    end_point(1000, 0);
    chip.command(0, 0x30);
    EXPECT_EQ(chip.rr(0) & 0x0203, 0x0203);  // both drive, the buffer takes a segment
    end_point(0, 1000);
    centre(0, 0);
    chip.command(0, 0x30);
    EXPECT_EQ(chip.rr(0) & 0x0200, 0);  // buffer full
    // A third segment while the buffer is full is not taken.
    end_point(5000, 5000);
    chip.command(0, 0x30);
    chip.clock.advance(microseconds(30000));  // 1500 steps: half way along the second segment
    // The first segment ended at 20 ms and the waiting one moved up, which frees the buffer again
    // while both axes keep driving.
    EXPECT_EQ(chip.rr(0) & 0x0203, 0x0203);
    EXPECT_EQ(chip.read32(1, 0x10), 1000);
    EXPECT_EQ(chip.read32(2, 0x10), 500);
    // The 2000 steps end at 40 ms; the extra microsecond puts the clock just past the last one.
    // Had the third segment been taken, both axes would still drive.
    chip.clock.advance(microseconds(10001));
    EXPECT_EQ(chip.rr(0) & 0x0203, 0);
    EXPECT_EQ(chip.read32(1, 0x10), 1000);
    EXPECT_EQ(chip.read32(2, 0x10), 1000);
}

TEST_F(InterpTest, VectorSpeedKeepsThePathSpeedOnADiagonal) {
    chip.wr(5, 0x0100);
    speeds(100, 100);
    chip.command(0, 0x3C);
    end_point(3000, 3000);
    chip.command(0, 0x30);
    const auto samples = run();
    // The path is 3000 × sqrt 2, about 4243 pulses long, and takes 85 ms. Counting one step per
    // pulse of the longer axis it would take 60 ms.
    EXPECT_NEAR(samples.back().t, std::hypot(3000, 3000) / 50000.0, 3e-5);
}

TEST_F(InterpTest, LimitOfEitherAxisStopsTheInterpolation) {
    AxisMachine y;
    y.limit_positive = 400;
    ChipPorts limited{{AxisMachine{}, y}};
    limited.speeds(1, 100, 100);
    limited.data32(1, 0x06, 1000);
    limited.data32(2, 0x06, 1000);
    limited.command(0, 0x30);
    limited.clock.advance(seconds(1));
    EXPECT_EQ(limited.rr(0) & 3, 0);
    EXPECT_EQ(limited.read32(2, 0x10), 400);
    // X has no switch at 400; it stops there because the line is a 1:1 diagonal, and it takes over
    // the end reason of Y.
    EXPECT_EQ(limited.read32(1, 0x10), 400);
    EXPECT_EQ(limited.axis_rr(kAxisY, 1) & 0xFF00, 0x1000);
    EXPECT_EQ(limited.chip->end_reason(kAxisX), EndReason::LimitPositive);
}

}  // namespace
}  // namespace tavro::hw::test

namespace tavro::hw::test {
namespace {

TEST_F(InterpTest, ArcsWithTheLargestCentresStayOnTheirCircle) {
    constexpr std::int32_t c = 0x7FFFFFFF;
    // 8000 is 4,000,000 steps per second, so each 7 ms advance covers 28,000 steps of the arc.
    speeds(8000, 8000);
    end_point(0, 0);
    centre(c, -c);
    chip.command(0, 0x3B);
    chip.command(0, 0x32);
    for (int i = 0; i < 5; ++i) {
        chip.clock.advance(milliseconds(7));
        // Held as long double so that x - c and y + c are not computed in 32-bit integers, which
        // these centres could overflow.
        const long double x = chip.read32(1, 0x10), y = chip.read32(2, 0x10);
        const long double r = std::hypot(static_cast<long double>(c), static_cast<long double>(c));
        EXPECT_LE(std::abs(std::hypot(x - c, y + c) - r), 0.5L) << x << "," << y;
        // Shows that the arc has left its start, which lies on the circle and would pass the
        // radius check by itself.
        EXPECT_NE(x, 0);
    }
}

}  // namespace
}  // namespace tavro::hw::test
