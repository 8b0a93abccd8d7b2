// Arc paths against the step count T that the motion library computes for
// the deceleration point: octant by octant, with its rules for ties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/hw/mcx31x_path.h"

namespace tavro::hw::mcx31x {
namespace {

// The library's octant numbering and arc length, written out as it states them.
int library_octant(std::int64_t x, std::int64_t y, bool even) {
    const std::int64_t ax = std::abs(x), ay = std::abs(y);
    const int base = x >= 0 ? (y >= 0 ? 0 : 6) : (y >= 0 ? 2 : 4);
    if (ax == ay) return even ? base : base + 1;
    if (base == 0 || base == 4) return ax > ay ? base : base + 1;
    return ax < ay ? base : base + 1;
}

std::int64_t library_t(std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool ccw) {
    const std::int64_t sx = -cx, sy = -cy, fx = ex - cx, fy = ey - cy;
    const double r = std::sqrt(double(cx) * double(cx) + double(cy) * double(cy));
    const auto q = static_cast<std::int64_t>(r / std::sqrt(2.0));
    const int os = library_octant(sx, sy, !ccw), oe = library_octant(fx, fy, ccw);
    auto s_of = [&](int o) -> std::int64_t {
        switch (o % 4) {
        case 0: return ccw ? q - std::abs(sy) : std::abs(sy);
        case 1: return ccw ? std::abs(sx) : q - std::abs(sx);
        case 2: return ccw ? q - std::abs(sx) : std::abs(sx);
        default: return ccw ? std::abs(sy) : q - std::abs(sy);
        }
    };
    auto e_of = [&](int o) -> std::int64_t {
        switch (o % 4) {
        case 0: return ccw ? std::abs(fy) : q - std::abs(fy);
        case 1: return ccw ? q - std::abs(fx) : std::abs(fx);
        case 2: return ccw ? std::abs(fx) : q - std::abs(fx);
        default: return ccw ? q - std::abs(fy) : std::abs(fy);
        }
    };
    const int a = ccw ? os : oe, b = ccw ? oe : os;
    const int n = b > a ? b - a - 1 : b < a ? b - a + 7 : -1;
    if (ex == 0 && ey == 0) return 8 * q;
    return n * q + s_of(os) + e_of(oe);
}

TEST(Mcx31xPath, ArcStepCountIsTheLibrarysT) {
    std::mt19937 rng(77);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto cx = static_cast<std::int64_t>(rng() % 20001) - 10000;
        const auto cy = static_cast<std::int64_t>(rng() % 20001) - 10000;
        if (cx == 0 && cy == 0) continue;
        const double r = std::hypot(double(cx), double(cy));
        // End points on the circle, now and then exactly on a diagonal or an axis.
        const double a = (rng() % 3600) * M_PI / 1800;
        std::int64_t fx = std::llround(r * std::cos(a)), fy = std::llround(r * std::sin(a));
        if (i % 7 == 0) fy = (fy < 0 ? -1 : 1) * std::abs(fx);
        if (i % 11 == 0) fy = 0;
        const bool ccw = rng() % 2;
        const std::int64_t ex = fx + cx, ey = fy + cy;
        const Path p = Path::arc(cx, cy, ex, ey, ccw);
        const std::int64_t t = library_t(cx, cy, ex, ey, ccw);
        if (t <= 0) continue;  // an end behind the start in one octant: the library has no length
        ASSERT_EQ(p.total(), t) << cx << "," << cy << " -> " << ex << "," << ey << (ccw ? " ccw" : " cw");
        ++compared;
    }
    EXPECT_GT(compared, 2500);
}

// Inside an octant an axis moves one pulse per step at the most; where the
// library's q steps of an octant end short of the 45 degree point, the next
// octant's first step catches up by up to three.
TEST(Mcx31xPath, StepsMoveEachAxisByAtMostThreePulsesAndEndWhereTheyBegan) {
    for (const bool ccw : {true, false}) {
        const Path p = Path::arc(-3700, 1234, 0, 0, ccw);
        Point last = p.at(0);
        for (std::int64_t k = 1; k <= p.total(); ++k) {
            const Point now = p.at(k);
            ASSERT_LE(std::abs(now.x - last.x), 3) << k;
            ASSERT_LE(std::abs(now.y - last.y), 3) << k;
            ASSERT_GE(std::abs(now.x - last.x) + std::abs(now.y - last.y), 1) << k;
            last = now;
        }
        EXPECT_EQ(last.x, 0);
        EXPECT_EQ(last.y, 0);
    }
}

}  // namespace
}  // namespace tavro::hw::mcx31x
