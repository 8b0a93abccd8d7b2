// Two-axis linear and circular interpolation (X master, Y second axis) and
// continuous interpolation. These run no pre-checks of their own beyond the
// busy and mode tests; the library sends the several-axis check first.
#include "handlers.h"
#include "prechecks.h"
#include "registers.h"

namespace tavro::core {
namespace {

constexpr std::uint16_t kConstantVectorSpeed = 0x0100;

constexpr bool is_arc_command(std::uint16_t word) { return word == ARC_CW || word == ARC_CCW; }

constexpr unsigned kX = 0;

// Every start records the master's stop reason first, also when refused. The
// three starts carry their axis assignment in the same word.
static_assert(korvx::t_line2::Assignment.index == korvx::s_line2::Assignment.index &&
              korvx::t_line2::Assignment.index == korvx::t_arc2::Assignment.index);
constexpr korvx::Word<std::uint16_t> kAssignment = korvx::t_line2::Assignment;

void record_master_stop_reason(DeviceContext& ctx, const MotionRequest& in) {
    record_stop_reason(ctx, static_cast<std::uint16_t>(1u << (get(in, kAssignment) & 3)), STOP_REASON_INTERP);
}

std::uint16_t refuse_start(MotionRequest& out, std::uint16_t status) {
    put(out, kAssignment, 0);
    return status;
}

// Common head of the three starts: the stop reason, the busy test, WR5's
// vector-speed bits cleared and X's profile bits.
std::uint16_t begin_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out, std::uint16_t profile) {
    record_master_stop_reason(ctx, in);
    if (load(ctx.interpBusy) != 0) return refuse_start(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    update_card_field(ctx, ModeField::InterpolationMode, 0);
    update_mode_field(ctx, kX, ModeField::Profile, profile);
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

// The two segment requests reply in the same word.
static_assert(korvx::conti_line2::FailingAxes.index == korvx::conti_arc2::FailingAxes.index);
constexpr korvx::Word<std::uint16_t> kSegmentFailingAxes = korvx::conti_line2::FailingAxes;

// Segment checks; `queued` is a continue flag of 1. On 0x800C the reply names
// the failing axes; the other refusals leave that word to the caller.
std::uint16_t check_segment(DeviceContext& ctx, bool queued, MotionRequest& out) {
    if (!conti_set(ctx)) return DRV_ERROR_CONTI_INTERP_NOT_SET;
    const std::uint16_t rr0 = read_rr0(ctx);
    const std::uint16_t errors = rr0_errors(rr0) & ctx.contiState.errorAxes;
    const bool master_drives = rr0_driving(rr0) & ctx.contiState.masterAxis;
    if (queued && !master_drives) return DRV_ERROR_CONTI_INTERP_NOT_RUNNING;
    if (!queued && master_drives) return DRV_ERROR_MOTION_NOT_COMPLETE;
    if (errors != 0) {
        put(out, kSegmentFailingAxes, errors);
        return DRV_ERROR_OCCURS_IN_AXES;
    }
    if (queued && !(rr0 & RR0_NEXT_SEGMENT_READY)) return DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY;
    return DRV_SUCCESS;
}

// A refused segment replies 0 failing axes except with 0x800C; an accepted
// one leaves the word as the caller sent it.
std::uint16_t segment_reply(MotionRequest& out, std::uint16_t status) {
    if (status != DRV_SUCCESS && status != DRV_ERROR_OCCURS_IN_AXES) put(out, kSegmentFailingAxes, 0);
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
    using namespace korvx::t_line2;
    const std::uint16_t mode = get(in, ProfileMode);
    if (const auto s = begin_start(ctx, in, out, mode & 7); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, get(in, Acceleration));
    if (!is_constant_speed_mode(mode)) {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, StartSpeed));
        if (mode & kSeparateDeceleration) write_data16(ctx, AXIS_X, CMD_DECELERATION, get(in, Deceleration));
    } else {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, DriveSpeed));
    }
    write_data16(ctx, AXIS_X, CMD_ACCEL_OFFSET, get(in, AccelOffset));
    write_end_points(ctx, get(in, XPulses), get(in, YPulses));
    run_line(ctx);
    return DRV_SUCCESS;
}

std::uint16_t handle_s_line2_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::s_line2;
    if (const auto s = begin_start(ctx, in, out, get(in, ProfileMode)); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, StartSpeed));
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, kAccelerationAfterJerk);
    set_jerk(ctx, AXIS_X, get(in, Jerk));
    write_data16(ctx, AXIS_X, CMD_ACCEL_OFFSET, get(in, AccelOffset));
    write_end_points(ctx, get(in, XPulses), get(in, YPulses));
    run_line(ctx);
    return DRV_SUCCESS;
}

