#pragma once
// The EEPROM's control byte and the mutex `EEP_Protect` that guards its bus
// between processes, as attach sets them up.
#include <atomic>

#include "platform/win32/windows.h"

namespace vam {

// The control byte this process last wrote to the EEPROM control port.
std::atomic<BYTE>& eeprom_control();
// The process's handle of `EEP_Protect`, or nullptr before attach (or when
// attach found another processor).
HANDLE eeprom_mutex();

// `EEP_Protect` held for the scope: one EEPROM bus user at a time, in every
// process. Not held when attach made no mutex (another processor).
class EepromLock {
public:
    EepromLock();
    ~EepromLock();
    EepromLock(const EepromLock&) = delete;
    EepromLock& operator=(const EepromLock&) = delete;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// Attach's set-up: the control byte written to the control port and its
// mirror (only with port access granted), and `EEP_Protect` created or
// opened once per process.
void setup_eeprom_control(bool port_access);

}  // namespace vam
