#include "prechecks.h"

#include "registers.h"

namespace tavro::core {
namespace {

constexpr std::uint16_t kAllErrorBits = 0x3F;  // soft limits, hard limits, alarm, emergency

// Every request that runs the pre-checks names its failing axes in one word.
constexpr korvx::Word<std::uint16_t> kFailingAxes = korvx::t_move::FailingAxes;
static_assert(korvx::conti_move::FailingAxes.index == kFailingAxes.index &&
              korvx::const_move::FailingAxes.index == kFailingAxes.index &&
              korvx::s_move::FailingAxes.index == kFailingAxes.index &&
              korvx::axes_check::FailingAxes.index == kFailingAxes.index &&
              korvx::near_home_search::FailingAxes.index == kFailingAxes.index &&
              korvx::home_search::FailingAxes.index == kFailingAxes.index &&
              korvx::z_phase_search::FailingAxes.index == kFailingAxes.index);

struct DirectionBits {
    std::uint8_t direction;
    std::uint16_t counted;
};
// The limit bits a drive in that direction cannot run into are ignored.
constexpr DirectionBits kDirectionBits[] = {
    {DIR_NEGATIVE, 0x3A},  // 1, 3, 4, 5
    {DIR_POSITIVE, 0x35},  // 0, 2, 4, 5
    {DIR_NONE, 0x30},      // alarm and emergency only
};

}  // namespace

std::uint16_t counted_error_bits(std::uint8_t direction) {
    for (const auto& d : kDirectionBits)
        if (d.direction == direction) return d.counted;
    // Directions outside the table, DIR_UNCHECKED among them, count every error bit.
    return kAllErrorBits;
}

std::uint16_t read_error_status(DeviceContext& ctx, std::uint16_t axes) {
    const std::uint16_t errors = rr0_errors(read_rr0(ctx)) & axes;
    const std::uint16_t axis = lowest_axis(errors);
    if (axis == 0) return 0;
    return read_axis_register(ctx, axis, Transaction::ReadRr2) & kAllErrorBits;
}

// Each named axis is tested on its own: the first erroring axis's RR2 alone
// could hold only bits this direction ignores while the other's count.
std::uint16_t check_axis_errors(DeviceContext& ctx, std::uint16_t axes, std::uint8_t direction) {
    if (direction == DIR_UNCHECKED) return 0;
    for (unsigned i = 0; i < 2; ++i) {
        const std::uint16_t axis = axis_mask(i);
        if ((axes & axis) && (read_error_status(ctx, axis) & counted_error_bits(direction))) return axes;
    }
    return 0;
}

std::uint16_t check_axes_errors(DeviceContext& ctx, std::uint16_t axes, const std::array<std::uint8_t, 4>& dirs) {
    std::uint16_t failing = 0;
    for (unsigned i = 0; i < 2; ++i) {
        const std::uint16_t axis = axis_mask(i);
        if (!(axes & axis)) continue;
        // DIR_UNCHECKED does not skip an axis here, unlike in check_axis_errors: all six bits then
        // count.
        if (read_error_status(ctx, axis) & counted_error_bits(dirs[i])) failing |= axis;
    }
    return failing;
}

std::uint16_t check_axes_idle(DeviceContext& ctx, std::uint16_t axes) {
    return (rr0_driving(read_rr0(ctx)) & axes) ? DRV_ERROR_MOTION_NOT_COMPLETE : DRV_SUCCESS;
}

std::uint16_t check_external_drive(DeviceContext& ctx, std::uint16_t axes, std::uint8_t direction) {
    if (direction == DIR_UNCHECKED) return DRV_SUCCESS;
    for (unsigned i = 0; i < 2; ++i)
        if ((axes & axis_mask(i)) && (read_shadow(ctx, i, ModeRegister::Wr3) & mode_field(ModeField::ExternalDrive).bits))
            return DRV_ERROR_CONFLICT_WITH_MPG_MODE;
    return DRV_SUCCESS;
}

std::uint16_t finish_prechecks(DeviceContext& ctx, MotionRequest& out, std::uint16_t failing,
                               std::uint16_t axes, std::uint8_t external_direction) {
    if (failing != 0) {
        put(out, kFailingAxes, failing);
        return DRV_ERROR_OCCURS_IN_AXES;
    }
    if (const auto s = check_axes_idle(ctx, axes); s != DRV_SUCCESS) return s;
    return check_external_drive(ctx, axes, external_direction);
}

void enable_drive_end_interrupt(DeviceContext& ctx, std::uint16_t axes, bool on) {
    constexpr std::uint16_t kDriveEndInterrupt = 0x8000;
    update_mode_field_axes(ctx, axes, ModeField::DriveEndInterrupt, on ? kDriveEndInterrupt : 0);
}

void record_stop_reason(DeviceContext& ctx, std::uint16_t axes, std::uint32_t reason) {
    const std::uint16_t axis = lowest_axis(axes);
    if (axis == 0) return;
    // Only the lowest axis of the mask stores the reason, whereas the interrupt below is enabled
    // for each named axis.
    exchange(ctx.axis[axis_index(axis)].stopReason, reason);
    if (reason == STOP_REASON_INTERP) enable_drive_end_interrupt(ctx, named_axes(axes), true);
}

void clear_stop_flags(DeviceContext& ctx, std::uint16_t axes) {
    for (unsigned i = 0; i < 2; ++i) {
        if (!(axes & axis_mask(i))) continue;
        exchange(ctx.axis[i].stoppedByCommand, 0);
        exchange(ctx.axis[i].fixedPulseEnd, 0);
    }
}

}  // namespace tavro::core
