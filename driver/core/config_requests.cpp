// Axis configuration: one mode-register read-modify-write per request, from
// the axis's shadow, sometimes followed by data writes.
#include "handlers.h"
#include "registers.h"

namespace tavro::core {
namespace {

// Plain field requests: every named axis, X then Y, the field's bits replaced
// from the request word as it comes.
std::uint16_t plain_field(DeviceContext& ctx, ModeField field, std::uint16_t axes, std::uint16_t bits) {
    // The status is success even when the mask names no axis.
    update_mode_field_axes(ctx, named_axes(axes), field, bits);
    return DRV_SUCCESS;
}

// Indexed by axis_index. The field itself tells the axes apart, since update_card_field is given
// no axis.
constexpr ModeField kOut1[2] = {ModeField::Out1X, ModeField::Out1Y};

// INP control words: 4096 rewrites the register from the unchanged shadow;
// 8192 applies the in-position bits to the chip without storing them.
constexpr std::uint16_t kInpRewriteShadow = 4096;
// Both control words are compared as whole values, not tested as bits: 12288, the two together, is
// handled as an ordinary stored update.
constexpr std::uint16_t kInpChipOnly = 8192;

constexpr std::uint16_t kSoftLimitsOn = 3;
constexpr std::uint16_t kSoftLimitsOff = 0;
constexpr std::uint16_t kCompareRealPosition = 0x20;

// Any other mode, 0 included, still reaches the mode register but loads no speed or pulse count.
constexpr bool is_external_drive_mode(std::uint16_t m) { return m == 8 || m == 16 || m == 24; }

}  // namespace

std::uint16_t handle_card_type_get(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    put(out, korvx::card_type::ModuleId, ctx.cardType);
    return DRV_SUCCESS;
}

std::uint16_t handle_ranges_get(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    put(out, korvx::ranges::XRange, ctx.axis[0].speedRange);
    put(out, korvx::ranges::YRange, ctx.axis[1].speedRange);
    return DRV_SUCCESS;
}

std::uint16_t handle_range_change(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::range_change;
    const std::uint16_t axes = named_axes(get(in, Axes));
    // With no axis named the request succeeds without calling set_speed_range; otherwise the
    // caller gets that function's status.
    if (axes == 0) return DRV_SUCCESS;
    return set_speed_range(ctx, axes, get(in, Range));
}

std::uint16_t handle_pulse_mode_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::pulse_mode;
    // Axes and Bits are this request's own fields, brought in by the using directive above. The
    // handlers below use the same names for the fields of other requests, so a body moved without
    // its directive would not mean the same.
    return plain_field(ctx, ModeField::PulseMode, get(in, Axes), get(in, Bits));
}
std::uint16_t handle_encoder_mode_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::encoder_mode;
    return plain_field(ctx, ModeField::EncoderMode, get(in, Axes), get(in, Bits));
}
std::uint16_t handle_limit_sensor_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::limit_sensor;
    return plain_field(ctx, ModeField::HardLimits, get(in, Axes), get(in, Bits));
}
std::uint16_t handle_alarm_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::alarm_set;
    return plain_field(ctx, ModeField::Alarm, get(in, Axes), get(in, Bits));
}
std::uint16_t handle_filter_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::filter;
    return plain_field(ctx, ModeField::Filter, get(in, Axes), get(in, Bits));
}

std::uint16_t handle_home_cfg_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::home_cfg;
    plain_field(ctx, ModeField::InputConfig, get(in, Axes), get(in, Levels));
    // The levels go to the mode register, while the search flags are only kept in the axis state.
    // A mask of 3 with flags 0x17 stores 0x17 for both axes.
    for (unsigned i = 0; i < 2; ++i)
        if (get(in, Axes) & axis_mask(i)) ctx.axis[i].searchFlags = get(in, SearchFlags);
    return DRV_SUCCESS;
}

