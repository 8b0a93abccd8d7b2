#include "registers.h"

namespace tavro::core {
namespace {

// Holds the register lock for one scope, so early returns release it too. A context with a null
// registerLock runs without locking. Copying is disabled because a copy would unlock a second
// time.
class RegisterGuard {
public:
    explicit RegisterGuard(DeviceContext& ctx) : lock_(ctx.registerLock) {
        if (lock_) lock_->lock();
    }
    ~RegisterGuard() {
        if (lock_) lock_->unlock();
    }
    RegisterGuard(const RegisterGuard&) = delete;
    RegisterGuard& operator=(const RegisterGuard&) = delete;

private:
    RegisterLock* lock_;
};

std::uint32_t port_of(const DeviceContext& ctx, std::uint32_t offset) {
    // Offsets count registers, not ports: with a stride of 4, offset 3 lies 12 above portBase.
    return ctx.portBase + ctx.stride * offset;
}
void out_byte(DeviceContext& ctx, std::uint32_t offset, std::uint8_t value) {
    ctx.ports->out(port_of(ctx, offset), value);
}
std::uint8_t in_byte(DeviceContext& ctx, std::uint32_t offset) {
    return ctx.ports->in(port_of(ctx, offset));
}

// High byte first: the low-byte write to WR0 issues the command.
void write_register_unlocked(DeviceContext& ctx, unsigned r, std::uint16_t value) {
    out_byte(ctx, kChipOffset + 2 * r + 1, static_cast<std::uint8_t>(value >> 8));
    out_byte(ctx, kChipOffset + 2 * r, static_cast<std::uint8_t>(value & 0xFF));
}
// High byte first: the chip latches the word on the high-byte read.
std::uint16_t read_register_unlocked(DeviceContext& ctx, unsigned r) {
    const std::uint8_t high = in_byte(ctx, kChipOffset + 2 * r + 1);
    const std::uint8_t low = in_byte(ctx, kChipOffset + 2 * r);
    return static_cast<std::uint16_t>(high << 8 | low);
}
void select_unlocked(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command) {
    // The axis mask goes into bits 8 to 11 and the command into the low byte: axes 3 with command
    // 0x25 gives 0x0325.
    write_register_unlocked(ctx, WR0, static_cast<std::uint16_t>((axes & 0x0F) << 8 | (command & 0xFF)));
}

// Each case is several port accesses that share WR0, WR6 and WR7, so another thread's access in
// between would redirect or corrupt it. The field t.value is the register content for the WR1 to
// WR3 writes, the command for data transfers, and the result for RR1 to RR3 reads.
void run_unlocked(Transaction type, RegisterTransaction& t) {
    DeviceContext& ctx = *t.context;
    switch (type) {
    case Transaction::WriteWr1:
    case Transaction::WriteWr2:
    case Transaction::WriteWr3:
        // Each axis has its own WR1 to WR3 behind the same ports; the no-operation command selects
        // whose register the next write reaches.
        select_unlocked(ctx, t.axes, CMD_NOP);
        // Depends on the three write types being numbered 0, 1 and 2 in register order.
        write_register_unlocked(ctx, WR1 + static_cast<unsigned>(type), t.value);
        return;
    case Transaction::Data16:
        // Data must be in place first, because the WR0 write that follows makes the chip act on
        // it.
        write_register_unlocked(ctx, WR6, t.dataLow);
        select_unlocked(ctx, t.axes, t.value);
        return;
    case Transaction::Data32:
        write_register_unlocked(ctx, WR7, t.dataHigh);
        write_register_unlocked(ctx, WR6, t.dataLow);
        select_unlocked(ctx, t.axes, t.value);
        return;
    case Transaction::ReadRr1:
    case Transaction::ReadRr2:
    case Transaction::ReadRr3:
        select_unlocked(ctx, t.axes, CMD_NOP);
        // The read types follow on from 5, so type 5 reads RR1 and type 7 reads RR3. Renumbering
        // the enum would select wrong registers.
        t.value = read_register_unlocked(ctx, RR1 + static_cast<unsigned>(type) - 5);
        return;
    case Transaction::Read16:
        // Reads run the other way round from writes: the command makes the chip fill RR6 and RR7,
        // which are read afterwards.
        select_unlocked(ctx, t.axes, t.value);
        t.dataLow = read_register_unlocked(ctx, RR6);
        return;
    case Transaction::Read32:
        select_unlocked(ctx, t.axes, t.value);
        t.dataLow = read_register_unlocked(ctx, RR6);
        t.dataHigh = read_register_unlocked(ctx, RR7);
        return;
    }
}

constexpr Transaction write_type(ModeRegister reg) {
    // The cast works only while ModeRegister and the three write transactions share the same
    // numbers.
    return static_cast<Transaction>(static_cast<std::uint8_t>(reg));
}

std::uint16_t& shadow_of(AxisState& axis, ModeRegister reg) {
    if (reg == ModeRegister::Wr1) return axis.wr1Shadow;
    if (reg == ModeRegister::Wr2) return axis.wr2Shadow;
    return axis.wr3Shadow;
}

std::uint16_t update_axis_register(DeviceContext& ctx, unsigned axis, ModeRegister reg, std::uint16_t keep,
                                   std::uint16_t bits) {
    RegisterGuard guard(ctx);
    std::uint16_t& shadow = shadow_of(ctx.axis[axis], reg);
    const auto value = static_cast<std::uint16_t>((shadow & keep) | bits);
    RegisterTransaction t{&ctx, axis_mask(axis), value, 0, 0};
    run_unlocked(write_type(reg), t);
    shadow = value;
    return value;
}

}  // namespace

void write_chip_register(DeviceContext& ctx, unsigned r, std::uint16_t value) {
    RegisterGuard guard(ctx);
    write_register_unlocked(ctx, r, value);
}

std::uint16_t read_chip_register(DeviceContext& ctx, unsigned r) {
    RegisterGuard guard(ctx);
    return read_register_unlocked(ctx, r);
}

void run_register_transaction(Transaction type, RegisterTransaction& t) {
    RegisterGuard guard(*t.context);
    run_unlocked(type, t);
}

void issue_command(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command) {
    // Builds the same word as select_unlocked but takes the lock itself, so it must not be called
    // with the lock already held. The interpolation commands pass 0 as axes.
    write_chip_register(ctx, WR0, static_cast<std::uint16_t>((axes & 0x0F) << 8 | (command & 0xFF)));
}

void write_data16(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command, std::uint16_t value) {
    RegisterTransaction t{&ctx, axes, command, value, 0};
    run_register_transaction(Transaction::Data16, t);
}

void write_data32(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command, std::uint32_t value) {
    RegisterTransaction t{&ctx, axes, command, static_cast<std::uint16_t>(value & 0xFFFF),
                          static_cast<std::uint16_t>(value >> 16)};
    run_register_transaction(Transaction::Data32, t);
}

std::uint16_t read_data16(DeviceContext& ctx, std::uint16_t axis, std::uint16_t command) {
    RegisterTransaction t{&ctx, axis, command, 0, 0};
    run_register_transaction(Transaction::Read16, t);
    return t.dataLow;
}

std::uint32_t read_data32(DeviceContext& ctx, std::uint16_t axis, std::uint16_t command) {
    RegisterTransaction t{&ctx, axis, command, 0, 0};
    run_register_transaction(Transaction::Read32, t);
    return static_cast<std::uint32_t>(t.dataHigh) << 16 | t.dataLow;
}

std::uint16_t read_axis_register(DeviceContext& ctx, std::uint16_t axis, Transaction type) {
    RegisterTransaction t{&ctx, axis, 0, 0, 0};
    run_register_transaction(type, t);
    return t.value;
}

std::uint16_t set_speed_range(DeviceContext& ctx, std::uint16_t axes, std::uint32_t range) {
    // The range is refused if any of the named axes is driving, and then neither the chip nor the
    // stored speedRange changes.
    if (rr0_driving(read_rr0(ctx)) & axes) return DRV_ERROR_MOTION_NOT_COMPLETE;
    write_data32(ctx, axes, CMD_RANGE, range);
    // The stored copy is what handle_conti_interp_set saves for Y, so it has to follow each range
    // written to the chip.
    for (unsigned i = 0; i < 2; ++i)
        if (axes & axis_mask(i)) ctx.axis[i].speedRange = range;
    return DRV_SUCCESS;
}

void set_jerk(DeviceContext& ctx, std::uint16_t axes, std::uint16_t jerk) {
    write_data16(ctx, axes, CMD_JERK, jerk);
    write_data16(ctx, axes, CMD_ACCELERATION, kAccelerationAfterJerk);
}

std::uint16_t update_mode_field(DeviceContext& ctx, unsigned axis, ModeField field, std::uint16_t bits) {
    return update_axis_register(ctx, axis, mode_field(field).reg, keep_bits(field), bits);
}

void rewrite_mode_register(DeviceContext& ctx, unsigned axis, ModeRegister reg) {
    update_axis_register(ctx, axis, reg, 0xFFFF, 0);  // every bit kept
}

std::uint16_t read_shadow(DeviceContext& ctx, unsigned axis, ModeRegister reg) {
    RegisterGuard guard(ctx);
    return shadow_of(ctx.axis[axis], reg);
}

void update_mode_field_axes(DeviceContext& ctx, std::uint16_t axes, ModeField field, std::uint16_t bits) {
    for (unsigned i = 0; i < 2; ++i)
        if (axes & axis_mask(i)) update_mode_field(ctx, i, field, bits);
}

void update_card_field(DeviceContext& ctx, ModeField field, std::uint16_t bits) {
    const bool wr4 = mode_field(field).reg == ModeRegister::Wr4;
    RegisterGuard guard(ctx);
    std::uint16_t& shadow = wr4 ? ctx.wr4Shadow : ctx.wr5Shadow;
    shadow = static_cast<std::uint16_t>((shadow & keep_bits(field)) | bits);
    write_register_unlocked(ctx, wr4 ? WR4 : WR5, shadow);
}

std::uint16_t check_comparator_owner(std::uint32_t owner, std::uint32_t requester) {
    // A free comparator or one already owned by the requester passes; otherwise the error names
    // the current owner's use, not the requester's.
    if (owner == COMPARATOR_OWNER_NONE || owner == requester) return DRV_SUCCESS;
    return owner == COMPARATOR_OWNER_SOFT_LIMIT ? DRV_ERROR_CONFLICT_WITH_SOFTLIMIT
                                                : DRV_ERROR_CONFLICT_WITH_VRING;
}

// Vorbus words use offsets 32 to 47, which no register transaction touches,
// so they run without the register lock.
std::uint16_t write_vorbus_word(DeviceContext& ctx, std::uint16_t group, std::uint16_t word) {
    // A group out of range is skipped and still reported as success.
    if (group >= kGroupsPerDirection) return DRV_SUCCESS;
    out_byte(ctx, kVorbusOutputOffset + 2u * group, static_cast<std::uint8_t>(word & 0xFF));
    out_byte(ctx, kVorbusOutputOffset + 2u * group + 1, static_cast<std::uint8_t>(word >> 8));
    return DRV_SUCCESS;
}

std::uint16_t read_vorbus_word(DeviceContext& ctx, std::uint16_t group, std::uint16_t mode) {
    // Input groups are numbered from kFirstInputGroup; a group outside that span, or a mode other
    // than 1, yields 0 without a port read.
    if (mode != 1 || group < kFirstInputGroup || group >= kFirstInputGroup + kGroupsPerDirection) return 0;
    const std::uint8_t high = in_byte(ctx, kVorbusInputOffset + 2u * group + 1);
    const std::uint8_t low = in_byte(ctx, kVorbusInputOffset + 2u * group);
    return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint8_t read_module_id(DeviceContext& ctx) { return in_byte(ctx, kModuleIdOffset); }

}  // namespace tavro::core
