#pragma once
// One-byte transfers with the EEPROM over its two-wire bus, driven bit by bit
// through the control byte. The caller holds `EEP_Protect`.
#include "platform/win32/windows.h"

namespace vam::eeprom {

// Each returns false when the EEPROM refused (did not acknowledge) a byte of
// the transfer, also after acknowledge polling ran out: the bus has then
// been stopped and the write is lost or the value not read.
bool write_byte(DWORD address, BYTE value);
bool read_byte(DWORD address, BYTE& value);

}  // namespace vam::eeprom
