// Whether a module is there: by the slot's presence bit, or (with a serial
// port handle) by a module answering at that address on the port's line.
#include "sdk/ports.h"
#include "sdk/uart.h"
#include "vam_sdk.h"

extern "C" BOOL vam_ModuleExists(HANDLE port, int slot) {
    if (port != nullptr) return vam::serial_module_answers(port, slot);
    // Only slots 0 to 7 have a presence bit.
    if (slot < 0 || slot >= static_cast<int>(vam::kSlots)) return FALSE;
    return (vam::in(vam::kPortPresence) & (1u << slot)) == 0 ? TRUE : FALSE;
}
