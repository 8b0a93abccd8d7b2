// Drive end status, status words, counters and the current speed and
// acceleration read-backs.
#include "handlers.h"
#include "prechecks.h"
#include "registers.h"

namespace tavro::core {
namespace {

// Answers the status, counter and speed requests by turning chip registers, mode-register shadows
// and per-axis flags into reply words. The single-axis queries reduce the request's axis word with
// lowest_axis and reply 0 when it names no axis, while the counter sets and the error query take
// the whole named mask. The done query is more than a read: it uses up the stop reason, can end a
// line or arc interpolation and can switch off search stops, so a call changes what later requests
// see.
constexpr std::uint16_t kSoftLimitCauses = 0x0003;    // RR2
constexpr std::uint16_t kErrorStopCauses = 0xF000;    // RR1: limit +, limit -, alarm, emergency
constexpr std::uint16_t kSearchStopCauses = 0x0700;   // RR1: near-home, home, index

// The counter queries share one layout, and so do the speed and acceleration
// queries: the axis in, the value out in the same word.
static_assert(korvx::cmd_counter_get::Axis.index == korvx::pos_counter_get::Axis.index &&
              korvx::cmd_counter_get::Position.index == korvx::pos_counter_get::Position.index);
static_assert(korvx::speed_get::Axis.index == korvx::acceleration_get::Axis.index &&
              korvx::speed_get::Speed.index == korvx::acceleration_get::Acceleration.index);
static_assert(korvx::cmd_counter_set::Axes.index == korvx::pos_counter_set::Axes.index &&
              korvx::cmd_counter_set::Position.index == korvx::pos_counter_set::Position.index);

// Serves both counter queries through the cmd_counter_get words; the assertions above stop the
// build if pos_counter_get ever places them elsewhere. A word naming no axis skips the read and
// still succeeds, so the caller cannot tell that 0 from a counter standing at 0.
std::uint16_t read_counter(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out, std::uint16_t command) {
    using namespace korvx::cmd_counter_get;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    put(out, Position, axis ? read_data32(ctx, axis, command) : 0);
    return DRV_SUCCESS;
}

std::uint16_t read_value16(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out, std::uint16_t command) {
    using namespace korvx::speed_get;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    put(out, Speed, axis ? read_data16(ctx, axis, command) : 0);
    return DRV_SUCCESS;
}

// Takes a mask, unlike the reads: a request naming X and Y loads the same Position into both
// counters with one write_data32 call.
std::uint16_t set_counter(DeviceContext& ctx, const MotionRequest& in, std::uint16_t command) {
    using namespace korvx::cmd_counter_set;
    const std::uint16_t axes = named_axes(get(in, Axes));
    if (axes != 0) write_data32(ctx, axes, command, get(in, Position));
    return DRV_SUCCESS;
}

// An input is active when its state equals its configured logic level.
constexpr std::uint16_t active(std::uint16_t inputs, unsigned input_bit, std::uint16_t levels, unsigned level_bit) {
    // With inputs 0x0002 and levels 0x0004, home (input bit 1, level bit 2) compares 1 with 1 and
    // is active. With levels 0 the same input is inactive, so a level bit of 0 means active low.
    return ((inputs >> input_bit) & 1) == ((levels >> level_bit) & 1) ? 1 : 0;
}

}  // namespace

// The chip keeps the cause that ended a drive in RR1 bits 12-15 until the next
// drive, while the RR0 error bit follows the inputs: a drive ended by a
// transient alarm or emergency stop still counts as ended with an error.
std::uint16_t handle_motion_done_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::motion_done;
    put(out, Done, 0);
    put(out, EndStatus, 0);
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    AxisState& state = ctx.axis[axis_index(axis)];

    const std::uint16_t rr0 = read_rr0(ctx);
    // A poll during the drive leaves here with Done 0 before any flag is touched, so the stop
    // reason is still there for the poll that sees the end.
    if (rr0_driving(rr0) & axis) return DRV_SUCCESS;

    const std::uint32_t reason = load(state.stopReason);
    const std::uint16_t rr1 = read_axis_register(ctx, axis, Transaction::ReadRr1);
    std::uint16_t status = rr1 & kErrorStopCauses;
    const bool error_bit = rr0_errors(rr0) & axis;
    // The causes keep their register positions, RR1 in bits 12-15 and RR2 in bits 0-1, so they can
    // be joined without shifts. RR2 costs a second register read and is consulted only while RR0
    // shows an error for this axis.
    if (error_bit) status |= read_axis_register(ctx, axis, Transaction::ReadRr2) & kSoftLimitCauses;

