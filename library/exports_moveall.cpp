// Moves of both axes at once. The driver expects a fixed sequence: the
// several-axis check with every axis's direction, a hold of the axes, one
// start per axis (which the hold keeps waiting), and the release that sets
// them off together.
#include "exports_moves.h"

using namespace tavro::lib;

namespace {

constexpr WORD kAxisBit[2] = {AXIS_X, AXIS_Y};

struct AxisStart {
    MotionRequest record{};
    BYTE direction = DIR_NONE;
};

// One element of a caller's per-axis array; false when it cannot be read.
template <typename T>
bool element(const T* array, unsigned i, T& value) {
    return guarded_read_element(array, i, value);
}

// Axis i's elements of the four profile arrays (speeds, accelerations or
// jerk, as the move takes them), its pulse count and its AO, 0 without an
// AO array.
struct ProfileElements {
    DWORD value[4];
    LONG pulses;
    SHORT ao;
};

bool read_profile(unsigned i, const DWORD* const (&arrays)[4], const LONG* p, const SHORT* ao, ProfileElements& e) {
    for (unsigned k = 0; k < 4; ++k)
        if (!element(arrays[k], i, e.value[k])) return false;
    e.ao = 0;
    return element(p, i, e.pulses) && (ao == nullptr || element(ao, i, e.ao));
}

// A start the driver refused: the starts before it wait for the release.
// They are ended where they stand, so that no axis sets off alone, and the
// hold is released, so that the next several-axis move can hold again. When
// that stop cannot be sent, the release would set the waiting starts off:
// the axes stay held and the stop's failure is the result.
ResultCode abandon_sequence(BYTE slot, WORD held, WORD started, ResultCode refusal) {
    if (started != 0) {
        if (const auto rc = tavro_stop_move_all(slot, started, STOP_SUDDEN)) return rc;
    }
    tavro_drv_start(slot, held);
    return refusal;
}

// `build(i, start)` reads axis i's array elements and fills its start record
// (direction word DIR_UNCHECKED, the real direction in the alternative word).
template <typename Build>
ResultCode move_several(BYTE slot, WORD mask, KorvxRequest request, ResultCode device_failure, Build build) {
    if (mask == 0 || (mask & ~AXIS_XY) != 0) return ERROR_NO_VALID_AXIS_ASSIGNED;
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;

    AxisStart starts[2];
    AxisDirections directions = kNoDirections;
    for (unsigned i = 0; i < 2; ++i) {
        if (!(mask & kAxisBit[i])) continue;
        if (const auto rc = build(i, starts[i])) return rc;
        directions[i] = starts[i].direction;
    }
    if (const auto rc = send_axes_move_check(slot, mask, directions)) return rc;
    if (const auto rc = tavro_drv_hold(slot, mask)) return rc;

    WORD started = 0;
    for (unsigned i = 0; i < 2; ++i) {
        if (!(mask & kAxisBit[i])) continue;
        MotionRequest& r = starts[i].record;
        // A failed device call leaves the axes held; tavro_drv_start with the
        // same mask releases them.
        if (!exchange(slot, request, r)) return device_failure;
        if (const WORD status = motion_request_status(r); status != DRV_SUCCESS)
            return abandon_sequence(slot, mask, started, map_driver_status(status, get(r, korvx::kFailingAxes)));
        started |= kAxisBit[i];
    }
    return tavro_drv_start(slot, mask);
}

}  // namespace

extern "C" {

ResultCode tavro_const_moveall(BYTE slot, WORD mask, const DWORD* v, const LONG* p) {
    return move_several(slot, mask, KORVX_REQ_CONST_MOVE_START, ERROR_CONST_MOVE_START,
                        [&](unsigned i, AxisStart& start) -> ResultCode {
                            DWORD speed = 0;
                            LONG pulses = 0;
                            if (!element(v, i, speed) || !element(p, i, pulses)) return ERROR_ACCESS_VIOLATION_DATA_COPY;
                            WORD v_register = 0;
                            if (!speed_to_register(slot, kAxisBit[i], speed, v_register)) return ERROR_INVALID_DRIVING_SPEED;
                            start.record = const_move_record(kAxisBit[i], v_register, pulses, true);
                            start.direction = split_pulses(pulses).direction;
                            return SUCCESS_NO_ERROR;
                        });
}

ResultCode tavro_t_moveall(BYTE slot, WORD mask, const DWORD* sv, const DWORD* v, const DWORD* a, const DWORD* d,
                           const LONG* p, const SHORT* ao) {
    return move_several(slot, mask, KORVX_REQ_T_MOVE_START, ERROR_T_MOVE_START,
                        [&](unsigned i, AxisStart& start) -> ResultCode {
                            ProfileElements e;
                            if (!read_profile(i, {sv, v, a, d}, p, ao, e)) return ERROR_ACCESS_VIOLATION_DATA_COPY;
                            const auto [s, speed, acc, dec] = e.value;
                            SpeedProfile profile = trapezoid(s, speed, acc, dec);
                            if (const auto rc = convert_profile(slot, kAxisBit[i], profile)) return rc;
                            start.record = t_move_record(kAxisBit[i], profile, trapezoid_mode(acc, dec), e.pulses, e.ao, true);
                            start.direction = split_pulses(e.pulses).direction;
                            return SUCCESS_NO_ERROR;
                        });
}

ResultCode tavro_s_moveall(BYTE slot, WORD mask, const DWORD* sv, const DWORD* v, const DWORD* k, const DWORD* unused,
                           const LONG* p, const SHORT* ao) {
    return move_several(slot, mask, KORVX_REQ_S_MOVE_START, ERROR_S_MOVE_START,
                        [&](unsigned i, AxisStart& start) -> ResultCode {
                            // The fourth array is read as the others, its values are not used.
                            ProfileElements e;
                            if (!read_profile(i, {sv, v, k, unused}, p, ao, e)) return ERROR_ACCESS_VIOLATION_DATA_COPY;
                            SpeedProfile profile = s_curve(e.value[0], e.value[1], e.value[2]);
                            if (const auto rc = convert_profile(slot, kAxisBit[i], profile)) return rc;
                            start.record = s_move_record(kAxisBit[i], profile, e.pulses, e.ao, true);
                            start.direction = split_pulses(e.pulses).direction;
                            return SUCCESS_NO_ERROR;
                        });
}

}  // extern "C"
