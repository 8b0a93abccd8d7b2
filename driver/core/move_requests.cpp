// Single-axis drives, stops, holds and the several-axis check. Every start
// runs its pre-checks before the first register write.
#include "handlers.h"
#include "prechecks.h"
#include "registers.h"

namespace tavro::core {
namespace {

// The stop command words a caller may send; anything else would reach WR0 as
// some other command, so it is replaced by the decelerating stop.
constexpr std::uint16_t stop_command(std::uint16_t word) {
    return word == STOP_SUDDEN ? STOP_SUDDEN : STOP_DECELERATING;
}

// Fixed-pulse start after the registers are written: 1 drives +, 0 drives -,
// any other byte issues nothing.
void start_fixed_pulse(DeviceContext& ctx, std::uint16_t axis, std::uint8_t direction) {
    // Tested before the flags are cleared, so a byte that starts nothing also leaves the axis's
    // stop flags alone.
    if (direction != DIR_POSITIVE && direction != DIR_NEGATIVE) return;
    clear_stop_flags(ctx, axis);
    issue_command(ctx, axis, direction == DIR_POSITIVE ? CMD_FIXED_PLUS : CMD_FIXED_MINUS);
}

// Pre-checks of the three fixed-pulse starts over every axis the request
// names (the start itself then acts on the lowest), with the request's own
// direction byte (DIR_UNCHECKED skips the error and external-drive checks,
// not the idle check).
std::uint16_t fixed_pulse_prechecks(DeviceContext& ctx, MotionRequest& out, std::uint16_t axis_word,
                                    std::uint8_t direction) {
    const std::uint16_t axes = named_axes(axis_word);
    return finish_prechecks(ctx, out, check_axis_errors(ctx, axes, direction), axes, direction);
}

// The direction a fixed-pulse start drives in: its direction byte, or the
// real direction word when the byte says DIR_UNCHECKED.
std::uint8_t effective_direction(const MotionRequest& in, korvx::Word<std::uint8_t> direction_word,
                                 korvx::Word<std::uint8_t> real_direction_word) {
    const std::uint8_t direction = get(in, direction_word);
    return direction == DIR_UNCHECKED ? get(in, real_direction_word) : direction;
}

// One command word goes to all the named axes together. stoppedByCommand is then set for each of
// them by atomic exchange, the access core.h asks for on these fields.
void stop_axes(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command_word) {
    issue_command(ctx, axes, stop_command(command_word));
    for (unsigned i = 0; i < 2; ++i)
        if (axes & axis_mask(i)) exchange(ctx.axis[i].stoppedByCommand, 1);
}

}  // namespace

std::uint16_t handle_conti_move_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::conti_move;
    const std::uint16_t axes = named_axes(get(in, Axes));
    if (axes == 0) return DRV_SUCCESS;
    const std::uint8_t direction = get(in, Direction);
    // The check takes one direction per axis in the order X, Y, Z, U. This request has a single
    // byte for all its axes, so it fills the four places.
    const std::uint16_t failing = check_axes_errors(ctx, axes, {direction, direction, direction, direction});
    if (const auto s = finish_prechecks(ctx, out, failing, axes, direction); s != DRV_SUCCESS) return s;

    // The profile bits live in WR3, which has a shadow per axis, so they are updated axis by axis.
    // The speed writes and the start below take the whole mask instead, so that one command starts
    // all the named axes.
    for (unsigned i = 0; i < 2; ++i) {
        if (!(axes & axis_mask(i))) continue;
        update_mode_field(ctx, i, ModeField::Profile, 0);
        clear_stop_flags(ctx, axis_mask(i));
    }
    write_data16(ctx, axes, CMD_START_SPEED, get(in, StartSpeed));
    write_data16(ctx, axes, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    write_data16(ctx, axes, CMD_ACCELERATION, get(in, Acceleration));
    issue_command(ctx, axes, direction == DIR_POSITIVE ? CMD_CONTINUOUS_PLUS : CMD_CONTINUOUS_MINUS);
    return DRV_SUCCESS;
}

// Loads the profile, speeds and pulse count, then starts the drive. The start must stay last, or
// the axis would begin to move on values left from an earlier drive.
std::uint16_t handle_const_move_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::const_move;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    if (const auto s = fixed_pulse_prechecks(ctx, out, get(in, Axis), get(in, Direction)); s != DRV_SUCCESS) return s;

