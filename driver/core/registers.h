// The card's port map and the chip's register layer: register accesses, the
// ten register transactions, the data setters, the mode-field updates and the
// Vorbus words. Handlers program the chip only through these.
#pragma once

#include <atomic>
#include <cstdint>

#include "core.h"
#include "mode_fields.h"

namespace tavro::core {

// Card offsets.
inline constexpr std::uint32_t kModuleIdOffset = 0;
inline constexpr std::uint32_t kVorbusInputOffset = 16;   // + 2g, g = 8..15
inline constexpr std::uint32_t kVorbusOutputOffset = 32;  // + 2g, g = 0..7
inline constexpr std::uint32_t kChipOffset = 48;          // + 2r, r = 0..7

inline constexpr std::uint16_t kFirstInputGroup = 8;
inline constexpr std::uint16_t kGroupsPerDirection = 8;

// Chip registers by number.
enum Register : unsigned { WR0 = 0, WR1, WR2, WR3, WR4, WR5, WR6, WR7 };
enum ReadRegister : unsigned { RR0 = 0, RR1, RR2, RR3, RR4, RR5, RR6, RR7 };

// Command codes (low byte of WR0).
enum Command : std::uint16_t {
    CMD_RANGE = 0x00,
    CMD_JERK = 0x01,
    CMD_ACCELERATION = 0x02,
    CMD_DECELERATION = 0x03,
    CMD_START_SPEED = 0x04,
    CMD_DRIVE_SPEED = 0x05,
    CMD_OUTPUT_PULSES = 0x06,
    CMD_DECEL_POINT = 0x07,
    CMD_CIRCLE_CENTRE = 0x08,
    CMD_LOGICAL_POSITION = 0x09,
    CMD_REAL_POSITION = 0x0A,
    CMD_COMP_PLUS = 0x0B,
    CMD_COMP_MINUS = 0x0C,
    CMD_ACCEL_OFFSET = 0x0D,
    CMD_NOP = 0x0F,
    CMD_READ_LOGICAL_POSITION = 0x10,
    CMD_READ_REAL_POSITION = 0x11,
    CMD_READ_SPEED = 0x12,
    CMD_READ_ACCELERATION = 0x13,
    CMD_FIXED_PLUS = 0x20,
    CMD_FIXED_MINUS = 0x21,
    CMD_CONTINUOUS_PLUS = 0x22,
    CMD_CONTINUOUS_MINUS = 0x23,
    CMD_HOLD = 0x24,
    CMD_RELEASE = 0x25,
    CMD_LINE = 0x30,
    CMD_DECEL_ENABLE = 0x3B,
    CMD_DECEL_DISABLE = 0x3C,
    CMD_RESET = 0x8000,  // the whole WR0 word
};

// RR0 bits.
inline constexpr std::uint16_t RR0_X_DRIVING = 0x0001;
inline constexpr std::uint16_t RR0_Y_DRIVING = 0x0002;
inline constexpr std::uint16_t RR0_X_ERROR = 0x0010;
inline constexpr std::uint16_t RR0_Y_ERROR = 0x0020;
inline constexpr std::uint16_t RR0_NEXT_SEGMENT_READY = 0x0200;

inline constexpr std::uint16_t rr0_driving(std::uint16_t rr0) { return rr0 & AXIS_XY; }
inline constexpr std::uint16_t rr0_errors(std::uint16_t rr0) { return (rr0 >> 4) & AXIS_XY; }

// WR3 bit 1 of the profile field, also bit 1 of a request's profile mode word.
inline constexpr std::uint16_t kSeparateDeceleration = 0x0002;

// A profile mode word of 0x1000 to 0x1FFF drives at constant speed (SV = V).
inline constexpr bool is_constant_speed_mode(std::uint16_t mode) { return (mode & 0xF000) == 0x1000; }

// Transaction types 0 to 9.
enum class Transaction : std::uint8_t {
    WriteWr1 = 0,
    WriteWr2 = 1,
    WriteWr3 = 2,
    Data16 = 3,
    Data32 = 4,
    ReadRr1 = 5,
    ReadRr2 = 6,
    ReadRr3 = 7,
    Read16 = 8,
    Read32 = 9,
};

struct RegisterTransaction {
    DeviceContext* context;
    std::uint16_t axes;      // WR0's high byte receives axes & 0x0F
    std::uint16_t value;     // command code or register value; read result of types 5-7
    std::uint16_t dataLow;   // WR6 / RR6
    std::uint16_t dataHigh;  // WR7 / RR7
};

// Axis helpers. Index 0 is X, 1 is Y.
inline constexpr std::uint16_t axis_mask(unsigned index) { return static_cast<std::uint16_t>(1u << index); }
inline constexpr std::uint16_t named_axes(std::uint32_t word) { return word & AXIS_XY; }
inline constexpr std::uint16_t lowest_axis(std::uint32_t word) {
    return (word & AXIS_X) ? AXIS_X : (word & AXIS_Y) ? AXIS_Y : 0;
}
inline constexpr unsigned axis_index(std::uint16_t single_axis) { return single_axis == AXIS_Y ? 1 : 0; }

// Atomic exchange on a plain field of the context.
inline std::uint32_t exchange(std::uint32_t& field, std::uint32_t value) {
    return std::atomic_ref<std::uint32_t>(field).exchange(value);
}
inline std::uint32_t load(std::uint32_t& field) {
    return std::atomic_ref<std::uint32_t>(field).load();
}

// Single register accesses, each under the register lock.
void write_chip_register(DeviceContext& ctx, unsigned r, std::uint16_t value);
std::uint16_t read_chip_register(DeviceContext& ctx, unsigned r);
inline std::uint16_t read_rr0(DeviceContext& ctx) { return read_chip_register(ctx, RR0); }

void run_register_transaction(Transaction type, RegisterTransaction& t);

// WR0 := (axes & 0x0F) << 8 | command.
void issue_command(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command);

// Data commands.
void write_data16(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command, std::uint16_t value);
void write_data32(DeviceContext& ctx, std::uint16_t axes, std::uint16_t command, std::uint32_t value);
std::uint16_t read_data16(DeviceContext& ctx, std::uint16_t axis, std::uint16_t command);
std::uint32_t read_data32(DeviceContext& ctx, std::uint16_t axis, std::uint16_t command);
std::uint16_t read_axis_register(DeviceContext& ctx, std::uint16_t axis, Transaction type);

// Speed range R: refused with 0x8002 (nothing written) while a named axis drives.
std::uint16_t set_speed_range(DeviceContext& ctx, std::uint16_t axes, std::uint32_t range);
// Jerk K, followed by A := 8000 as every jerk write must be.
void set_jerk(DeviceContext& ctx, std::uint16_t axes, std::uint16_t jerk);
inline constexpr std::uint16_t kAccelerationAfterJerk = 8000;

// Mode-field read-modify-write of a field of WR1..WR3 of one axis (mode_fields.h):
// new := (shadow & keep_bits(field)) | bits, written and stored. Returns the
// new value.
std::uint16_t update_mode_field(DeviceContext& ctx, unsigned axis, ModeField field, std::uint16_t bits);
// The same once per named axis, X before Y.
void update_mode_field_axes(DeviceContext& ctx, std::uint16_t axes, ModeField field, std::uint16_t bits);
// The same for a field of the card's WR4 or WR5.
void update_card_field(DeviceContext& ctx, ModeField field, std::uint16_t bits);
// Writes the axis's WR1..WR3 again from its unchanged shadow.
void rewrite_mode_register(DeviceContext& ctx, unsigned axis, ModeRegister reg);
// A shadow as a request outside a mode-field update reads it: under the
// register lock, since another thread's update may be storing it.
std::uint16_t read_shadow(DeviceContext& ctx, unsigned axis, ModeRegister reg);

// 0 / 0x8003 / 0x8005 of the comparator ownership test.
std::uint16_t check_comparator_owner(std::uint32_t owner, std::uint32_t requester);

// Vorbus words; groups out of range touch no port.
std::uint16_t write_vorbus_word(DeviceContext& ctx, std::uint16_t group, std::uint16_t word);
std::uint16_t read_vorbus_word(DeviceContext& ctx, std::uint16_t group, std::uint16_t mode);

}  // namespace tavro::core
