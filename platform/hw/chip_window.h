#pragma once
// The motion chip as the TavroF card sees it: a port device of sixteen byte
// ports at card offsets 48 to 63, addressed here as 0 to 15.
#include <array>
#include <memory>

#include "platform/hw/axis_machine.h"
#include "platform/hw/clock.h"
#include "platform/hw/port_device.h"

namespace tavro::hw {

// The chip that sits on every TavroF card, with the machine behind each axis.
std::unique_ptr<PortDevice> make_chip(const Clock& clock, const std::array<AxisMachine, 2>& axes);

}  // namespace tavro::hw
