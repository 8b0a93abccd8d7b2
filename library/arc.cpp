// The arc is measured in octant lengths q = r / sqrt(2): an octant is the
// eighth of the circle between an axis and a diagonal, and within it one
// coordinate of the point runs from 0 to about q. The length along the arc is
// whole octants plus the part of the start and end octants, as the chip counts
// its interpolation pulses. All arithmetic is exact integer arithmetic in 128
// bits: squares of 32-bit speeds and centres, and their products with the
// acceleration, do not fit 64 bits.
#include "arc.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "korvx_ioctl.h"

namespace tavro::lib {
namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// floor(sqrt(x)): a floating-point estimate corrected to the exact root.
u128 isqrt(u128 x) {
    u128 root = static_cast<u128>(std::sqrt(static_cast<long double>(x)));
    while (root > 0 && root * root > x) --root;
    while ((root + 1) * (root + 1) <= x) ++root;
    return root;
}

struct Point {
    std::int64_t x;
    std::int64_t y;
};

// Octants 0 to 7 counter-clockwise from +X; within each quadrant the even
// octant is the half next to the axis that the quadrant starts at.
int octant(Point p, bool tie_takes_even) {
    const std::int64_t ax = std::llabs(p.x);
    const std::int64_t ay = std::llabs(p.y);
    const int quadrant = p.y >= 0 ? (p.x >= 0 ? 0 : 1) : (p.x < 0 ? 2 : 3);
    if (ax == ay) return 2 * quadrant + (tie_takes_even ? 0 : 1);
    const bool near_x_axis = ax > ay;
    const bool even = (quadrant % 2 == 0) ? near_x_axis : !near_x_axis;
    return 2 * quadrant + (even ? 0 : 1);
}

// Per octant (modulo 4): which coordinate moves along the octant, and whether
// the counter-clockwise remainder of the octant is q minus that coordinate
// (true) or the coordinate itself (false).
struct OctantMeasure {
    bool uses_y;
    bool ccw_remainder_is_q_minus;
};
constexpr OctantMeasure kOctantMeasure[4] = {
    {true, true},    // 0, 4
    {false, false},  // 1, 5
    {false, true},   // 2, 6
    {true, false},   // 3, 7
};

// Part of the octant still ahead of the point when travelling counter-clockwise.
std::int64_t ccw_remainder(int oct, Point p, std::int64_t q) {
    const OctantMeasure& m = kOctantMeasure[oct % 4];
    const std::int64_t c = std::llabs(m.uses_y ? p.y : p.x);
    return m.ccw_remainder_is_q_minus ? q - c : c;
}

// Length of the arc in pulses; may come out zero or negative for an end point
// far off the circle.
std::int64_t arc_length(const ArcProfile& arc, std::int64_t q) {
    if (arc.ex == 0 && arc.ey == 0) return 8 * q;  // full circle

    const bool ccw = arc.direction == ARC_CCW;
    const Point start{-static_cast<std::int64_t>(arc.cx), -static_cast<std::int64_t>(arc.cy)};
    const Point end{static_cast<std::int64_t>(arc.ex) - arc.cx, static_cast<std::int64_t>(arc.ey) - arc.cy};
    const int os = octant(start, !ccw);
    const int oe = octant(end, ccw);

    const std::int64_t s = ccw ? ccw_remainder(os, start, q) : q - ccw_remainder(os, start, q);
    const std::int64_t e = ccw ? q - ccw_remainder(oe, end, q) : ccw_remainder(oe, end, q);

    const int steps = ccw ? oe - os : os - oe;  // octant boundaries crossed, modulo 8
    if (steps != 0) return ((steps + 8) % 8 - 1) * q + s + e;
    // Start and end in one octant: a short arc when the end lies ahead of the
    // start, else nearly the whole circle round to it.
    const std::int64_t short_arc = s + e - q;
    return short_arc >= 0 ? short_arc : short_arc + 8 * q;
}

}  // namespace

std::int32_t arc_decel_point(const ArcProfile& arc) {
    if (arc.a == 0) return 0;
    const i128 cx = arc.cx, cy = arc.cy;
    const auto q = static_cast<std::int64_t>(isqrt(static_cast<u128>(cx * cx + cy * cy) / 2));

    const i128 t = arc_length(arc, q);
    if (t <= 0) return 0;

    const i128 sv2 = static_cast<i128>(arc.sv) * arc.sv;
    const i128 two_a = 2 * static_cast<i128>(arc.a);
    i128 dec = (static_cast<i128>(arc.v) * arc.v - sv2) / two_a;
    if (t <= 4 * dec) {
        // Too short to reach V: the peak speed where the acceleration from SV
        // and the deceleration back to it meet.
        const i128 vp = static_cast<i128>(isqrt(static_cast<u128>(sv2 + t * arc.a / 2)));
        dec = (vp * vp - sv2) / two_a;
    }
    if (dec == 0) return 0;

    const i128 point = t - arc.ao - dec;
    if (point < std::numeric_limits<std::int32_t>::min() || point > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(point);
}

}  // namespace tavro::lib
