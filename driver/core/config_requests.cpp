// Axis configuration: one mode-register read-modify-write per request, from
// the axis's shadow, sometimes followed by data writes.
#include "handlers.h"
#include "registers.h"

namespace tavro::core {
// Decodes axis configuration requests into changes of WR1 to WR4 and of the driver's own axis
// records. Each mode-register handler names the bits to keep and the bits to set, so fields that
// share a register survive one another's requests. Soft limits and the position ring use the same
// two comparators, so both check and update comparatorOwner. In the handlers that pick one axis, a
// request naming none succeeds and changes nothing on the card.
inline namespace TAVRO_CORE_BUILD_NS {
namespace {

// Plain field requests: every named axis, X then Y, new := (shadow & keep) | w2.
template <ModeRegister Reg, std::uint16_t Keep>
std::uint16_t plain_field(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    // Word 2 is merged unmasked, so the caller sends the bits already in register position and
    // inside the field.
    update_mode_field_axes(ctx, named_axes(in.w[1]), Reg, Keep, u16(in, 2));
    return DRV_SUCCESS;
}

constexpr std::uint16_t kOut1Bit[2] = {0x0002, 0x0200};

// INP control words: 4096 rewrites the register from the unchanged shadow;
// 8192 applies the in-position bits to the chip without storing them.
constexpr std::uint16_t kInpRewriteShadow = 4096;
constexpr std::uint16_t kInpChipOnly = 8192;

constexpr std::uint16_t kSoftLimitsOn = 3;
constexpr std::uint16_t kSoftLimitsOff = 0;
constexpr std::uint16_t kCompareRealPosition = 0x20;

// 8, 16 and 24 are the nonzero settings of bits 3 and 4, the field handle_mpg_set replaces in WR3.
constexpr bool is_external_drive_mode(std::uint16_t m) { return m == 8 || m == 16 || m == 24; }

}  // namespace

std::uint16_t handle_card_type_get(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    out.w[1] = ctx.cardType;
    return DRV_SUCCESS;
}

std::uint16_t handle_ranges_get(DeviceContext& ctx, const MotionRequest&, MotionRequest& out) {
    out.w[1] = ctx.axis[0].speedRange;
    out.w[2] = ctx.axis[1].speedRange;
    return DRV_SUCCESS;
}

std::uint16_t handle_range_change(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axes = named_axes(in.w[1]);
    if (axes == 0) return DRV_SUCCESS;
    return set_speed_range(ctx, axes, u32(in, 2));
}

std::uint16_t handle_pulse_mode_set(DeviceContext& c, const MotionRequest& i, MotionRequest& o) {
    // 0xFE3F clears bits 6 to 8. The WR2 masks in these handlers clear separate bits: 9 to 11 for
    // the encoder, 2 to 4 for the limit sensors, 12 and 13 for the alarm, 14 and 15 for
    // in-position, and 0, 1 and 5 for the soft limits. Together they cover the whole register.
    return plain_field<ModeRegister::Wr2, 0xFE3F>(c, i, o);
}
std::uint16_t handle_encoder_mode_set(DeviceContext& c, const MotionRequest& i, MotionRequest& o) {
    return plain_field<ModeRegister::Wr2, 0xF1FF>(c, i, o);
}
std::uint16_t handle_limit_sensor_set(DeviceContext& c, const MotionRequest& i, MotionRequest& o) {
    return plain_field<ModeRegister::Wr2, 0xFFE3>(c, i, o);
}
std::uint16_t handle_alarm_set(DeviceContext& c, const MotionRequest& i, MotionRequest& o) {
    return plain_field<ModeRegister::Wr2, 0xCFFF>(c, i, o);
}
std::uint16_t handle_filter_set(DeviceContext& c, const MotionRequest& i, MotionRequest& o) {
    return plain_field<ModeRegister::Wr3, 0x00FF>(c, i, o);
}

std::uint16_t handle_home_cfg_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    // Bits 0 to 6 of WR1 are replaced from word 2, while word 3 is only remembered in searchFlags.
    // The result can be dropped because plain_field has no refusal.
    plain_field<ModeRegister::Wr1, 0xFF80>(ctx, in, out);
    for (unsigned i = 0; i < 2; ++i)
        if (in.w[1] & axis_mask(i)) ctx.axis[i].searchFlags = u16(in, 3);
    return DRV_SUCCESS;
}

std::uint16_t handle_inp_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axes = named_axes(in.w[1]);
    const std::uint16_t control = u16(in, 3);
    for (unsigned i = 0; i < 2; ++i) {
        if (!(axes & axis_mask(i))) continue;
        if (control == kInpRewriteShadow) {
            // Keeping all bits and setting none yields the shadow itself, which puts the stored
            // bits back after an earlier chip-only write.
            update_mode_field(ctx, i, ModeRegister::Wr2, 0xFFFF, 0);
        } else if (control == kInpChipOnly) {
            // With shadow 0xC005 and word 2 at 0x8000 the chip gets 0x8005 while the shadow stays
            // 0xC005, so the next shadow-based WR2 update brings the stored bits back.
            const std::uint16_t shadow = read_shadow(ctx, i, ModeRegister::Wr2);
            RegisterTransaction t{&ctx, axis_mask(i), static_cast<std::uint16_t>((shadow & 0x3FFF) | u16(in, 2)), 0, 0};
            run_register_transaction(Transaction::WriteWr2, t);
        } else {
            update_mode_field(ctx, i, ModeRegister::Wr2, 0x3FFF, u16(in, 2));
        }
    }
    return DRV_SUCCESS;
}

