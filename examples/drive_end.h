// Names of the drive end status bits, first set bit first.
#pragma once

#include <cstdint>
#include <string_view>

namespace example {

struct DriveEndName {
    std::uint16_t bit;
    std::string_view name;
};

inline constexpr DriveEndName kDriveEndNames[] = {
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
    for (const auto& n : kDriveEndNames)
        if (status & n.bit) return n.name;
    return {};
}

}  // namespace example