    if (reason != 0) {
        if (reason == STOP_REASON_INTERP) {
            // An interpolation that ended without an error cause is marked as a fixed-pulse end
            // here, before the flags are turned into status bits below.
            if (!error_bit && status == 0) exchange(state.fixedPulseEnd, 1);
            std::uint32_t busy = INTERP_LINE_ARC;
            // The exchange succeeds only from INTERP_LINE_ARC. A continuous interpolation holds
            // another value and stays busy through done queries until its own clear request.
            std::atomic_ref<std::uint32_t>(ctx.interpBusy).compare_exchange_strong(busy, 0);
        }
        // The reason is used once. A repeated query skips this block but still finds fixedPulseEnd
        // set, so it reports the same kind of end.
        exchange(state.stopReason, 0);
    }

    // A stop command takes precedence: when both flags are 1, END_FIXED_PULSE is not added.
    if (load(state.stoppedByCommand) == 1)
        status |= END_STOP_COMMAND;
    else if (load(state.fixedPulseEnd) == 1)
        status |= END_FIXED_PULSE;

    const std::uint16_t search_stop = rr1 & kSearchStopCauses;
    // RR1 was read before this update, so the search cause still reaches the reply even though the
    // enables are now off.
    if (ctx.doneClearsSearchEnables && search_stop != 0)
        update_mode_field(ctx, axis_index(axis), ModeField::SearchEnables, 0);

    status |= search_stop;
    put(out, Done, 1);
    // A finished drive for which no cause was found counts as a fixed-pulse end, so the caller
    // need not handle Done 1 with an empty cause.
    put(out, EndStatus, status != 0 ? status : END_FIXED_PULSE);
    return DRV_SUCCESS;
}

std::uint16_t handle_error_status_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::error_status;
    put(out, Errors, read_error_status(ctx, named_axes(get(in, Axis))));
    return DRV_SUCCESS;
}

std::uint16_t handle_mdi_status_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::mdi_status;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    put(out, Status, 0);
    if (axis == 0) return DRV_SUCCESS;
    const unsigned index = axis_index(axis);
    const std::uint16_t rr0 = read_rr0(ctx);
    const std::uint16_t rr2 = read_axis_register(ctx, axis, Transaction::ReadRr2);
    std::uint16_t word = (rr0_driving(rr0) & axis) ? 0x0001 : 0;
    word |= ((rr2 >> 2) & 1) << 1;  // hardware limit +
    word |= ((rr2 >> 3) & 1) << 2;  // hardware limit -
    // Emergency stop and alarm do not keep their RR2 order: 0x20 becomes 0x08 in the word, while
    // 0x10 stays 0x10.
    word |= ((rr2 >> 5) & 1) << 3;  // emergency stop
    word |= ((rr2 >> 4) & 1) << 4;  // alarm

    const std::uint16_t inputs = read_chip_register(ctx, axis == AXIS_X ? RR4 : RR5);
    const std::uint16_t wr1 = read_shadow(ctx, index, ModeRegister::Wr1);
    const std::uint16_t wr2 = read_shadow(ctx, index, ModeRegister::Wr2);
    word |= active(inputs, 1, wr1, 2) << 5;  // home
    word |= active(inputs, 0, wr1, 0) << 6;  // near-home
    // The input counts only while WR2 bit 15 enables the function. With WR2 0xC000 and input bit 6
    // high the word gains 0x100; with bit 15 clear it stays 0 whatever the input does. Bit 7 of
    // the word is left unused.
    if (wr2 & 0x8000) word |= active(inputs, 6, wr2, 14) << 8;  // in-position
    word |= active(inputs, 2, wr1, 4) << 9;  // index
    put(out, Status, word);
    return DRV_SUCCESS;
}

std::uint16_t handle_int_status_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::int_status;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    // The mask applies to the register value before the choice is made and drops bit 0: an RR3 of
    // 0x81 is replied as 0x80.
    put(out, Status, axis ? read_axis_register(ctx, axis, Transaction::ReadRr3) & 0xFE : 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_cmd_counter_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    return set_counter(ctx, in, CMD_LOGICAL_POSITION);
}
std::uint16_t handle_pos_counter_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    return set_counter(ctx, in, CMD_REAL_POSITION);
}
std::uint16_t handle_cmd_counter_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return read_counter(ctx, in, out, CMD_READ_LOGICAL_POSITION);
}
std::uint16_t handle_pos_counter_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return read_counter(ctx, in, out, CMD_READ_REAL_POSITION);
}
std::uint16_t handle_speed_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return read_value16(ctx, in, out, CMD_READ_SPEED);
}
std::uint16_t handle_acceleration_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return read_value16(ctx, in, out, CMD_READ_ACCELERATION);
}

}  // namespace tavro::core