std::uint16_t handle_inp_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::inp;
    const std::uint16_t axes = named_axes(get(in, Axes));
    const std::uint16_t control = get(in, Control);
    for (unsigned i = 0; i < 2; ++i) {
        if (!(axes & axis_mask(i))) continue;
        if (control == kInpRewriteShadow) {
            // The request's Bits are ignored here; the register gets what the shadow already
            // holds.
            rewrite_mode_register(ctx, i, ModeRegister::Wr2);
        } else if (control == kInpChipOnly) {
            // The new value is built from the shadow with the in-position bits replaced, but the
            // shadow is not updated. A later request with control 4096 therefore brings the stored
            // in-position bits back.
            const std::uint16_t shadow = read_shadow(ctx, i, ModeRegister::Wr2);
            RegisterTransaction t{&ctx, axis_mask(i), static_cast<std::uint16_t>((shadow & keep_bits(ModeField::InPosition)) | get(in, Bits)), 0,
                                  0};
            run_register_transaction(Transaction::WriteWr2, t);
        } else {
            update_mode_field(ctx, i, ModeField::InPosition, get(in, Bits));
        }
    }
    return DRV_SUCCESS;
}

std::uint16_t handle_out1_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::out1_get;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    // Answers from the state that handle_out1_set recorded, without reading the chip. With no axis
    // named, On is 0 and the request still succeeds.
    put(out, On, axis ? ctx.axis[axis_index(axis)].out1State : 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_out1_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::out1_set;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    const unsigned i = axis_index(axis);
    update_card_field(ctx, kOut1[i], get(in, Bits));
    // The state keeps only on or off, not the bits themselves: 0x0200 for Y is recorded as 1.
    ctx.axis[i].out1State = get(in, Bits) != 0 ? 1 : 0;
    return DRV_SUCCESS;
}

std::uint16_t handle_in3_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    // Unlike the axis masks of other requests, only exactly 1 or 2 names an axis here.
    using namespace korvx::in3;
    const std::uint16_t axes = get(in, Axis);
    std::uint16_t inputs = 0;
    // A mask of 3 reads no register, so all three inputs are reported as 0 with success, just as
    // if they were low.
    if (axes == AXIS_X || axes == AXIS_Y) inputs = read_chip_register(ctx, axes == AXIS_X ? RR4 : RR5);
    // With 0x0810 in the register, bits 11 and 4 are set, so In3 and ExpPlus are 1 and ExpMinus is
    // 0.
    put(out, In3, (inputs >> 11) & 1);
    put(out, ExpPlus, (inputs >> 4) & 1);
    put(out, ExpMinus, (inputs >> 5) & 1);
    return DRV_SUCCESS;
}

// The comparators are loaded before the limits are switched on, so that a
// running drive is never compared against stale values.
std::uint16_t handle_sw_limit_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::sw_limit;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    AxisState& state = ctx.axis[axis_index(axis)];
    // Soft limits and the ring load the same pair of comparators, so each axis records which of
    // them is the owner. A refusal returns here, before any register or comparator is written.
    if (const auto s = check_comparator_owner(load(state.comparatorOwner), COMPARATOR_OWNER_SOFT_LIMIT);
        s != DRV_SUCCESS)
        return s;

    const std::uint16_t enable = get(in, Enable);
    std::uint16_t bits = enable;
    if (enable == kSoftLimitsOn) {
        const std::uint16_t source = get(in, Source);
        // Enable 3 with source 0x20 gives 0x23. A source other than 0 or 0x20 is dropped, and the
        // limits go on with 3 alone.
        if (source == 0 || source == kCompareRealPosition) bits |= source;
        write_data32(ctx, axis, CMD_COMP_PLUS, get(in, PlusLimit));
        write_data32(ctx, axis, CMD_COMP_MINUS, get(in, MinusLimit));
    }
    update_mode_field(ctx, axis_index(axis), ModeField::SoftLimits, bits);
    // The owner changes only after the mode register has been written, and only for an enable of
    // exactly 3 or 0.
    if (enable == kSoftLimitsOn) exchange(state.comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT);
    if (enable == kSoftLimitsOff) exchange(state.comparatorOwner, COMPARATOR_OWNER_NONE);
    return DRV_SUCCESS;
}

