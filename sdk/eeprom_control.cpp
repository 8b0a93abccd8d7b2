#include "sdk/eeprom_control.h"

#include <mutex>

#include "sdk/ports.h"
#include "vam_sdk.h"

namespace vam {
namespace {

constexpr BYTE kControlAtAttach = 0x0D;
constexpr BYTE kWriteProtect = 0x02;
constexpr char kMutexName[] = "EEP_Protect";

std::atomic<BYTE> control{kControlAtAttach};
std::atomic<HANDLE> mutex_handle{nullptr};
std::mutex setup_lock;

}  // namespace

std::atomic<BYTE>& eeprom_control() { return control; }

HANDLE eeprom_mutex() { return mutex_handle.load(); }

EepromLock::EepromLock() {
    HANDLE mutex = eeprom_mutex();
    if (mutex == nullptr) return;
    // An owner that ended without releasing leaves the bus to us all the same.
    const DWORD result = WaitForSingleObject(mutex, INFINITE);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

EepromLock::~EepromLock() {
    if (held_) ReleaseMutex(eeprom_mutex());
}

void setup_eeprom_control(bool port_access) {
    std::lock_guard lock(setup_lock);
    control = kControlAtAttach;
    if (port_access) {
        out(kPortEepromControl, kControlAtAttach);
        out(kPortEepromMirror, kControlAtAttach);
    }
    // The handle stays open to the end of the process; a second attach keeps it.
    if (mutex_handle.load() == nullptr) mutex_handle = CreateMutexA(nullptr, FALSE, kMutexName);
}

}  // namespace vam

namespace {

// The control byte also carries the bus lines: the switch waits for a block
// of another thread or process to end instead of changing it mid-transfer.
void set_write_protect(bool on) {
    vam::EepromLock lock;
    std::atomic<BYTE>& control = vam::eeprom_control();
    const BYTE value = on ? static_cast<BYTE>(control | vam::kWriteProtect) : static_cast<BYTE>(control & ~vam::kWriteProtect);
    control = value;
    vam::out(vam::kPortEepromControl, value);
}

}  // namespace

extern "C" void vam_EnableEEPROM(int enable) { set_write_protect(enable == 0); }

void VEP_WriteEnable() { set_write_protect(false); }