std::uint16_t handle_out1_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    out.w[1] = axis ? ctx.axis[axis_index(axis)].out1State : 0;
    return DRV_SUCCESS;
}

std::uint16_t handle_out1_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    const unsigned i = axis_index(axis);
    // For Y the mask is 0xFDFF; the cast drops the upper bits that integer promotion adds to the
    // complement.
    update_wr4(ctx, static_cast<std::uint16_t>(~kOut1Bit[i]), u16(in, 2));
    ctx.axis[i].out1State = u16(in, 2) != 0 ? 1 : 0;
    return DRV_SUCCESS;
}

std::uint16_t handle_in3_get(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    // Unlike the axis masks of other requests, only exactly 1 or 2 names an axis here.
    const std::uint16_t axes = u16(in, 1);
    if (axes != AXIS_X && axes != AXIS_Y) {
        out.w[1] = out.w[2] = out.w[3] = 0;
        return DRV_SUCCESS;
    }
    const std::uint16_t inputs = read_chip_register(ctx, axes == AXIS_X ? RR4 : RR5);
    // An input word of 0x0810 has bits 11 and 4 set and replies 1, 1, 0.
    out.w[1] = (inputs >> 11) & 1;
    out.w[2] = (inputs >> 4) & 1;
    out.w[3] = (inputs >> 5) & 1;
    return DRV_SUCCESS;
}

// The comparators are loaded before the limits are switched on, so that a
// running drive is never compared against stale values.
std::uint16_t handle_sw_limit_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    AxisState& state = ctx.axis[axis_index(axis)];
    if (const auto s = check_comparator_owner(load(state.comparatorOwner), COMPARATOR_OWNER_SOFT_LIMIT);
        s != DRV_SUCCESS)
        return s;

    const std::uint16_t enable = u16(in, 2);
    std::uint16_t bits = enable;
    if (enable == kSoftLimitsOn) {
        const std::uint16_t source = u16(in, 3);
        // Any other source value is ignored, which leaves bit 5 clear. Enable 3 with source 0x20
        // gives 0x23, and the keep mask 0xFFDC clears exactly those three bits beforehand.
        if (source == 0 || source == kCompareRealPosition) bits |= source;
        write_data32(ctx, axis, CMD_COMP_PLUS, u32(in, 4));
        write_data32(ctx, axis, CMD_COMP_MINUS, u32(in, 5));
    }
    update_mode_field(ctx, axis_index(axis), ModeRegister::Wr2, 0xFFDC, bits);
    // Ownership changes only for 3 and 0; other enable values leave the comparators with their
    // present owner.
    if (enable == kSoftLimitsOn) exchange(state.comparatorOwner, COMPARATOR_OWNER_SOFT_LIMIT);
    if (enable == kSoftLimitsOff) exchange(state.comparatorOwner, COMPARATOR_OWNER_NONE);
    return DRV_SUCCESS;
}

