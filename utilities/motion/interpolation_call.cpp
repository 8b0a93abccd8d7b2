#include "utilities/motion/interpolation_call.h"

#include "utilities/motion/motion_api.h"

namespace {

constexpr WORD kArcCw = 50, kArcCcw = 51;

DWORD u(std::int32_t value) { return static_cast<DWORD>(value); }

}  // namespace

// A constant-speed move is a T-curve move that starts at its drive speed.
std::optional<InterpolationCall> interpolation_call(const InterpParams& p, WORD mainAxis) {
    if (p.interpMode != 0 && p.interpMode != 2) return std::nullopt;
    InterpolationCall c{};
    c.mainAxis = mainAxis;
    c.secondAxis = static_cast<WORD>(p.secondAxis);
    c.sv = p.speedProfile == 0 ? u(p.driveVelocity) : u(p.startVelocity);
    c.v = u(p.driveVelocity);
    c.ex = p.finishPoints[0];
    c.ey = p.finishPoints[1];
    if (p.interpMode == 2) {
        c.call = InterpCall::TArc;
        c.third = u(p.acceleration);
        c.direction = p.arcDirection == 1 ? kArcCcw : kArcCw;
        c.cx = p.centerPoints[0];
        c.cy = p.centerPoints[1];
        return c;
    }
    const bool asym = p.accDecMode == 1;
    if (p.speedProfile == 2) {
        c.call = InterpCall::SLine;
        c.third = u(p.jerk);
        c.fourth = asym ? u(p.decelerationRate) : u(p.jerk);
        return c;
    }
    c.call = InterpCall::TLine;
    c.third = u(p.acceleration);
    c.fourth = p.speedProfile == 1 && asym ? u(p.deceleration) : u(p.acceleration);
    return c;
}

ResultCode make_interpolation_call(const MotionApi& api, BYTE slot, const InterpolationCall& c) {
    switch (c.call) {
        case InterpCall::TLine:
            return api.tavro_t_line2_move(slot, c.mainAxis, c.secondAxis, c.sv, c.v, c.third, c.fourth, c.ex, c.ey, 0, 0);
        case InterpCall::SLine:
            return api.tavro_s_line2_move(slot, c.mainAxis, c.secondAxis, c.sv, c.v, c.third, c.fourth, c.ex, c.ey, 0, 0);
        case InterpCall::TArc:
            return api.tavro_t_arc2_move(slot, c.mainAxis, c.secondAxis, c.sv, c.v, c.third, c.direction, c.cx, c.cy,
                                         c.ex, c.ey, 0, 0);
    }
    return 0;
}

const char* interpolation_call_label(InterpCall call) {
    switch (call) {
        case InterpCall::TLine: return "tavro_t_line2_move()";
        case InterpCall::SLine: return "tavro_s_line2_move()";
        case InterpCall::TArc: return "tavro_t_arc2_move()";
    }
    return "";
}
