// Which interpolation call a start makes and with what arguments, from the
// card's interpolation record: the Interpolation Move dialog's call table.
#pragma once

#include <optional>

#include "tavro_api.h"
#include "utilities/motion/card_params.h"

struct MotionApi;

enum class InterpCall { TLine, SLine, TArc };

struct InterpolationCall {
    InterpCall call;
    WORD mainAxis, secondAxis;
    DWORD sv, v;
    DWORD third;   // A of T-curve calls, K of the S-curve line
    DWORD fourth;  // D of the T-curve line, the S-curve line's unused seventh argument
    WORD direction;  // arcs: 50 clockwise, 51 counter-clockwise
    LONG cx, cy, ex, ey;  // a line's pulse counts are ex, ey
    bool operator==(const InterpolationCall&) const = default;
};

// Nothing for a mode that has no call (the three-axis line).
std::optional<InterpolationCall> interpolation_call(const InterpParams& p, WORD mainAxis);
// Makes the call; the offset pulse and the block flag always go as 0.
ResultCode make_interpolation_call(const MotionApi& api, BYTE slot, const InterpolationCall& c);
const char* interpolation_call_label(InterpCall call);
