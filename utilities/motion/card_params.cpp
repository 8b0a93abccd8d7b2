/*
 * Compares two records by clearing the excluded fields in copies of both and then using the
 * defaulted member-wise ==, so a field added to a record counts unless compared() clears it.
 */
#include "utilities/motion/card_params.h"

namespace {

// The fields a comparison leaves out, set alike in both copies.
AxisConfig compared(AxisConfig c) {
    c.filterMode = 0;
    c.intFactor = 0;
    c.applied = 0;
    return c;
}

MotionParams compared(MotionParams p) {
    p.moving = 0;
    // Two records with Vmax 0 and 8000 but otherwise alike thus compare equal.
    p.Kmax = p.Kmin = p.Amin = p.Amax = p.Vmin = p.Vmax = 0;
    return p;
}

InterpParams compared(InterpParams p) {
    p.moving = 0;
    return p;
}

}  // namespace

int SameAxisConfig(const AxisConfig& a, const AxisConfig& b) { return compared(a) == compared(b); }
int SameMotionParams(const MotionParams& a, const MotionParams& b) { return compared(a) == compared(b); }
int SameInterpParams(const InterpParams& a, const InterpParams& b) { return compared(a) == compared(b); }
