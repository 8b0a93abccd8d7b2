/*
 * Maps a step index to a position relative to the start of the drive. The factories fix the total,
 * the run ends and the length once; at() then computes a step directly, without walking those
 * before it. An arc is cut into runs, one per octant visit, in which one coordinate moves by one
 * per step and the other follows from the circle equation.
 */
#include "platform/hw/mcx31x_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavro::hw::mcx31x {
namespace {

struct OctantShape {
    bool major_is_x;  // the axis that steps every step in this octant
    int sign_x, sign_y;
};

// Octants counter-clockwise from +X. In octant 0 the circle runs nearly
// vertically, so Y is the axis that steps every step.
constexpr OctantShape kOctants[8] = {
    {false, +1, +1}, {true, +1, +1}, {true, -1, +1}, {false, -1, +1},
    {false, -1, -1}, {true, -1, -1}, {true, +1, -1}, {false, +1, -1},
};

// Travelling counter-clockwise the major |coordinate| grows in the even
// octants and shrinks in the odd ones; clockwise the other way round.
bool major_grows(unsigned octant, bool ccw) { return (octant % 2 == 0) == ccw; }

// This is the smaller of the two |coordinates| in its octant, so on the circle it stays between 0
// and r / sqrt(2).
std::int64_t major_of(unsigned octant, std::int64_t x, std::int64_t y) {
    return kOctants[octant].major_is_x ? std::abs(x) : std::abs(y);
}

}  // namespace

unsigned octant_of(std::int64_t x, std::int64_t y, bool even_on_tie) {
    const std::int64_t ax = std::abs(x), ay = std::abs(y);
    const unsigned quadrant = x >= 0 ? (y >= 0 ? 0 : 3) : (y >= 0 ? 1 : 2);
    const unsigned even = quadrant * 2;
    if (ax == ay) return even_on_tie ? even : even + 1;
    // In quadrants 0 and 2 the even octant is the one nearer the X axis; in 1 and 3 the one nearer Y.
    const bool near_x = ax > ay;
    // For example, (-3, 5) is in quadrant 1 and nearer Y, which gives octant 2.
    return (quadrant % 2 == 0) == near_x ? even : even + 1;
}

Path Path::single(unsigned axis, int direction, std::int64_t total) {
    Path p;
    p.kind_ = Kind::Single;
    p.single_axis_ = axis;
    p.direction_ = direction;
    p.total_ = total;
    p.add_run_end(total);
    p.length_ = static_cast<double>(total);
    return p;
}

Path Path::line(std::int64_t dx, std::int64_t dy) {
    Path p;
    p.kind_ = Kind::Line;
    p.dx_ = dx;
    p.dy_ = dy;
    p.total_ = std::max(std::abs(dx), std::abs(dy));
    p.add_run_end(p.total_);
    p.length_ = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    return p;
}

