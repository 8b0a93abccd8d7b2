#pragma once
// The board's rotary switch (0 to 15) on the port that logical device 7 of
// the Super I/O chip names in its registers 0x62 and 0x63: bits 1 to 4 of the
// port carry the switch's bits 3 to 0, each inverted (a switch of 0 reads
// 0x1E, 15 reads 0x00).
#include <atomic>
#include <cstdint>

#include "platform/hw/port_device.h"

namespace tavro::hw {

inline constexpr std::uint16_t kRotarySwitchPort = 0x0A08;

class RotarySwitch final : public PortDevice {
public:
    std::uint8_t read(std::uint16_t) override {
        const unsigned v = value_.load();
        std::uint8_t port = 0;
        for (unsigned k = 0; k < 4; ++k)
            if (((v >> k) & 1u) == 0) port = static_cast<std::uint8_t>(port | (1u << (4 - k)));
        return port;
    }
    void write(std::uint16_t, std::uint8_t) override {}

    void set(unsigned value) { value_ = value & 0x0F; }

private:
    std::atomic<unsigned> value_{0};
};

}  // namespace tavro::hw