// The ring's comparators are loaded before the ring is switched on.
std::uint16_t handle_vring_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    AxisState& state = ctx.axis[axis_index(axis)];
    if (const auto s = check_comparator_owner(load(state.comparatorOwner), COMPARATOR_OWNER_VRING);
        s != DRV_SUCCESS)
        return s;

    const std::uint16_t enable = u16(in, 2);
    if (enable == 0) {
        // Switching off clears bit 6 and frees the comparators, but leaves their values and the
        // position counters alone.
        update_mode_field(ctx, axis_index(axis), ModeRegister::Wr3, 0xFFBF, 0);
        exchange(state.comparatorOwner, COMPARATOR_OWNER_NONE);
        return DRV_SUCCESS;
    }
    // The ring counts from 0, so a length of 10000 puts 9999 into both comparators.
    const std::uint32_t ring_top = u32(in, 3) - 1;
    write_data32(ctx, axis, CMD_COMP_PLUS, ring_top);
    write_data32(ctx, axis, CMD_COMP_MINUS, ring_top);
    update_mode_field(ctx, axis_index(axis), ModeRegister::Wr3, 0xFFBF, enable);
    exchange(state.comparatorOwner, COMPARATOR_OWNER_VRING);
    // 0 lies inside a ring of every length, so both counters restart from a position the ring can
    // hold.
    write_data32(ctx, axis, CMD_LOGICAL_POSITION, 0);
    write_data32(ctx, axis, CMD_REAL_POSITION, 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_mpg_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    const std::uint16_t mode = u16(in, 2);
    // The data is loaded before the mode is written. Both speeds take word 4, and word 3 supplies
    // only 16 bits of pulse count. Other modes skip the loads and just change the field.
    if (is_external_drive_mode(mode)) {
        write_data16(ctx, axis, CMD_START_SPEED, u16(in, 4));
        write_data16(ctx, axis, CMD_DRIVE_SPEED, u16(in, 4));
        write_data32(ctx, axis, CMD_OUTPUT_PULSES, u16(in, 3));
    }
    update_mode_field(ctx, axis_index(axis), ModeRegister::Wr3, 0xFFE7, mode);
    AxisState& state = ctx.axis[axis_index(axis)];
    exchange(state.stoppedByCommand, 0);
    exchange(state.fixedPulseEnd, 0);
    return DRV_SUCCESS;
}

std::uint16_t handle_int_factor_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    // The mask strips the low nine bits of word 2, so 0xFFFF sets 0xFE00 and cannot reach the home
    // configuration in bits 0 to 6.
    update_mode_field(ctx, axis_index(axis), ModeRegister::Wr1, 0x01FF, u16(in, 2) & 0xFE00);
    return DRV_SUCCESS;
}

std::uint16_t handle_t_avoid_triangle_set(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    const std::uint16_t axis = lowest_axis(in.w[1]);
    if (axis == 0) return DRV_SUCCESS;
    update_mode_field(ctx, axis_index(axis), ModeRegister::Wr3, 0xFFDF, u16(in, 2));
    return DRV_SUCCESS;
}

std::uint16_t handle_vorbus_output(DeviceContext& ctx, const MotionRequest& in, MotionRequest&) {
    // The status of the write becomes the status of the request, unlike the input side, which
    // reports success regardless.
    return write_vorbus_word(ctx, u16(in, 1), u16(in, 2));
}

std::uint16_t handle_vorbus_input(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    out.w[1] = read_vorbus_word(ctx, u16(in, 1), u16(in, 2));
    return DRV_SUCCESS;
}

}  // namespace TAVRO_CORE_BUILD_NS
}  // namespace tavro::core
