#pragma once
// A device seen through a window of byte ports: the module in a slot, the
// motion chip on its card, a backplane register. Offsets count from the
// window's start, whatever the port spacing of the window.
#include <cstdint>

namespace tavro::hw {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t read(std::uint16_t offset) = 0;
    virtual void write(std::uint16_t offset, std::uint8_t value) = 0;
};

}  // namespace tavro::hw