Path Path::arc(std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool ccw) {
    Path p;
    p.kind_ = Kind::Arc;
    p.cx_ = cx;
    p.cy_ = cy;
    p.r2_ = __int128{cx} * cx + __int128{cy} * cy;
    const std::int64_t sx = -cx, sy = -cy, fx = ex - cx, fy = ey - cy;
    const double r = std::sqrt(static_cast<double>(cx) * static_cast<double>(cx) + static_cast<double>(cy) * static_cast<double>(cy));
    const auto q = static_cast<std::int64_t>(r / std::sqrt(2.0));
    const bool full = ex == 0 && ey == 0;
    // On a 45-degree tie the start takes the octant ahead and the end the one behind, which avoids
    // an empty run. Counter-clockwise, a start at (5, 5) goes to octant 1, an end there to octant
    // 0.
    const unsigned os = octant_of(sx, sy, !ccw);
    const unsigned oe = octant_of(fx, fy, ccw);
    const std::int64_t ms = major_of(os, sx, sy), me = major_of(oe, fx, fy);

    std::int64_t k = 0;
    // The run is stored before add_run_end() raises run_count_, so both arrays share an index.
    // Clamping the length at 0 keeps the run ends ascending, as the search in at() needs.
    auto add_run = [&](unsigned o, std::int64_t from, std::int64_t to) {
        const bool grows = major_grows(o, ccw);
        const std::int64_t len = std::max<std::int64_t>(0, grows ? to - from : from - to);
        p.runs_[p.run_count_] = {o, k, from, grows ? 1 : -1, len};
        k += len;
        p.add_run_end(k);
    };
    // An end behind the start in the same octant means going round and visiting that octant twice.
    const bool ahead = major_grows(os, ccw) ? me >= ms : me <= ms;
    if (!full && os == oe && ahead) {
        add_run(os, ms, me);
    } else {
        // A full circle of radius 5 from (5, 0) has q = 3: eight runs of 3 steps and an empty
        // ninth, 24 steps in all.
        add_run(os, ms, major_grows(os, ccw) ? q : 0);
        unsigned o = os;
        for (;;) {
            o = ccw ? (o + 1) % 8 : (o + 7) % 8;
            const std::int64_t entry = major_grows(o, ccw) ? 0 : q;
            if (o == oe) {
                add_run(o, entry, me);
                break;
            }
            add_run(o, entry, q - entry);
        }
    }
    p.total_ = k;

    // The end is met in its major coordinate while the minor one comes from the circle, so the
    // sweep is measured to the point reached.
    const Point end = p.at(k);
    const double a0 = std::atan2(static_cast<double>(sy), static_cast<double>(sx));
    const double a1 = std::atan2(static_cast<double>(end.y - cy), static_cast<double>(end.x - cx));
    // A full circle ends exactly on its start, so a difference of 0 has to become 2 pi.
    double sweep = ccw ? a1 - a0 : a0 - a1;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    // Otherwise a path without steps would get the length of a full circle.
    if (k == 0) sweep = 0;
    p.length_ = r * sweep;
    return p;
}

Point Path::arc_point(unsigned octant, std::int64_t major) const {
    const auto& o = kOctants[octant];
    const __int128 rest = r2_ - __int128{major} * major;
    const auto minor = std::llround(std::sqrt(static_cast<long double>(rest > 0 ? rest : 0)));
    const std::int64_t px = o.sign_x * (o.major_is_x ? major : minor);
    const std::int64_t py = o.sign_y * (o.major_is_x ? minor : major);
    return {cx_ + px, cy_ + py};
}

Point Path::at(std::int64_t k) const {
    k = std::clamp<std::int64_t>(k, 0, total_);
    switch (kind_) {
    case Kind::Single:
        return single_axis_ == 0 ? Point{direction_ * k, 0} : Point{0, direction_ * k};
    case Kind::Line: {
        if (total_ == 0) return {};
        const std::int64_t mn = std::min(std::abs(dx_), std::abs(dy_));
        // Rounds k * mn / total_ to nearest, halves up. For dx = 5, dy = -2, step 2 gives (8 + 5)
        // / 10 = 1, the point (2, -1).
        const auto minor = static_cast<std::int64_t>((__int128{2} * k * mn + total_) / (2 * total_));
        const std::int64_t sx = dx_ < 0 ? -1 : 1, sy = dy_ < 0 ? -1 : 1;
        return std::abs(dx_) >= std::abs(dy_) ? Point{sx * k, sy * minor} : Point{sx * minor, sy * k};
    }
    case Kind::Arc: {
        if (run_count_ == 0) return {};
        const auto ends = run_ends();
        // A step equal to a run end belongs to the run it closes. The last end is total_ and k is
        // clamped to it, so the search always finds a run.
        const auto it = std::lower_bound(ends.begin(), ends.end(), k);
        const Run& run = runs_[static_cast<std::size_t>(it - ends.begin())];
        return arc_point(run.octant, run.m_begin + run.m_step * (k - run.k_begin));
    }
    }
    return {};
}

}  // namespace tavro::hw::mcx31x