    const std::uint16_t mode = get(in, ProfileMode);
    const std::uint16_t speed = get(in, DriveSpeed);
    // The Profile field is bits 0-2 of WR3, so only those bits of the word go into it: 0x000B
    // writes 3. The mode tests below still get the whole word.
    update_mode_field(ctx, axis_index(axis), ModeField::Profile, mode & 7);
    // In a constant-speed mode the start speed equals the drive speed, which leaves no ramp to
    // run: a DriveSpeed of 500 writes 500 to both registers. In the other modes the drive starts
    // from 0.
    write_data16(ctx, axis, CMD_START_SPEED, is_constant_speed_mode(mode) ? speed : 0);
    if (mode & kSeparateDeceleration) write_data16(ctx, axis, CMD_DECELERATION, 0);
    write_data16(ctx, axis, CMD_DRIVE_SPEED, speed);
    write_data16(ctx, axis, CMD_ACCELERATION, 0);
    write_data32(ctx, axis, CMD_OUTPUT_PULSES, get(in, Pulses));
    write_data16(ctx, axis, CMD_ACCEL_OFFSET, 0);
    start_fixed_pulse(ctx, axis, effective_direction(in, Direction, RealDirection));
    return DRV_SUCCESS;
}

// Same sequence as the constant move, but with the ramp values taken from the request. In a
// constant-speed mode the request's StartSpeed is ignored and DriveSpeed is written in its place.
std::uint16_t handle_t_move_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::t_move;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    if (const auto s = fixed_pulse_prechecks(ctx, out, get(in, Axis), get(in, Direction)); s != DRV_SUCCESS) return s;

    const std::uint16_t mode = get(in, ProfileMode);
    update_mode_field(ctx, axis_index(axis), ModeField::Profile, mode & 7);
    write_data16(ctx, axis, CMD_START_SPEED, is_constant_speed_mode(mode) ? get(in, DriveSpeed) : get(in, StartSpeed));
    // Without the separate-deceleration flag nothing is written here: the request's Deceleration
    // is ignored and the register keeps its earlier value.
    if (mode & kSeparateDeceleration) write_data16(ctx, axis, CMD_DECELERATION, get(in, Deceleration));
    write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    write_data16(ctx, axis, CMD_ACCELERATION, get(in, Acceleration));
    write_data32(ctx, axis, CMD_OUTPUT_PULSES, get(in, Pulses));
    write_data16(ctx, axis, CMD_ACCEL_OFFSET, get(in, AccelOffset));
    start_fixed_pulse(ctx, axis, effective_direction(in, Direction, RealDirection));
    return DRV_SUCCESS;
}

std::uint16_t handle_s_move_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::s_move;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    if (const auto s = fixed_pulse_prechecks(ctx, out, get(in, Axis), get(in, Direction)); s != DRV_SUCCESS) return s;

    update_mode_field(ctx, axis_index(axis), ModeField::Profile, get(in, ProfileMode));
    write_data16(ctx, axis, CMD_START_SPEED, get(in, StartSpeed));
    write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    // The caller shapes this ramp through Jerk. The acceleration register gets a fixed value, and
    // no acceleration is read from the request.
    write_data16(ctx, axis, CMD_ACCELERATION, kAccelerationAfterJerk);
    set_jerk(ctx, axis, get(in, Jerk));
    write_data16(ctx, axis, CMD_ACCEL_OFFSET, get(in, AccelOffset));
    write_data32(ctx, axis, CMD_OUTPUT_PULSES, get(in, Pulses));
    start_fixed_pulse(ctx, axis, effective_direction(in, Direction, RealDirection));
    return DRV_SUCCESS;
}

// Runs the checks for a move of several axes and starts nothing. Unlike the continuous move, each
// axis has its own direction word.
std::uint16_t handle_axes_move_check(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::axes_check;
    const std::uint16_t axes = named_axes(get(in, Axes));
    if (axes == 0) return DRV_SUCCESS;
    const std::uint16_t failing = check_axes_errors(
        ctx, axes, {get(in, XDirection), get(in, YDirection), get(in, ZDirection), get(in, UDirection)});
    // The axes' own directions were already used by the error check above. The fixed DIR_POSITIVE
    // is passed because it is not DIR_UNCHECKED, the byte that skips checks.
    return finish_prechecks(ctx, out, failing, axes, DIR_POSITIVE);
}

std::uint16_t handle_motion_stop_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::stop;
    const std::uint16_t axes = named_axes(get(in, Axis));
    if (axes == 0) return DRV_SUCCESS;
    record_stop_reason(ctx, axes, STOP_REASON_INTERP);
    stop_axes(ctx, axes, get(in, StopCommand));
    return DRV_SUCCESS;
}

