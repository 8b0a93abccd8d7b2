#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "arc.h"
#include "korvx_ioctl.h"

namespace {

using tavro::lib::arc_decel_point;
using tavro::lib::ArcProfile;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

ArcProfile arc(std::uint16_t direction, std::int32_t cx, std::int32_t cy, std::int32_t ex, std::int32_t ey,
               std::uint32_t v = 1000) {
    return ArcProfile{.direction = direction, .sv = 100, .v = v, .a = 10000,
                      .cx = cx, .cy = cy, .ex = ex, .ey = ey, .ao = 0};
}

struct ArcCase {
    const char* what;
    ArcProfile arc;
    std::int32_t point;
};

// The known values: dec = 49 at V = 1000; at V = 10000 the quarter circle is
// too short to reach V and decelerates from its peak speed 2660 (dec 353).
const ArcCase kKnown[] = {
    {"full circle", arc(ARC_CCW, 1000, 0, 0, 0), 5607},
    {"ccw quarter", arc(ARC_CCW, -1000, 0, -1000, 1000), 1365},
    {"ccw quarter, peak below V", arc(ARC_CCW, -1000, 0, -1000, 1000, 10000), 1061},
    {"cw quarter", arc(ARC_CW, -1000, 0, -1000, -1000), 1365},
    // Half circles cross four octant boundaries either way round.
    {"ccw half", arc(ARC_CCW, -1000, 0, -2000, 0), 4 * 707 - 49},
    {"cw half", arc(ARC_CW, -1000, 0, -2000, 0), 4 * 707 - 49},
    // Start and end on diagonals: a point on a diagonal belongs to the octant
    // the arc runs through (two octants, T = 2q = 2000).
    {"ccw from diagonal to diagonal", arc(ARC_CCW, -1000, -1000, -2000, 0), 2000 - 49},
    {"cw from diagonal to diagonal", arc(ARC_CW, -1000, -1000, 0, -2000), 2000 - 49},
    // A short arc inside the start octant: 300 pulses.
    {"short arc in one octant", arc(ARC_CCW, -10000, 0, -5, 300), 300 - 49},
};

TEST(ArcDecelPoint, KnownArcs) {
    for (const auto& c : kKnown) EXPECT_EQ(arc_decel_point(c.arc), c.point) << c.what;
}

TEST(ArcDecelPoint, OffsetMovesThePointBack) {
    ArcProfile a = arc(ARC_CCW, -1000, 0, -1000, 1000);
    a.ao = 15;
    EXPECT_EQ(arc_decel_point(a), 1365 - 15);
    a.ao = -15;
    EXPECT_EQ(arc_decel_point(a), 1365 + 15);
}

// Start and end in one octant: a short arc when the end lies ahead of the
// start, nearly a full circle when it lies just behind.
TEST(ArcDecelPoint, StartAndEndInOneOctant) {
    // Start (600, 800) and end (590, 807) relative to the centre, both in
    // octant 1, the end 10 pulses counter-clockwise of the start.
    // Counter-clockwise: T = 10, peak speed 244, dec = 2.
    EXPECT_EQ(arc_decel_point(arc(ARC_CCW, -600, -800, -10, 7)), 8);
    // Clockwise the arc goes round: T = 8 * 707 - 10.
    EXPECT_EQ(arc_decel_point(arc(ARC_CW, -600, -800, -10, 7)), 5646 - 49);
    // The same, mirrored into octant 6 (start (600, -800)).
    EXPECT_EQ(arc_decel_point(arc(ARC_CW, -600, 800, -10, -7)), 8);
    EXPECT_EQ(arc_decel_point(arc(ARC_CCW, -600, 800, -10, -7)), 5646 - 49);
}

TEST(ArcDecelPoint, NoDecelerationDistanceGivesZero) {
    // V just above SV: (V^2 - SV^2) / 2A = 0.
    ArcProfile a = arc(ARC_CCW, -1000, 0, -1000, 1000);
    a.v = 101;
    EXPECT_EQ(arc_decel_point(a), 0);
    a.a = 0;
    a.v = 1000;
    EXPECT_EQ(arc_decel_point(a), 0);
}

TEST(ArcDecelPoint, ExtremeCentresAndSpeeds) {
    // Radius^2 near 2^63: the full circle's length is beyond the 32-bit
    // range of the point.
    EXPECT_EQ(arc_decel_point(arc(ARC_CCW, kMax, kMax, 0, 0)), 0);
    EXPECT_EQ(arc_decel_point(arc(ARC_CW, kMin, kMin, 0, 0)), 0);
    // T = 2^31 itself does not fit, the point T - dec does.
    EXPECT_EQ(arc_decel_point(arc(ARC_CCW, 379625063, 0, 0, 0)), 2147483599);
    // V^2 near 2^64 (no room in signed 64 bits) and A at its largest: the
    // circle of q = 707 is too short to reach V, the peak speed is 3485135.
    ArcProfile fast = arc(ARC_CCW, 1000, 0, 0, 0);
    fast.sv = 0;
    fast.v = std::numeric_limits<std::uint32_t>::max();
    fast.a = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(arc_decel_point(fast), 5656 - 1413);
}

TEST(ArcDecelPoint, ProductsBeyond64Bits) {
    // 2A * SV^2 = 9e21 and T * A^2 far beyond 64 bits.
    ArcProfile a = arc(ARC_CCW, -1000000, 0, -1000000, 1000000, 4000000);
    a.sv = 3000000;
    a.a = 500000000;
    // dec = (16e12 - 9e12) / 1e9 = 7000; T = 2 * 707106 > 4 dec.
    EXPECT_EQ(arc_decel_point(a), 1414212 - 7000);
    a.v = 3100000;  // dec = (9.61e12 - 9e12) / 1e9 = 610
    EXPECT_EQ(arc_decel_point(a), 1414212 - 610);
}

}  // namespace
