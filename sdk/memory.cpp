// The exports of the SRAM and the EEPROM: the argument check both share,
// then one block under the memory's lock.
#include <mutex>

#include "sdk/eeprom_bus.h"
#include "sdk/eeprom_control.h"
#include "sdk/last_error.h"
#include "sdk/ports.h"
#include "vam_sdk.h"

namespace {

constexpr DWORD kSramSize = 0x80000;
constexpr DWORD kEepromSize = 0x4000;
constexpr DWORD kSramPageShift = 11;
constexpr DWORD kSramWindowMask = 0x7FF;

struct MemoryType {
    DWORD size;
    DWORD address_error;
};
constexpr MemoryType kTypes[] = {
    {kSramSize, VAM_ERR_SRAM_ADDRESS},
    {kEepromSize, VAM_ERR_EEPROM_ADDRESS},
};

// One SRAM block at a time in this process; other processes are not held off.
std::mutex sram_lock;

// The block must lie inside the memory; written so that no sum can wrap.
BOOL check_block(DWORD address, DWORD length, int type) {
    if (type != VAM_MEMORY_SRAM && type != VAM_MEMORY_EEPROM) return vam::fail(VAM_ERR_MEMORY_TYPE);
    const MemoryType& memory = kTypes[type];
    if (address > memory.size || length > memory.size - address) return vam::fail(memory.address_error);
    return TRUE;
}

void select_page(DWORD address) { vam::out(vam::kPortSramPage, static_cast<BYTE>(address >> kSramPageShift)); }
WORD window_port(DWORD address) { return static_cast<WORD>(vam::kPortSramWindow + (address & kSramWindowMask)); }

// The page register is written before every byte, also within one page: an
// other process may have moved it in between.
void sram_read(DWORD address, BYTE* buffer, DWORD length) {
    std::lock_guard lock(sram_lock);
    for (DWORD i = 0; i < length; ++i) {
        select_page(address + i);
        buffer[i] = vam::in(window_port(address + i));
    }
}

void sram_write(DWORD address, const BYTE* buffer, DWORD length) {
    std::lock_guard lock(sram_lock);
    for (DWORD i = 0; i < length; ++i) {
        select_page(address + i);
        vam::out(window_port(address + i), buffer[i]);
    }
}

// Every byte of an EEPROM block, `EEP_Protect` held throughout; the first
// byte the EEPROM refuses fails the block.
template <class Transfer>
BOOL eeprom_block(DWORD length, Transfer transfer) {
    vam::EepromLock lock;
    if (!lock.held()) return vam::fail(VAM_ERR_EEPROM_ADDRESS);
    for (DWORD i = 0; i < length; ++i)
        if (!transfer(i)) return vam::fail(VAM_ERR_EEPROM_ADDRESS);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL vam_ReadMemory(DWORD address, BYTE* buffer, DWORD length, int type) {
    if (!check_block(address, length, type)) return FALSE;
    if (type == VAM_MEMORY_SRAM) {
        sram_read(address, buffer, length);
        return TRUE;
    }
    return eeprom_block(length, [&](DWORD i) { return vam::eeprom::read_byte(address + i, buffer[i]); });
}

BOOL vam_WriteMemory(DWORD address, const BYTE* buffer, DWORD length, int type) {
    if (!check_block(address, length, type)) return FALSE;
    if (type == VAM_MEMORY_SRAM) {
        sram_write(address, buffer, length);
        return TRUE;
    }
    return eeprom_block(length, [&](DWORD i) { return vam::eeprom::write_byte(address + i, buffer[i]); });
}

DWORD vam_GetMemorySize(int type) {
    if (type != VAM_MEMORY_SRAM && type != VAM_MEMORY_EEPROM) {
        vam::fail(VAM_ERR_MEMORY_TYPE);
        return 0;
    }
    return kTypes[type].size;
}

}  // extern "C"
