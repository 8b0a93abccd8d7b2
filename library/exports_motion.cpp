// Single-axis drives and searches, and the changes of a running drive. Speeds,
// accelerations and jerk become register values through the axis's range;
// pulse counts travel unconverted. The driver runs its own pre-checks.
#include "exports_moves.h"

using namespace tavro::lib;

namespace {

// Callers switch the ring on with 16, while the record carries the WR3 bit 0x40. tavro_set_vring
// translates between the two, so neither constant can stand in for the other.
constexpr WORD kVringOn = 16;
constexpr WORD kVringBit = 0x40;  // WR3 bit 6
constexpr WORD kAvoidTriangleOn = 8;
constexpr WORD kAvoidTriangleBit = 0x20;  // WR3 bit 5
// The modes a caller may pass. They travel to the driver as they are, and tavro_set_mpg treats 0
// apart from the others because it needs no speed.
constexpr WORD kMpgModes[] = {0, 16, 24};

bool is_mpg_mode(WORD mode) {
    for (WORD m : kMpgModes)
        if (m == mode) return true;
    return false;
}

// Common body of the home and index searches, which differ just in request code and device failure
// code. The axis check comes first because the speed conversion looks up that axis's range. A
// speed that does not convert gives the home search error for both searches.
ResultCode search_at_speed(BYTE slot, WORD axis, DWORD v, KorvxRequest request, ResultCode device_failure) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    WORD v_register = 0;
    if (!speed_to_register(slot, axis, v, v_register)) return ERROR_INVALID_HOME_SEARCH_SPEED;
    // The home and index searches share their record's layout.
    static_assert(korvx::home_search::DriveSpeed.index == korvx::z_phase_search::DriveSpeed.index);
    MotionRequest r = korvx::record(korvx::home_search::Request{.Axis = axis, .DriveSpeed = v_register});
    return send_mapped(slot, request, r, device_failure);
}

}  // namespace

extern "C" {

// The request has no pulse count whose sign could give the direction, as in the fixed-pulse moves,
// so the caller names it and any value but the two real directions is refused before conversion.
ResultCode tavro_velocity_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD a, BYTE direction) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    if (direction != DIR_NEGATIVE && direction != DIR_POSITIVE) return ERROR_INVALID_MOVE_DIRECTION;
    // Zeroed first, so the fields this kind of profile does not set, such as the deceleration and
    // the jerk, do not hold stray values when convert_profile gets it.
    SpeedProfile profile{};
    profile.kind = PROFILE_VELOCITY;
    profile.sv = sv;
    profile.v = v;
    profile.a = a;
    // Fills the register fields the record below is built from, so it must run before it. Its own
    // error code reaches the caller unchanged.
    if (const auto rc = convert_profile(slot, axis, profile)) return rc;
    MotionRequest r = korvx::record(korvx::conti_move::Request{.Axes = axis,
                                                               .StartSpeed = profile.svRegister,
                                                               .DriveSpeed = profile.vRegister,
                                                               .Acceleration = profile.aRegister,
                                                               .Direction = direction});
    // A failed device call returns the code given here; a refusal by the driver returns the code
    // mapped from its status word.
    return send_mapped(slot, KORVX_REQ_CONTI_MOVE_START, r, ERROR_CONTI_MOVE_START);
}

ResultCode tavro_const_move(BYTE slot, WORD axis, DWORD v, LONG p) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    WORD v_register = 0;
    if (!speed_to_register(slot, axis, v, v_register)) return ERROR_INVALID_DRIVING_SPEED;
    // The sign of p becomes the direction: -500 travels as count 500 with DIR_NEGATIVE, and 0
    // counts as positive. Passing false puts the direction in the direction byte, as this axis has
    // not been through the several-axis check.
    MotionRequest r = const_move_record(axis, v_register, p, false);
    return send_mapped(slot, KORVX_REQ_CONST_MOVE_START, r, ERROR_CONST_MOVE_START);
}

ResultCode tavro_t_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD a, DWORD d, LONG p, SHORT ao) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    SpeedProfile profile = trapezoid(sv, v, a, d);
    if (const auto rc = convert_profile(slot, axis, profile)) return rc;
    // The mode compares the caller's a and d, not their registers: 1000 and 1000 give mode 0, 1000
    // and 1001 give the separate deceleration mode even if both convert to the same register
    // value.
    MotionRequest r = t_move_record(axis, profile, trapezoid_mode(a, d), p, ao, false);
    return send_mapped(slot, KORVX_REQ_T_MOVE_START, r, ERROR_T_MOVE_START);
}

// The unnamed argument is ignored whatever its value; s_move_record sends 0 in the reserved word.
ResultCode tavro_s_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD k, DWORD /*unused*/, LONG p, SHORT ao) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    SpeedProfile profile = s_curve(sv, v, k);
    if (const auto rc = convert_profile(slot, axis, profile)) return rc;
    MotionRequest r = s_move_record(axis, profile, p, ao, false);
    return send_mapped(slot, KORVX_REQ_S_MOVE_START, r, ERROR_S_MOVE_START);
}

