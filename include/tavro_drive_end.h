// The texts that name why a drive ended, one per bit of the end status word
// that tavro_motion_done returns, in the order they are tested: the first set
// bit names the end. Programs and utilities share this one table.
#pragma once

#include <cstdint>
#include <string_view>

struct DriveEndName {
    std::uint16_t bit;
    std::string_view name;
};

inline constexpr DriveEndName DRIVE_END_NAMES[] = {
    {0x0001, "DRIVE_FINISH_WITH_SW_LIMIT_POSITIVE"},
    {0x0002, "DRIVE_FINISH_WITH_SW_LIMIT_NEGATIVE"},
    {0x0004, "DRIVE_FINISH_WITH_STOP_COMMAND"},
    {0x0080, "DRIVE_FINISH_OUTPUT_FIXED_PULSE"},
    {0x1000, "DRIVE_FINISH_WITH_LIMIT_POSITIVE"},
    {0x2000, "DRIVE_FINISH_WITH_LIMIT_NEGATIVE"},
    {0x4000, "DRIVE_FINISH_WITH_ALARM"},
    {0x8000, "DRIVE_FINISH_WITH_EMG"},
};

// Empty for a status that sets none of the named bits.
constexpr std::string_view drive_end_name(std::uint16_t status) {
    for (const auto& n : DRIVE_END_NAMES)
        if (status & n.bit) return n.name;
    return {};
}
