// Discovery on the XP controller: the kernel driver publishes the slots whose
// module answered (`ActiveDevices`) in its service key, and the installation
// the module id of each slot in the slot's sub-key.
#include <cstdio>

#include "discovery.h"
#include "registry_key.h"

namespace tavro::lib {

namespace {

constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\tavrof";

bool record_card(unsigned slot, DWORD moduleId) {
    if (!mark_present(slot)) return false;
    CardTableEntry& entry = *card_entry(slot);
    std::snprintf(entry.devicePath, kDevicePathChars, "\\\\.\\tavrof-%u", slot);
    entry.moduleId = static_cast<BYTE>(moduleId);
    ++scanned_card_count();
    return true;
}

}  // namespace

ResultCode scan_registry() {
    RegistryKey service;
    if (!service.open(HKEY_LOCAL_MACHINE, kServiceKey)) return ERROR_REGISTRY_KEY_OPEN;
    DWORD active = 0;
    if (!read_dword(service.get(), "ActiveDevices", active)) return ERROR_REGISTRY_VALUE_READ;
    for (unsigned slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "tavrof-%u", slot);
        RegistryKey sub;
        DWORD moduleId = 0;
        if (!sub.open(service.get(), name) || !read_dword(sub.get(), "ModuleID", moduleId)) continue;
        if (moduleId != MODULE_ID_TAVROF || (active & (1u << slot)) == 0) continue;
        if (!record_card(slot, moduleId)) return ERROR_GET_CARD_ID;
    }
    return SUCCESS_NO_ERROR;
}

HANDLE open_card_device(const CardTableEntry& entry) {
    return CreateFileA(entry.devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace tavro::lib
