// Stopping drives, and holding and releasing the starts of several axes.
#include "exports_request.h"

using namespace tavro::lib;

namespace {

constexpr bool is_stop_command(WORD command) { return command == STOP_DECELERATING || command == STOP_SUDDEN; }
// True as soon as one bit outside X and Y is set. An empty mask has no such bit and passes.
constexpr bool names_other_than_xy(WORD mask) { return (mask & ~AXIS_XY) != 0; }

ResultCode hold_or_release(BYTE slot, WORD mask, KorvxRequest request, ResultCode device_failure) {
    if (names_other_than_xy(mask)) return ERROR_MULTI_AXES_ASSIGNED;
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    // The hold and the release name their axes in the same word.
    static_assert(korvx::drive_hold::Axes.index == korvx::drive_start::Axes.index);
    MotionRequest r = korvx::record(korvx::drive_hold::Request{.Axes = mask});
    return send_mapped(slot, request, r, device_failure);
}

}  // namespace

extern "C" {

ResultCode tavro_stop_move(BYTE slot, WORD axis, WORD command) {
    if (!is_stop_command(command)) return ERROR_INVALID_STOP_MODE;
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    MotionRequest done = korvx::record(korvx::motion_done::Request{.Axis = axis});
    if (!exchange(slot, KORVX_REQ_MOTION_DONE_GET, done)) return ERROR_MOTION_DONE_GET;
    if (get(done, korvx::motion_done::Done) == 1) return SUCCESS_NO_ERROR;  // the drive has ended already
    MotionRequest r = korvx::record(korvx::stop::Request{.Axis = axis, .StopCommand = command, .Reserved = 0});
    return send_unmapped(slot, KORVX_REQ_MOTION_STOP_SET, r, ERROR_MOTION_STOP_SET);
}

ResultCode tavro_stop_move_all(BYTE slot, WORD mask, WORD command) {
    if (!is_stop_command(command)) return ERROR_INVALID_STOP_MODE;
    if (names_other_than_xy(mask)) return ERROR_MULTI_AXES_ASSIGNED;
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    MotionRequest r = korvx::record(korvx::stop_all::Request{.Axes = mask, .StopCommand = command, .Reserved = 0});
    return send_unmapped(slot, KORVX_REQ_MOTION_STOP_ALL_SET, r, ERROR_MOTION_STOP_ALL_SET);
}

ResultCode tavro_drv_start(BYTE slot, WORD mask) {
    return hold_or_release(slot, mask, KORVX_REQ_DRIVE_START, ERROR_DRIVE_START);
}

ResultCode tavro_drv_hold(BYTE slot, WORD mask) {
    return hold_or_release(slot, mask, KORVX_REQ_DRIVE_HOLD, ERROR_DRIVE_HOLD);
}

}  // extern "C"
