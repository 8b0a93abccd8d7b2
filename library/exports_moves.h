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
    LONG count;
    BYTE direction;
};

constexpr PulseCount split_pulses(LONG p) {
    if (p >= 0) return {p, DIR_POSITIVE};
    if (p == std::numeric_limits<LONG>::min()) return {std::numeric_limits<LONG>::max(), DIR_NEGATIVE};
    return {-p, DIR_NEGATIVE};
}

constexpr WORD trapezoid_mode(DWORD a, DWORD d) { return a == d ? 0 : kSeparateDecelerationMode; }

// The direction byte and the real direction word of a fixed-pulse start.
// `unchecked`: the axis has passed the several-axis check; its direction then
// travels in the real direction word and the direction byte says so.
struct StartDirection {
    BYTE direction;
    BYTE realDirection;
};

constexpr StartDirection start_direction(BYTE direction, bool unchecked) {
    if (unchecked) return {DIR_UNCHECKED, direction};
    return {direction, 0};
}

inline MotionRequest const_move_record(WORD axis, WORD v, LONG p, bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    const StartDirection d = start_direction(pulses.direction, unchecked);
    return korvx::record(korvx::const_move::Request{.Axis = axis,
                                                    .DriveSpeed = v,
                                                    .ProfileMode = kConstantSpeedMode,
                                                    .Pulses = pulses.count,
                                                    .Direction = d.direction,
                                                    .RealDirection = d.realDirection});
}

inline MotionRequest t_move_record(WORD axis, const SpeedProfile& profile, WORD mode, LONG p, SHORT ao,
                                   bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    const StartDirection d = start_direction(pulses.direction, unchecked);
    return korvx::record(korvx::t_move::Request{.Axis = axis,
                                                .StartSpeed = profile.svRegister,
                                                .DriveSpeed = profile.vRegister,
                                                .Acceleration = profile.aRegister,
                                                .Deceleration = profile.dRegister,
                                                .ProfileMode = mode,
                                                .Pulses = pulses.count,
                                                .Direction = d.direction,
                                                .AccelOffset = ao,
                                                .RealDirection = d.realDirection});
}

inline MotionRequest s_move_record(WORD axis, const SpeedProfile& profile, LONG p, SHORT ao, bool unchecked) {
    const PulseCount pulses = split_pulses(p);
    const StartDirection d = start_direction(pulses.direction, unchecked);
    return korvx::record(korvx::s_move::Request{.Axis = axis,
                                                .StartSpeed = profile.svRegister,
                                                .DriveSpeed = profile.vRegister,
                                                .Jerk = profile.kRegister,
                                                .Reserved = 0,
                                                .ProfileMode = kSCurveMode,
                                                .Pulses = pulses.count,
                                                .Direction = d.direction,
                                                .AccelOffset = ao,
                                                .RealDirection = d.realDirection});
}

// The several-axis check: each axis's direction byte, X then Y, and two
// bytes for axes this module does not have.
using AxisDirections = std::array<BYTE, 4>;
inline constexpr AxisDirections kNoDirections = {DIR_NONE, DIR_NONE, DIR_NONE, DIR_NONE};
inline constexpr AxisDirections kInterpolating = {DIR_INTERP, DIR_INTERP, DIR_NONE, DIR_NONE};

inline ResultCode send_axes_move_check(BYTE slot, WORD mask, const AxisDirections& directions) {
    MotionRequest r = korvx::record(korvx::axes_check::Request{.Axes = mask,
                                                               .XDirection = directions[0],
                                                               .YDirection = directions[1],
                                                               .ZDirection = directions[2],
                                                               .UDirection = directions[3]});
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
