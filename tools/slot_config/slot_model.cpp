#include "tools/slot_config/slot_model.h"

#include <algorithm>
#include <string_view>

#include "tools/slot_config/driver_key.h"
#include "vam_sdk.h"

namespace {

constexpr const WCHAR* kOpenKeyFailed = u"Open BuiltIn-Device key failed";
constexpr const WCHAR* kAccessKeyFailed = u"Access BuiltIn-Device key failed";
constexpr const WCHAR* kOpenRootFailed = u"Open BuiltIn Root failed";

constexpr DWORD kPrefixChars = 4;
constexpr DWORD kActiveNameChars = 10;
constexpr DWORD kKeyPathChars = 260;
// Compared over these 19 characters exactly: the loaded drivers of the two
// driver-key kinds this tool writes.
constexpr std::u16string_view kLoadedPrefixes[] = {u"Drivers\\BuiltIn\\MOT", u"Drivers\\BuiltIn\\ZEV"};
static_assert(kLoadedPrefixes[0].size() == 19 && kLoadedPrefixes[1].size() == 19);

// The slot an Index value names (Index = slot + 1), 0 for none.
int slot_of_index(DWORD index) {
    return index >= kFirstSlot + 1 && index <= kLastSlot + 1 ? static_cast<int>(index) - 1 : 0;
}

bool names_loaded_driver(std::u16string_view key) {
    return std::any_of(std::begin(kLoadedPrefixes), std::end(kLoadedPrefixes),
                       [key](std::u16string_view prefix) { return key.substr(0, prefix.size()) == prefix; });
}

}  // namespace

SlotModel::SlotModel(Notice notice) : notice_(std::move(notice)) {}

void SlotModel::ScanSlots() {
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const auto id = static_cast<BYTE>(_vam_inp(slot_port(slot)) & 0xFF);
        const SupportedModule* module = supported_module(id);
        if (module == nullptr) continue;
        SlotRecord& r = at(slot);
        r.flags |= SLOT_PRESENT;
        r.moduleId = id;
        std::fill(std::begin(r.modelName), std::end(r.modelName), WCHAR{0});
        std::copy(module->modelName.begin(), module->modelName.end(), r.modelName);
    }
}

void SlotModel::ReadBuiltInKeys() {
    for (SlotRecord& r : slotRecords) r.flags &= static_cast<BYTE>(~SLOT_CONFIGURED);
    for (auto& name : configuredBy) name.fill(0);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const SupportedModule* module = supported_module(at(slot).moduleId);
        if (module == nullptr) continue;
        const std::u16string name = driver_key_name(*module, slot);
        RegistryKey key;
        WCHAR prefix[kPrefixChars];
        if (key.Open(HKEY_LOCAL_MACHINE, driver_key_path(name).c_str(), KEY_READ) &&
            key.ValueSZ(u"Prefix", prefix, kPrefixChars)) {
            // The key's Index decides the slot it configures, which need not
            // be the one it was looked up for.
            if (const int marked = slot_of_index(key.ValueDW(u"Index", 0)); marked != 0) {
                at(marked).flags |= SLOT_CONFIGURED;
                auto& by = configuredBy[static_cast<std::size_t>(marked - kFirstSlot)];
                by.fill(0);
                std::copy(name.begin(), name.end(), by.begin());
            }
        }
    }
}

void SlotModel::ReadActiveDrivers() {
    for (SlotRecord& r : slotRecords) r.flags &= static_cast<BYTE>(~SLOT_ACTIVE);
    RegistryKey active;
    if (!active.Open(HKEY_LOCAL_MACHINE, kActiveRoot, KEY_READ)) return;
    // The walk ends at the first entry that cannot be enumerated, a name of
    // ten characters or more among them.
    WCHAR entryName[kActiveNameChars];
    while (active.EnumKey(entryName, kActiveNameChars)) {
        RegistryKey entry;
        if (!entry.Open(active.hKey, entryName, KEY_READ)) continue;
        WCHAR keyPath[kKeyPathChars];
        if (!entry.ValueSZ(u"Key", keyPath, kKeyPathChars) || !names_loaded_driver(keyPath)) continue;
        RegistryKey driverKey;
        if (!driverKey.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ)) continue;
        if (const int marked = slot_of_index(driverKey.ValueDW(u"Index", 0)); marked != 0)
            at(marked).flags |= SLOT_ACTIVE;
    }
}

std::u16string SlotModel::KeyToDelete(int slot) const {
    if (const SupportedModule* module = supported_module(record(slot).moduleId)) return driver_key_name(*module, slot);
    if ((record(slot).flags & SLOT_CONFIGURED) == 0) return {};
    return configuredBy[static_cast<std::size_t>(slot - kFirstSlot)].data();
}

void SlotModel::RemoveKey(RegistryKey& builtIn, RegistryKey& key, LPCWSTR name) {
    if (builtIn.hKey != nullptr && RegDeleteKeyW(builtIn.hKey, name) == ERROR_SUCCESS) return;
    for (const WCHAR* value : kValueDeleteOrder) key.DeleteValue(value);
}

void SlotModel::AddDriverKey(int slot) {
    const SupportedModule* module = supported_module(record(slot).moduleId);
    if (module == nullptr) return;
    const std::u16string name = driver_key_name(*module, slot);
    const std::u16string path = driver_key_path(name);
    RegistryKey key;
    if (!key.Create(HKEY_LOCAL_MACHINE, path.c_str()) && !key.Open(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WRITE)) {
        notice_(kAccessKeyFailed);
        return;
    }
    for (const DriverKeyValue& v : driver_key_values(*module, slot)) {
        const BOOL written = v.type == REG_SZ ? key.SetSZ(v.name, v.text.data()) : key.SetDW(v.name, v.number);
        if (written) continue;
        // A half-written key would load a driver with what it lacks, or
        // show as configured: it goes again.
        notice_(kAccessKeyFailed);
        RegistryKey builtIn;
        builtIn.Open(HKEY_LOCAL_MACHINE, kBuiltInRoot, KEY_READ);
        RemoveKey(builtIn, key, name.c_str());
        return;
    }
}

void SlotModel::DeleteDriverKey(int slot) {
    const std::u16string name = KeyToDelete(slot);
    if (name.empty()) return;
    RegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, driver_key_path(name).c_str(), KEY_READ)) {
        notice_(kOpenKeyFailed);
        return;
    }
    RegistryKey builtIn;
    if (!builtIn.Open(HKEY_LOCAL_MACHINE, kBuiltInRoot, KEY_READ)) {
        notice_(kOpenRootFailed);
        return;
    }
    RemoveKey(builtIn, key, name.c_str());
}
