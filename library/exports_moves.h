// Words of the fixed-pulse starts, shared by the single-axis moves and the
// per-axis starts of the several-axis sequence.
#pragma once

#include <array>
#include <limits>

#include "exports_request.h"

namespace tavro::lib {

inline constexpr WORD kConstantSpeedMode = 0x1000;
inline constexpr WORD kSeparateDecelerationMode = 2;
inline constexpr WORD kSCurveMode = 4;

// The count travels as its magnitude with the sign as a direction byte.
// The magnitude of INT32_MIN does not fit the count word: it is held at
// INT32_MAX, one pulse short.
struct PulseCount {
    std::uint32_t count;
    BYTE direction;
};

constexpr PulseCount split_pulses(LONG p) {
    if (p >= 0) return {static_cast<std::uint32_t>(p), DIR_POSITIVE};
    if (p == std::numeric_limits<LONG>::min()) return {static_cast<std::uint32_t>(std::numeric_limits<LONG>::max()), DIR_NEGATIVE};
    return {static_cast<std::uint32_t>(-p), DIR_NEGATIVE};
}

constexpr WORD trapezoid_mode(DWORD a, DWORD d) { return a == d ? 0 : kSeparateDecelerationMode; }

// `unchecked`: the axis has passed the several-axis check; its direction
// then travels in the alternative word and the direction word says so.
inline void put_direction(MotionRequest& r, unsigned direction_word, unsigned alternative_word, BYTE direction,
                          bool unchecked) {
    r.w[direction_word] = unchecked ? DIR_UNCHECKED : direction;
    if (unchecked) r.w[alternative_word] = direction;
}

inline MotionRequest const_move_record(WORD axis, WORD v, LONG p, bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    MotionRequest r = axis_request(axis);
    r.w[2] = v;
    r.w[3] = kConstantSpeedMode;
    r.w[4] = pulses.count;
    put_direction(r, 5, 6, pulses.direction, unchecked);
    return r;
}

inline MotionRequest t_move_record(WORD axis, const SpeedProfile& profile, WORD mode, LONG p, SHORT ao,
                                   bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    MotionRequest r = axis_request(axis);
    r.w[2] = profile.svRegister;
    r.w[3] = profile.vRegister;
    r.w[4] = profile.aRegister;
    r.w[5] = profile.dRegister;
    r.w[6] = mode;
    r.w[7] = pulses.count;
    put_direction(r, 8, 10, pulses.direction, unchecked);
    r.w[9] = word(ao);
    return r;
}

inline MotionRequest s_move_record(WORD axis, const SpeedProfile& profile, LONG p, SHORT ao, bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    MotionRequest r = axis_request(axis);
    r.w[2] = profile.svRegister;
    r.w[3] = profile.vRegister;
    r.w[4] = profile.kRegister;
    r.w[5] = 0;
    r.w[6] = kSCurveMode;
    r.w[7] = pulses.count;
    put_direction(r, 8, 10, pulses.direction, unchecked);
    r.w[9] = word(ao);
    return r;
}

// The several-axis check: each axis's direction byte, X then Y, and two
// bytes for axes this module does not have.
using AxisDirections = std::array<BYTE, 4>;
inline constexpr AxisDirections kNoDirections = {DIR_NONE, DIR_NONE, DIR_NONE, DIR_NONE};
inline constexpr AxisDirections kInterpolating = {DIR_INTERP, DIR_INTERP, DIR_NONE, DIR_NONE};

inline ResultCode send_axes_move_check(BYTE slot, WORD mask, const AxisDirections& directions) {
    MotionRequest r = axis_request(mask);
    for (unsigned i = 0; i < directions.size(); ++i) r.w[2 + i] = directions[i];
    return send_mapped(slot, KORVX_REQ_AXES_MOVE_CHECK, r, ERROR_AXES_MOVE_CHECK);
}

inline SpeedProfile trapezoid(DWORD sv, DWORD v, DWORD a, DWORD d) {
    SpeedProfile p{};
    p.kind = PROFILE_TRAPEZOID;
    p.sv = sv;
    p.v = v;
    p.a = a;
    p.d = d;
    return p;
}

inline SpeedProfile s_curve(DWORD sv, DWORD v, DWORD k) {
    SpeedProfile p{};
    p.kind = PROFILE_S_CURVE;
    p.sv = sv;
    p.v = v;
    p.k = k;
    return p;
}

}  // namespace tavro::lib
