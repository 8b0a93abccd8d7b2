// Attach and detach: what the SDK sets up when a process loads it and takes
// down when the process lets it go.
#include <mutex>

#include "sdk/eeprom_control.h"
#include "sdk/port_service.h"
#include "sdk/slot_interrupts.h"
#include "vam_sdk.h"

namespace {

std::mutex attach_lock;
bool attached = false;

}  // namespace

extern "C" {

// A second call while attached changes nothing: the locks, tables and the
// service handle that attach set up stay as they are.
DWORD vam_Init(void) {
    std::lock_guard lock(attach_lock);
    if (attached) return 0;
    if (!vam::on_controller_processor()) return 0;
    attached = true;
    // Without the service the process has no right to the ports: the EEPROM
    // control byte is then left unwritten.
    const bool granted = GPIO_DriverInit() == 0;
    vam::setup_eeprom_control(granted);
    return 0;
}

// The slot threads run the SDK's code and use its ports and handles: they
// stop first (outside the attach lock, which a callback may want).
void vam_Free(void) {
    vam::stop_slot_threads();
    std::lock_guard lock(attach_lock);
    if (!attached) return;
    attached = false;
    GPIO_DriverClose();
}

BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) vam_Init();
    if (reason == DLL_PROCESS_DETACH) vam_Free();
    return TRUE;
}

}  // extern "C"