std::uint16_t handle_motion_stop_all_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::stop_all;
    const std::uint16_t axes = named_axes(get(in, Axes));
    if (axes == 0) return DRV_SUCCESS;
    // The reasons are recorded one axis at a time, but the stop below is a single command for the
    // whole mask, so X is not stopped ahead of Y.
    for (unsigned i = 0; i < 2; ++i)
        if (axes & axis_mask(i)) record_stop_reason(ctx, axis_mask(i), STOP_REASON_INTERP);
    stop_axes(ctx, axes, get(in, StopCommand));
    return DRV_SUCCESS;
}

std::uint16_t handle_drive_hold(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    // Only one hold can be open at a time. While X is held, a hold of Y is refused too, and so is
    // a request that names no axis, because this test comes first.
    if (ctx.heldAxes != 0) return DRV_ERROR_AXES_ALREADY_HELD;
    const std::uint16_t axes = named_axes(get(in, korvx::drive_hold::Axes));
    if (axes == 0) return DRV_SUCCESS;
    if (const auto s = check_axes_idle(ctx, axes); s != DRV_SUCCESS) return s;
    issue_command(ctx, axes, CMD_HOLD);
    // Set only once the hold command has gone out, so a refused request leaves no record.
    // handle_drive_start compares its axes with this mask.
    ctx.heldAxes = axes;
    return DRV_SUCCESS;
}

std::uint16_t handle_drive_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axes = named_axes(get(in, korvx::drive_start::Axes));
    // A release must name exactly the held set. With X and Y held, a request for X alone is
    // refused and both stay held; one that names no axis is refused as well. With nothing held the
    // test passes, and the release command still goes to the named axes.
    if (ctx.heldAxes != 0 && ctx.heldAxes != axes) return DRV_ERROR_HELD_AXES_MISMATCH;
    if (axes == 0) return DRV_SUCCESS;
    issue_command(ctx, axes, CMD_RELEASE);
    ctx.heldAxes = 0;
    return DRV_SUCCESS;
}

std::uint16_t handle_t_driving_speed_change(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::speed_change;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    const std::uint16_t rr0 = read_rr0(ctx);
    const std::uint16_t rr1 = read_axis_register(ctx, axis, Transaction::ReadRr1);
    constexpr std::uint16_t kAccelerating = 0x0004, kConstant = 0x0008, kDecelerating = 0x0010;
    constexpr std::uint16_t kSCurvePhases = 0x00E0;
    if (!(rr0_driving(rr0) & axis)) return DRV_ERROR_MOTION_IS_COMPLETED;
    // The constant-speed bit decides first. Without it the refusal names the phase, and a ramp bit
    // wins over an S-curve bit: 0x0004 and 0x0024 both give the acceleration/deceleration error,
    // 0x0020 gives the S-curve error, and none of these bits gives the plain not-constant error.
    if (!(rr1 & kConstant)) {
        if (rr1 & (kAccelerating | kDecelerating)) return DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC;
        if (rr1 & kSCurvePhases) return DRV_ERROR_INVALID_OPERATION_IN_S_CURVE;
        return DRV_ERROR_NOT_CONSTANT_SPEED;
    }
    // A rate of 0 means "leave the register as it is". The drive speed has no such exception and
    // is written last, so that the new rates are in place before the speed change that uses them.
    if (get(in, Acceleration) != 0) write_data16(ctx, axis, CMD_ACCELERATION, get(in, Acceleration));
    if (get(in, Deceleration) != 0) write_data16(ctx, axis, CMD_DECELERATION, get(in, Deceleration));
    write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    return DRV_SUCCESS;
}

std::uint16_t handle_output_pulse_change(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    // Interpolation loads its end points through the same CMD_OUTPUT_PULSES, so a write now could
    // replace the end point of a segment. Both busy values, INTERP_LINE_ARC and INTERP_CONTI,
    // refuse the request, whichever axes it names.
    if (load(ctx.interpBusy) != 0) return DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE;
    using namespace korvx::pulse_change;
    const std::uint16_t axes = named_axes(get(in, Axes));
    if (axes == 0) return DRV_SUCCESS;
    write_data32(ctx, axes, CMD_OUTPUT_PULSES, get(in, Pulses));
    return DRV_SUCCESS;
}

}  // namespace tavro::core