ResultCode tavro_near_home_search(BYTE slot, WORD axis, DWORD sv, DWORD a, DWORD d, DWORD v) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    // This export takes v last, but trapezoid wants it second. All four are DWORDs, so the
    // compiler would not notice a swap.
    SpeedProfile profile = trapezoid(sv, v, a, d);
    if (const auto rc = convert_profile(slot, axis, profile)) return rc;
    MotionRequest r = korvx::record(korvx::near_home_search::Request{.Axis = axis,
                                                                     .StartSpeed = profile.svRegister,
                                                                     .Acceleration = profile.aRegister,
                                                                     .Deceleration = profile.dRegister,
                                                                     .DriveSpeed = profile.vRegister});
    return send_mapped(slot, KORVX_REQ_NEAR_HOME_SEARCH, r, ERROR_NEAR_HOME_SEARCH);
}

ResultCode tavro_home_search(BYTE slot, WORD axis, DWORD v) {
    return search_at_speed(slot, axis, v, KORVX_REQ_HOME_SEARCH, ERROR_HOME_SEARCH);
}

ResultCode tavro_z_phase_search(BYTE slot, WORD axis, DWORD v) {
    return search_at_speed(slot, axis, v, KORVX_REQ_Z_PHASE_SEARCH, ERROR_Z_PHASE_SEARCH);
}

ResultCode tavro_set_vring(BYTE slot, WORD axis, WORD enable, DWORD ring) {
    // Tested before the slot and axis, so a ring of 0 or 1 gives this error even when those are
    // wrong too.
    if (ring < 2) return ERROR_INVALID_RING_COUNTER;
    if (const auto rc = check_request_params(KORVX_REQ_VRING_SET, enable, 0, 0, 0)) return rc;
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    const WORD ring_enable = enable == kVringOn ? kVringBit : 0;
    MotionRequest r =
        korvx::record(korvx::vring::Request{.Axis = axis, .Enable = ring_enable, .Ring = static_cast<LONG>(ring)});
    return send_mapped(slot, KORVX_REQ_VRING_SET, r, ERROR_VRING_SET);
}

ResultCode tavro_set_mpg(BYTE slot, WORD axis, WORD mode, WORD pulseRatio, DWORD speed, DWORD maxFrequency) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (!is_mpg_mode(mode)) return ERROR_INVALID_MPG_EXP_CONFIG;
    WORD speed_register = 0;
    // Mode 0 skips the speed checks and sends speed register 0, whatever speed and maxFrequency
    // hold.
    if (mode != 0) {
        if (axis == AXIS_SKIP) return ERROR_NO_VALID_AXIS_ASSIGNED;  // the speed needs the axis's range
        // The speed must keep up with the fastest hand wheel: 2 x ratio x frequency.
        const std::uint64_t needed = 2ull * pulseRatio * maxFrequency;
        // A ratio of 10 at frequency 500 needs 10000, so 9999 is refused. The product is 64-bit
        // because a 16-bit ratio times a 32-bit frequency can pass 32 bits and would wrap to a
        // small limit.
        if (speed < needed) return ERROR_INVALID_MPG_SPEED;
        if (!speed_to_register(slot, axis, speed, speed_register)) return ERROR_INVALID_MPG_SPEED;
    }
    MotionRequest r =
        korvx::record(korvx::mpg::Request{.Axis = axis, .Mode = mode, .Pulses = pulseRatio, .Speed = speed_register});
    // The driver's status is not read here, so success says no more than that the device call went
    // through.
    return send_unmapped(slot, KORVX_REQ_MPG_SET, r, ERROR_MPG_SET);
}

ResultCode tavro_t_set_avtri(BYTE slot, WORD axis, WORD enable) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (enable != 0 && enable != kAvoidTriangleOn) return ERROR_INVALID_AVOID_TRIANGLE_CONFIG;
    const WORD avoid = enable == kAvoidTriangleOn ? kAvoidTriangleBit : 0;
    MotionRequest r = korvx::record(korvx::avoid_triangle::Request{.Axis = axis, .Enable = avoid});
    return send_unmapped(slot, KORVX_REQ_T_AVOID_TRIANGLE_SET, r, ERROR_T_AVOID_TRIANGLE_SET);
}

ResultCode tavro_t_change_v(BYTE slot, WORD axis, DWORD v, DWORD a, DWORD d) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    WORD v_register = 0, a_register = 0, d_register = 0;  // 0: the driver keeps the value
    if (!speed_to_register(slot, axis, v, v_register)) return ERROR_INVALID_DRIVING_SPEED;
    // A zero must bypass the conversion to stay the keep value. The speed has no such exception:
    // it is converted on every call, so a caller changing just a or d still passes v.
    if (a != 0 && !acc_to_register(slot, axis, a, a_register)) return ERROR_INVALID_ACCELERATION;
    if (d != 0 && !acc_to_register(slot, axis, d, d_register)) return ERROR_INVALID_DECELERATION;
    MotionRequest r = korvx::record(korvx::speed_change::Request{
        .Axis = axis, .DriveSpeed = v_register, .Acceleration = a_register, .Deceleration = d_register});
    return send_mapped(slot, KORVX_REQ_T_DRIVING_SPEED_CHANGE, r, ERROR_T_DRIVING_SPEED_CHANGE);
}

ResultCode tavro_change_p(BYTE slot, WORD axis, LONG p) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    // The count keeps its sign here, unlike in the start records, which split it into magnitude
    // and direction: -500 travels as -500.
    MotionRequest r = korvx::record(korvx::pulse_change::Request{.Axes = axis, .Pulses = p});
    return send_mapped(slot, KORVX_REQ_OUTPUT_PULSE_CHANGE, r, ERROR_OUTPUT_PULSE_CHANGE);
}

}  // extern "C"
