// Two-axis linear and circular interpolation (X master, Y second axis) and
// continuous interpolation. These run no pre-checks of their own beyond the
// busy and mode tests; the library sends the several-axis check first.
#include "handlers.h"
#include "prechecks.h"
#include "registers.h"

namespace tavro::core {
inline namespace TAVRO_CORE_BUILD_NS {
namespace {

constexpr std::uint16_t kVectorSpeedKeep = 0xFCFF;
constexpr std::uint16_t kConstantVectorSpeed = 0x0100;

constexpr bool is_arc_command(std::uint16_t word) { return word == ARC_CW || word == ARC_CCW; }

constexpr unsigned kX = 0;

// Every start records the master's stop reason first, also when refused.
void record_master_stop_reason(DeviceContext& ctx, const MotionRequest& in) {
    record_stop_reason(ctx, static_cast<std::uint16_t>(1u << (in.w[1] & 3)), STOP_REASON_INTERP);
}

std::uint16_t refuse_start(MotionRequest& out, std::uint16_t status) {
    out.w[1] = 0;
    return status;
}

// Common head of the three starts: the stop reason, the busy test, WR5's
// vector-speed bits cleared and X's profile bits.
std::uint16_t begin_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out, std::uint16_t profile) {
    record_master_stop_reason(ctx, in);
    if (load(ctx.interpBusy) != 0) return refuse_start(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    update_wr5(ctx, kVectorSpeedKeep, 0);
    update_mode_field(ctx, kX, ModeRegister::Wr3, kProfileBitsKeep, profile);
    return DRV_SUCCESS;
}

void write_end_points(DeviceContext& ctx, std::uint32_t x, std::uint32_t y) {
    write_data32(ctx, AXIS_X, CMD_OUTPUT_PULSES, x);
    write_data32(ctx, AXIS_Y, CMD_OUTPUT_PULSES, y);
}

void run_line(DeviceContext& ctx) {
    clear_stop_flags(ctx, AXIS_XY);
    exchange(ctx.interpBusy, INTERP_LINE_ARC);
    issue_command(ctx, 0, CMD_DECEL_ENABLE);
    issue_command(ctx, 0, CMD_LINE);
}

bool conti_set(DeviceContext& ctx) {
    return load(ctx.interpBusy) == INTERP_CONTI && ctx.contiState.masterAxis != 0;
}

// Segment checks; `queued` is a continue flag of 1. On 0x800C w1 holds the
// failing axes; the other refusals leave w1 to the caller.
std::uint16_t check_segment(DeviceContext& ctx, bool queued, MotionRequest& out) {
    if (!conti_set(ctx)) return DRV_ERROR_CONTI_INTERP_NOT_SET;
    const std::uint16_t rr0 = read_rr0(ctx);
    const std::uint16_t errors = rr0_errors(rr0) & ctx.contiState.errorAxes;
    const bool master_drives = rr0_driving(rr0) & ctx.contiState.masterAxis;
    if (queued && !master_drives) return DRV_ERROR_CONTI_INTERP_NOT_RUNNING;
    if (!queued && master_drives) return DRV_ERROR_MOTION_NOT_COMPLETE;
    if (errors != 0) {
        out.w[1] = errors;
        return DRV_ERROR_OCCURS_IN_AXES;
    }
    if (queued && !(rr0 & RR0_NEXT_SEGMENT_READY)) return DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY;
    return DRV_SUCCESS;
}

// A refused segment replies w1 = 0 except with 0x800C; an accepted one leaves
// w1 as the caller sent it.
std::uint16_t segment_reply(MotionRequest& out, std::uint16_t status) {
    if (status != DRV_SUCCESS && status != DRV_ERROR_OCCURS_IN_AXES) out.w[1] = 0;
    return status;
}

// Issues the segment's command and, for a queued segment, checks that the
// running interpolation took it (0x8013: written, but the master had stopped).
std::uint16_t run_segment(DeviceContext& ctx, bool queued, std::uint16_t command) {
    const ContiInterpState& conti = ctx.contiState;
    clear_stop_flags(ctx, conti.masterAxis | conti.slaveAxis);
    issue_command(ctx, 0, command);
    if (queued && !(rr0_driving(read_rr0(ctx)) & conti.masterAxis)) return DRV_ERROR_CONTI_INTERP_STOPPED;
    return DRV_SUCCESS;
}

}  // namespace

std::uint16_t handle_t_line2_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    const std::uint16_t mode = u16(in, 6);
    if (const auto s = begin_start(ctx, in, out, mode & 7); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, u16(in, 3));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, u16(in, 4));
    if (!is_constant_speed_mode(mode)) {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 2));
        if (mode & kSeparateDeceleration) write_data16(ctx, AXIS_X, CMD_DECELERATION, u16(in, 5));
    } else {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 3));
    }
    write_data16(ctx, AXIS_X, CMD_ACCEL_OFFSET, u16(in, 9));
    write_end_points(ctx, u32(in, 7), u32(in, 8));
    run_line(ctx);
    return DRV_SUCCESS;
}

std::uint16_t handle_s_line2_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    if (const auto s = begin_start(ctx, in, out, u16(in, 6)); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 2));
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, u16(in, 3));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, kAccelerationAfterJerk);
    set_jerk(ctx, AXIS_X, u16(in, 4));
    write_data16(ctx, AXIS_X, CMD_ACCEL_OFFSET, u16(in, 9));
    write_end_points(ctx, u32(in, 7), u32(in, 8));
    run_line(ctx);
    return DRV_SUCCESS;
}