// An arc word other than the two arc commands would reach WR0 as some other
// command, and a start that starts nothing must not pass for one: it is
// refused as a start that cannot run, before anything is written.
std::uint16_t handle_t_arc2_start(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::t_arc2;
    const std::uint16_t arc = get(in, ArcCommand);
    if (!is_arc_command(arc)) return refuse_start(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    const std::uint16_t mode = get(in, ProfileMode);
    if (const auto s = begin_start(ctx, in, out, mode & 7); s != DRV_SUCCESS) return s;
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    write_data16(ctx, AXIS_X, CMD_ACCELERATION, get(in, Acceleration));
    if (!is_constant_speed_mode(mode)) {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, StartSpeed));
        write_data32(ctx, AXIS_X, CMD_DECEL_POINT, get(in, DecelPoint));
    } else {
        write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, DriveSpeed));
    }
    write_end_points(ctx, get(in, EndX), get(in, EndY));
    write_data32(ctx, AXIS_X, CMD_CIRCLE_CENTRE, get(in, CentreX));
    write_data32(ctx, AXIS_Y, CMD_CIRCLE_CENTRE, get(in, CentreY));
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
    update_card_field(ctx, ModeField::InterpolationMode, kConstantVectorSpeed);
    write_data16(ctx, AXIS_X, CMD_DRIVE_SPEED, get(in, korvx::conti_set::DriveSpeed));
    write_data16(ctx, AXIS_X, CMD_START_SPEED, get(in, korvx::conti_set::DriveSpeed));
    issue_command(ctx, 0, CMD_DECEL_DISABLE);
    clear_stop_flags(ctx, AXIS_XY);
    return DRV_SUCCESS;
}

// Refused with 0x8002 while X or Y still drives: the caller restores Y's speed
// range right after the clear, and that range change would be refused while Y
// drives and the saved range lost with the cleared record.
std::uint16_t handle_conti_interp_clear(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    using namespace korvx::conti_clear;
    const auto reply = [&out](const ContiInterpState& conti) {
        put(out, RestoreAxis, conti.slaveAxis);
        put(out, RestoreAxis2, conti.restoreAxis2);
        put(out, SavedRange, conti.savedRange);
        put(out, SavedRange2, conti.savedRange2);
    };
    reply(ContiInterpState{});
    if (!conti_set(ctx)) return DRV_ERROR_CONTI_INTERP_NOT_SET;
    if (rr0_driving(read_rr0(ctx)) != 0) return DRV_ERROR_MOTION_NOT_COMPLETE;
    reply(ctx.contiState);
    exchange(ctx.interpBusy, 0);
    ctx.contiState = ContiInterpState{};
    update_card_field(ctx, ModeField::InterpolationMode, 0);
    issue_command(ctx, 0, CMD_DECEL_ENABLE);
    return DRV_SUCCESS;
}

std::uint16_t handle_conti_interp_next_ready(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    using namespace korvx::conti_next_ready;
    if (!conti_set(ctx)) {
        put(out, FailingAxes, 0);
        return DRV_ERROR_CONTI_INTERP_NOT_SET;
    }
    const std::uint16_t rr0 = read_rr0(ctx);
    if (!(rr0_driving(rr0) & AXIS_X)) {
        put(out, FailingAxes, 0);
        return DRV_ERROR_CONTI_INTERP_NOT_RUNNING;
    }
    if (const std::uint16_t errors = rr0_errors(rr0); errors != 0) {
        put(out, FailingAxes, errors);
        return DRV_ERROR_OCCURS_IN_AXES;
    }
    put(out, Ready, (rr0 & RR0_NEXT_SEGMENT_READY) ? 1 : 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_conti_interp_line2_move(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::conti_line2;
    const bool queued = get(in, Continue) == 1;
    if (const auto s = check_segment(ctx, queued, out); s != DRV_SUCCESS) return segment_reply(out, s);
    const ContiInterpState& conti = ctx.contiState;
    write_data32(ctx, conti.masterAxis, CMD_OUTPUT_PULSES, get(in, XPulses));
    write_data32(ctx, conti.slaveAxis, CMD_OUTPUT_PULSES, get(in, YPulses));
    return segment_reply(out, run_segment(ctx, queued, CMD_LINE));
}

// As with the arc start, a word other than the two arc commands is refused
// before anything is read or written.
std::uint16_t handle_conti_interp_arc2_move(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::conti_arc2;
    const std::uint16_t arc = get(in, ArcCommand);
    if (!is_arc_command(arc)) return segment_reply(out, DRV_ERROR_INTERPOLATION_NOT_COMPLETE);
    const bool queued = get(in, Continue) == 1;
    if (const auto s = check_segment(ctx, queued, out); s != DRV_SUCCESS) return segment_reply(out, s);
    const ContiInterpState& conti = ctx.contiState;
    write_data32(ctx, conti.masterAxis, CMD_OUTPUT_PULSES, get(in, EndX));
    write_data32(ctx, conti.slaveAxis, CMD_OUTPUT_PULSES, get(in, EndY));
    write_data32(ctx, conti.masterAxis, CMD_CIRCLE_CENTRE, get(in, CentreX));
    write_data32(ctx, conti.slaveAxis, CMD_CIRCLE_CENTRE, get(in, CentreY));
    return segment_reply(out, run_segment(ctx, queued, arc));
}

}  // namespace tavro::core
