// The call table of an interpolation start: which call, which arguments.
#include <gtest/gtest.h>

#include "utilities/motion/interpolation_call.h"

namespace {

// The first four fields go into the parameters and the rest are the expected result. third and
// fourth are named by position because their content follows the call: a T line takes A with A or
// D, an S line K with K or L, and an arc A with 0.
struct Row {
    int mode, profile, asym, direction;
    InterpCall call;
    DWORD sv, third, fourth;
    WORD dir;
};

// SV 100, V 2000, A 300, D 400, K 500, L 600.
constexpr Row kRows[] = {
    {0, 0, 0, 0, InterpCall::TLine, 2000, 300, 300, 0}, {0, 0, 1, 0, InterpCall::TLine, 2000, 300, 300, 0},
    {0, 1, 0, 0, InterpCall::TLine, 100, 300, 300, 0},  {0, 1, 1, 0, InterpCall::TLine, 100, 300, 400, 0},
    {0, 2, 0, 0, InterpCall::SLine, 100, 500, 500, 0},  {0, 2, 1, 0, InterpCall::SLine, 100, 500, 600, 0},
    {2, 0, 0, 0, InterpCall::TArc, 2000, 300, 0, 50},   {2, 0, 1, 1, InterpCall::TArc, 2000, 300, 0, 51},
    {2, 1, 0, 1, InterpCall::TArc, 100, 300, 0, 51},    {2, 1, 1, 0, InterpCall::TArc, 100, 300, 0, 50},
};

TEST(InterpolationCallTable, EachModeProfileAndSymmetryPicksItsCallAndArguments) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(testing::Message() << r.mode << "/" << r.profile << "/" << r.asym);
        InterpParams p;
        p.interpMode = r.mode;
        p.speedProfile = r.profile;
        p.accDecMode = r.asym;
        p.arcDirection = r.direction;
        p.startVelocity = 100;
        p.driveVelocity = 2000;
        p.acceleration = 300;
        p.deceleration = 400;
        p.jerk = 500;
        p.decelerationRate = 600;
        p.secondAxis = 2;
        // Four different values with mixed signs make a swap of axes, a swap of finish and centre
        // points, or a lost sign show up in the comparisons below.
        p.finishPoints[0] = -7;
        p.finishPoints[1] = 9;
        p.centerPoints[0] = 11;
        p.centerPoints[1] = -13;
        p.offsetPulse = 1234;
        const auto c = interpolation_call(p, 1);
        // An ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->call, r.call);
        EXPECT_EQ(c->mainAxis, 1);
        EXPECT_EQ(c->secondAxis, 2);
        // A constant-speed move passes V as its start speed too: row 0/0/0 expects 2000 here
        // although startVelocity is 100.
        EXPECT_EQ(c->sv, r.sv);
        EXPECT_EQ(c->v, 2000u);
        EXPECT_EQ(c->third, r.third);
        EXPECT_EQ(c->fourth, r.fourth);
        EXPECT_EQ(c->direction, r.dir);
        EXPECT_EQ(c->ex, -7);
        EXPECT_EQ(c->ey, 9);
        // A line must send 0 for the centre even though the parameters hold 11 and -13.
        EXPECT_EQ(c->cx, r.call == InterpCall::TArc ? 11 : 0);
        EXPECT_EQ(c->cy, r.call == InterpCall::TArc ? -13 : 0);
    }
}

TEST(InterpolationCallTable, TheThreeAxisLineHasNoCall) {
    InterpParams p;
    p.interpMode = 1;
    // Mode 1 is answered with an empty optional, so a caller has to test the result before it
    // reads any argument.
    EXPECT_FALSE(interpolation_call(p, 1).has_value());
}

}  // namespace
