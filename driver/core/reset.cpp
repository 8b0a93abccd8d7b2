// Chip reset: the chip and the driver's records back to their defaults.
#include "handlers.h"
#include "registers.h"

namespace tavro::core {
namespace {

constexpr std::uint16_t kResetJerk = 0xFFFF;
constexpr std::uint16_t kResetSpeed = 8000;
constexpr std::uint16_t kResetFilter = 0x0100;

}  // namespace

void reset_chip(DeviceContext& ctx) {
    write_chip_register(ctx, WR0, CMD_RESET);
    ctx.wr4Shadow = 0;
    ctx.wr5Shadow = 0;
    for (AxisState& axis : ctx.axis) {
        axis.speedRange = kDefaultSpeedRange;
        axis.wr1Shadow = axis.wr2Shadow = axis.wr3Shadow = 0;
        axis.searchFlags = 0;
        axis.out1State = 0;
        exchange(axis.stopReason, 0);
        exchange(axis.stoppedByCommand, 0);
        exchange(axis.fixedPulseEnd, 0);
        exchange(axis.comparatorOwner, COMPARATOR_OWNER_NONE);
    }
    exchange(ctx.interpBusy, 0);
    ctx.contiState = ContiInterpState{};

    set_speed_range(ctx, AXIS_XY, kDefaultSpeedRange);
    set_jerk(ctx, AXIS_XY, kResetJerk);
    write_data16(ctx, AXIS_XY, CMD_START_SPEED, kResetSpeed);
    write_data16(ctx, AXIS_XY, CMD_DRIVE_SPEED, kResetSpeed);
    write_data32(ctx, AXIS_XY, CMD_LOGICAL_POSITION, 0);
    write_data32(ctx, AXIS_XY, CMD_REAL_POSITION, 0);
    update_mode_field_axes(ctx, AXIS_XY, ModeField::Filter, kResetFilter);
    write_chip_register(ctx, WR0, 0);
}

std::uint16_t handle_mcx31x_reset(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    reset_chip(ctx);
    return handle_ranges_get(ctx, in, out);
}

}  // namespace tavro::core
