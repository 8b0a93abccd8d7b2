// Manual deceleration point of a two-axis circular interpolation that starts
// at SV, accelerates with A to V and must be back at SV when the arc ends.
#pragma once

#include <cstdint>

namespace tavro::lib {

// The physical values of one arc move, as the caller of the arc export gave
// them: speeds in PPS, acceleration in PPS/Sec, centre and end point in pulses
// relative to the start point.
struct ArcProfile {
    std::uint16_t direction = 0;  // 0x32 clockwise, 0x33 counter-clockwise
    std::uint32_t sv = 0;
    std::uint32_t v = 0;
    std::uint32_t a = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    std::int32_t ex = 0;
    std::int32_t ey = 0;
    std::int16_t ao = 0;
};

// The deceleration point in pulses along the arc, counted from its start; 0
// when none can be computed (no deceleration distance, no arc length, or a
// point beyond the 32-bit range the chip takes).
std::int32_t arc_decel_point(const ArcProfile& arc);

}  // namespace tavro::lib
