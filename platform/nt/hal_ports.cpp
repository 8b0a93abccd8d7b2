// The HAL's byte port access on the controller's port bus.
#include "platform/boot/controller.h"
#include "platform/nt/kernel.h"

extern "C" {

// Port numbers travel as the addresses the HAL takes; only their low 16 bits
// exist on the backplane.
UCHAR READ_PORT_UCHAR(PUCHAR Port) {
    return tavro::platform::controller().machine().bus().in(
        static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(Port)));
}

void WRITE_PORT_UCHAR(PUCHAR Port, UCHAR Value) {
    tavro::platform::controller().machine().bus().out(static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(Port)),
                                                       Value);
}

}  // extern "C"
