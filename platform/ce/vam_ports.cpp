// The port functions of the CE builds of the controller SDK, on the
// controller's port bus.
#include "platform/boot/controller.h"
#include "platform/ce/vam_sdk.h"

namespace {

constexpr WORD kSlotCodePort = 0x7023;

tavro::hw::PortBus& bus() { return tavro::platform::controller().machine().bus(); }

}  // namespace

extern "C" {

DWORD _vam_inp(WORD port) { return bus().in(port); }

void _vam_outp(WORD port, BYTE value) { bus().out(port, value); }

DWORD vam_GetSlotCount() {
    const unsigned code = bus().in(kSlotCodePort) & 7;
    const unsigned slots = code == 7 ? 8 : code;
    return static_cast<BYTE>(slots - 1);
}

}  // extern "C"
