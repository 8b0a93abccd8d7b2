// The mode fields of the chip's write-only mode registers: the register each
// lives in and its bits. A write of a field replaces those bits and keeps
// every other bit of the register's shadow, so its keep mask is the
// complement of its bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavro::core {

// The mode registers: WR1 to WR3 per axis, WR4 and WR5 one per card.
enum class ModeRegister : std::uint8_t { Wr1, Wr2, Wr3, Wr4, Wr5 };

enum class ModeField : std::uint8_t {
    InputConfig,         // near-home, home and index input levels and stop enables
    SearchEnables,       // the three input stop enables a search arms
    InterruptFactors,
    DriveEndInterrupt,   // set when a stop reason is recorded
    SoftLimits,          // software limit + and - enables, comparison source
    HardLimits,          // hardware limit stop mode and logic levels
    PulseMode,           // pulse output type, pulse and direction logic
    EncoderMode,
    Alarm,               // alarm logic level and enable
    InPosition,          // in-position logic level and enable
    Profile,             // profile mode of the next drive
    ExternalDrive,       // external (manual pulse generator) drive mode
    AvoidTriangle,
    Ring,                // variable ring enable
    Filter,              // input filter enables and delay
    Out1X,
    Out1Y,
    InterpolationMode,   // constant vector speed
};

struct ModeFieldInfo {
    ModeField field;
    ModeRegister reg;
    std::uint16_t bits;
};

inline constexpr ModeFieldInfo kModeFields[] = {
    {ModeField::InputConfig, ModeRegister::Wr1, 0x007F},        // bits 0-6
    {ModeField::SearchEnables, ModeRegister::Wr1, 0x002A},      // bits 1, 3, 5
    {ModeField::InterruptFactors, ModeRegister::Wr1, 0xFE00},   // bits 9-15
    {ModeField::DriveEndInterrupt, ModeRegister::Wr1, 0x8000},  // bit 15
    {ModeField::SoftLimits, ModeRegister::Wr2, 0x0023},         // bits 0-1, 5
    {ModeField::HardLimits, ModeRegister::Wr2, 0x001C},         // bits 2-4
    {ModeField::PulseMode, ModeRegister::Wr2, 0x01C0},          // bits 6-8
    {ModeField::EncoderMode, ModeRegister::Wr2, 0x0E00},        // bits 9-11
    {ModeField::Alarm, ModeRegister::Wr2, 0x3000},              // bits 12-13
    {ModeField::InPosition, ModeRegister::Wr2, 0xC000},         // bits 14-15
    {ModeField::Profile, ModeRegister::Wr3, 0x0007},            // bits 0-2
    {ModeField::ExternalDrive, ModeRegister::Wr3, 0x0018},      // bits 3-4
    {ModeField::AvoidTriangle, ModeRegister::Wr3, 0x0020},      // bit 5
    {ModeField::Ring, ModeRegister::Wr3, 0x0040},               // bit 6
    {ModeField::Filter, ModeRegister::Wr3, 0xFF00},             // bits 8-15
    {ModeField::Out1X, ModeRegister::Wr4, 0x0002},              // bit 1
    {ModeField::Out1Y, ModeRegister::Wr4, 0x0200},              // bit 9
    {ModeField::InterpolationMode, ModeRegister::Wr5, 0x0300},  // bits 8-9
};

constexpr bool mode_fields_in_order() {
    for (std::size_t i = 0; i < std::size(kModeFields); ++i)
        if (static_cast<std::size_t>(kModeFields[i].field) != i) return false;
    return true;
}
static_assert(mode_fields_in_order(), "kModeFields lists every field once, in the order of ModeField");

constexpr const ModeFieldInfo& mode_field(ModeField field) { return kModeFields[static_cast<std::size_t>(field)]; }

// The bits of the field's register that a write of the field keeps.
constexpr std::uint16_t keep_bits(ModeField field) { return static_cast<std::uint16_t>(~mode_field(field).bits); }

}  // namespace tavro::core
