#pragma once
// The motion chip as the TavroF card sees it: sixteen byte ports at card
// offsets 48 to 63, addressed here as 0 to 15.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/hw/axis_machine.h"
#include "platform/hw/clock.h"

namespace tavro::hw {

class ChipWindow {
public:
    virtual ~ChipWindow() = default;
    virtual std::uint8_t read(unsigned offset) = 0;
    virtual void write(unsigned offset, std::uint8_t value) = 0;
};

// The chip that sits on every TavroF card, with the machine behind each axis.
std::unique_ptr<ChipWindow> make_chip(const Clock& clock, const std::array<AxisMachine, 2>& axes);

}  // namespace tavro::hw