// An arc word other than the two arc commands would reach WR0 as some other
// command, and a start that starts nothing must not pass for one: it is
// refused as a start that cannot run, before anything is written.
std::uint16_t handle_t_arc2_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    const std::uint16_t arc = u16(in, 5);
    if (!is_arc_command(arc)) return refuse_start(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    const std::uint16_t mode = u16(in, 6);
    if (const auto s = begin_start(ctx, in, out, mode & 7); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, u16(in, 3));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, u16(in, 4));
    if (!is_constant_speed_mode(mode)) {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 2));
        write_data32(ctx, AXIS_X, CMD_DECEL_POINT, u32(in, 11));
    } else {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 3));
    }
    write_end_points(ctx, u32(in, 9), u32(in, 10));
    write_data32(ctx, AXIS_X, CMD_CIRCLE_CENTRE, u32(in, 7));
    write_data32(ctx, AXIS_Y, CMD_CIRCLE_CENTRE, u32(in, 8));
    exchange(ctx.interpBusy, INTERP_LINE_ARC);
    issue_command(ctx, 0, CMD_DECEL_ENABLE);
    clear_stop_flags(ctx, AXIS_XY);
    issue_command(ctx, 0, arc);
    return DRV_SUCCESS;
}

std::uint16_t handle_conti_interp_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    if (load(ctx.interpBusy) != 0 || ctx.contiState.masterAxis != 0) return DRV_ERROR_INTERPOLATION_NOT_COMPLETE;
    exchange(ctx.interpBusy, INTERP_CONTI);
    ctx.contiState = ContiInterpState{AXIS_X, AXIS_Y, 0, ctx.axis[1].speedRange, 0, AXIS_XY};
    update_wr5(ctx, kVectorSpeedKeep, kConstantVectorSpeed);
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, u16(in, 2));
    write_data16(ctx, AXIS_X, CMD_START_SPEED, u16(in, 2));
    issue_command(ctx, 0, CMD_DECEL_DISABLE);
    clear_stop_flags(ctx, AXIS_XY);
    return DRV_SUCCESS;
}

// Refused with 0x8002 while X or Y still drives: the caller restores Y's speed
// range right after the clear, and that range change would be refused while Y
// drives and the saved range lost with the cleared record.
std::uint16_t handle_conti_interp_clear(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    out.w[2] = out.w[3] = out.w[4] = out.w[5] = 0;
    if (!conti_set(ctx)) return DRV_ERROR_CONTI_INTERP_NOT_SET;
    if (rr0_driving(read_rr0(ctx)) != 0) return DRV_ERROR_MOTION_NOT_COMPLETE;

    const ContiInterpState& conti = ctx.contiState;
    out.w[2] = conti.slaveAxis;
    out.w[3] = conti.restoreAxis2;
    out.w[4] = conti.savedRange;
    out.w[5] = conti.savedRange2;
    exchange(ctx.interpBusy, 0);
    ctx.contiState = ContiInterpState{};
    update_wr5(ctx, kVectorSpeedKeep, 0);
    issue_command(ctx, 0, CMD_DECEL_ENABLE);
    return DRV_SUCCESS;
}

std::uint16_t handle_conti_interp_next_ready(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    if (!conti_set(ctx)) {
        out.w[1] = 0;
        return DRV_ERROR_CONTI_INTERP_NOT_SET;
    }
    const std::uint16_t rr0 = read_rr0(ctx);
    if (!(rr0_driving(rr0) & AXIS_X)) {
        out.w[1] = 0;
        return DRV_ERROR_CONTI_INTERP_NOT_RUNNING;
    }
    if (const std::uint16_t errors = rr0_errors(rr0); errors != 0) {
        out.w[1] = errors;
        return DRV_ERROR_OCCURS_IN_AXES;
    }
    out.w[2] = (rr0 & RR0_NEXT_SEGMENT_READY) ? 1 : 0;
    return DRV_SUCCESS;
}

std::uint16_t handle_conti_interp_line2_move(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    const bool queued = u16(in, 3) == 1;
    if (const auto s = check_segment(ctx, queued, out); s != DRV_SUCCESS) return segment_reply(out, s);
    const ContiInterpState& conti = ctx.contiState;
    write_data32(ctx, conti.masterAxis, CMD_OUTPUT_PULSES, u32(in, 1));
    write_data32(ctx, conti.slaveAxis, CMD_OUTPUT_PULSES, u32(in, 2));
    return segment_reply(out, run_segment(ctx, queued, CMD_LINE));
}

// As with the arc start, a word other than the two arc commands is refused
// before anything is read or written.
std::uint16_t handle_conti_interp_arc2_move(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    const std::uint16_t arc = u16(in, 1);
    if (!is_arc_command(arc)) return segment_reply(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    const bool queued = u16(in, 6) == 1;
    if (const auto s = check_segment(ctx, queued, out); s != DRV_SUCCESS) return segment_reply(out, s);
    const ContiInterpState& conti = ctx.contiState;
    write_data32(ctx, conti.masterAxis, CMD_OUTPUT_PULSES, u32(in, 4));
    write_data32(ctx, conti.slaveAxis, CMD_OUTPUT_PULSES, u32(in, 5));
    write_data32(ctx, conti.masterAxis, CMD_CIRCLE_CENTRE, u32(in, 2));
    write_data32(ctx, conti.slaveAxis, CMD_CIRCLE_CENTRE, u32(in, 3));
    return segment_reply(out, run_segment(ctx, queued, arc));
}

}  // namespace TAVRO_CORE_BUILD_NS
}  // namespace tavro::core
