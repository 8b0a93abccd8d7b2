#pragma once
// The board's battery-backed SRAM, 512 KB seen through a 2 KB window of
// ports 0x7800 to 0x7FFF: the backplane's page register (0x700F) selects
// which 2 KB the window shows.
#include <cstdint>

#include "platform/hw/backplane.h"
#include "platform/hw/battery_memory.h"
#include "platform/hw/port_device.h"

namespace tavro::hw {

inline constexpr std::uint16_t kSramWindowPort = 0x7800;
inline constexpr std::uint16_t kSramWindowPorts = 0x800;
inline constexpr std::uint32_t kSramSize = 0x80000;

class Sram final : public PortDevice {
public:
    explicit Sram(const Backplane& backplane) : backplane_(backplane), memory_(kSramSize, 0x00) {}

    std::uint8_t read(std::uint16_t offset) override { return memory_.get(address_of(offset)); }
    void write(std::uint16_t offset, std::uint8_t value) override { memory_.set(address_of(offset), value); }

    BatteryMemory& memory() { return memory_; }

private:
    std::uint32_t address_of(std::uint16_t offset) const {
        return static_cast<std::uint32_t>(backplane_.sram_page()) * kSramWindowPorts + (offset % kSramWindowPorts);
    }

    const Backplane& backplane_;
    BatteryMemory memory_;
};

}  // namespace tavro::hw
