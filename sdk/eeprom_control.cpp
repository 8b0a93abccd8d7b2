#include "sdk/eeprom_control.h"

#include <mutex>

#include "sdk/ports.h"

namespace vam {
namespace {

constexpr BYTE kControlAtAttach = 0x0D;
constexpr char kMutexName[] = "EEP_Protect";

std::atomic<BYTE> control{kControlAtAttach};
std::atomic<HANDLE> mutex_handle{nullptr};
std::mutex setup_lock;

}  // namespace

std::atomic<BYTE>& eeprom_control() { return control; }

HANDLE eeprom_mutex() { return mutex_handle.load(); }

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