// The ring's comparators are loaded before the ring is switched on.
std::uint16_t handle_vring_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::vring;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    AxisState& state = ctx.axis[axis_index(axis)];
    if (const auto s = check_comparator_owner(load(state.comparatorOwner), COMPARATOR_OWNER_VRING);
        s != DRV_SUCCESS)
        return s;

    const std::uint16_t enable = get(in, Enable);
    if (enable == 0) {
        // The ring goes off before the comparators are given up. In the other order, a soft limit
        // request on another thread could load them while the ring still used them.
        update_mode_field(ctx, axis_index(axis), ModeField::Ring, 0);
        exchange(state.comparatorOwner, COMPARATOR_OWNER_NONE);
        return DRV_SUCCESS;
    }
    // A ring of 1000 positions counts 0 to 999, so 999 is loaded. The subtraction is unsigned: a
    // Ring of 0 wraps to 0xFFFFFFFF.
    const std::uint32_t ring_top = static_cast<std::uint32_t>(get(in, Ring)) - 1;
    write_data32(ctx, axis, CMD_COMP_PLUS, ring_top);
    write_data32(ctx, axis, CMD_COMP_MINUS, ring_top);
    update_mode_field(ctx, axis_index(axis), ModeField::Ring, enable);
    exchange(state.comparatorOwner, COMPARATOR_OWNER_VRING);
    // Both position counters restart at 0, so positions held before the ring was set are lost and
    // a caller that needs them must read them first.
    write_data32(ctx, axis, CMD_LOGICAL_POSITION, 0);
    write_data32(ctx, axis, CMD_REAL_POSITION, 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_mpg_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::mpg;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    const std::uint16_t mode = get(in, Mode);
    if (is_external_drive_mode(mode)) {
        // Start speed and drive speed get the same value, which leaves no difference to accelerate
        // through. Speeds and pulse count are loaded before the mode is set below, because from
        // then on an outside signal can start a drive.
        write_data16(ctx, axis, CMD_START_SPEED, get(in, Speed));
        write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, Speed));
        write_data32(ctx, axis, CMD_OUTPUT_PULSES, get(in, Pulses));
    }
    update_mode_field(ctx, axis_index(axis), ModeField::ExternalDrive, mode);
    AxisState& state = ctx.axis[axis_index(axis)];
    // Both marks are cleared for every mode, 0 included, so that the end of an earlier drive is
    // not taken for that of the next.
    exchange(state.stoppedByCommand, 0);
    exchange(state.fixedPulseEnd, 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_int_factor_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::int_factor;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    // Unlike the plain field requests, this one masks the caller's word, so factor bits outside
    // the field are dropped instead of reaching the rest of the register.
    update_mode_field(ctx, axis_index(axis), ModeField::InterruptFactors,
                      get(in, Factors) & mode_field(ModeField::InterruptFactors).bits);
    return DRV_SUCCESS;
}

std::uint16_t handle_t_avoid_triangle_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::avoid_triangle;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    update_mode_field(ctx, axis_index(axis), ModeField::AvoidTriangle, get(in, Enable));
    return DRV_SUCCESS;
}

std::uint16_t handle_vorbus_output(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    using namespace korvx::vorbus_output;
    // The status comes from write_vorbus_word, so a refusal there reaches the caller. The input
    // request below returns success whatever was read.
    return write_vorbus_word(ctx, get(in, Group), get(in, Data));
}

std::uint16_t handle_vorbus_input(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::vorbus_input;
    put(out, Data, read_vorbus_word(ctx, get(in, Group), get(in, Mode)));
    return DRV_SUCCESS;
}

}  // namespace tavro::core
