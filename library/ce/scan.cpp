// Discovery on the CE controllers: the device manager lists each loaded
// driver instance under Drivers\Active; the instances of this system's
// stream driver are those whose driver key carries the platform's prefix.
#include <algorithm>
#include <string_view>

#include "discovery.h"
#include "registry_key.h"

namespace tavro::lib {

namespace {

constexpr std::u16string_view kDriverKeyPrefix =
    kBuild == Build::Selvo ? u"Drivers\\BuiltOut\\ZEV" : u"Drivers\\BuiltIn\\ZEV";
static_assert(kDriverKeyPrefix.size() == (kBuild == Build::Selvo ? 20 : 19));

constexpr DWORD kActiveNameChars = 20;
constexpr DWORD kKeyChars = 260;
constexpr DWORD kDeviceNameChars = 10;

// A string value that fits `chars` characters with its terminator; the
// buffer has room for one more so that the text always ends.
template <std::size_t N>
bool read_string(HKEY key, const WCHAR* name, WCHAR (&text)[N], DWORD chars) {
    static_assert(N > 0);
    std::fill(std::begin(text), std::end(text), WCHAR{0});
    DWORD type = 0;
    DWORD size = std::min<DWORD>(chars, N - 1) * sizeof(WCHAR);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS) return false;
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

bool has_prefix(const WCHAR* key) {
    return std::u16string_view(key).substr(0, kDriverKeyPrefix.size()) == kDriverKeyPrefix;
}

void record_card(DWORD slot, const WCHAR* name, DWORD moduleId) {
    CardTableEntry& entry = *card_entry(slot);
    std::fill(std::begin(entry.devicePath), std::end(entry.devicePath), WCHAR{0});
    std::copy_n(name, std::u16string_view(name).size(), entry.devicePath);
    present_map()[slot - kFirstSlot] = 1;
    entry.moduleId = static_cast<BYTE>(moduleId);
    ++scanned_card_count();
}

// One Drivers\Active entry: a card when it is an instance of this system's
// driver whose driver key names a slot. false only when the entry itself
// cannot be opened.
bool visit_entry(HKEY active, const WCHAR* entryName) {
    RegistryKey entry;
    if (!entry.open(active, entryName)) return false;
    WCHAR key[kKeyChars + 1];
    if (!read_string(entry.get(), u"Key", key, kKeyChars) || !has_prefix(key)) return true;
    WCHAR name[kDeviceNameChars + 1];
    if (!read_string(entry.get(), u"Name", name, kDeviceNameChars)) return true;
    RegistryKey driverKey;
    if (!driverKey.open(HKEY_LOCAL_MACHINE, key)) return true;
    DWORD slot = 0;
    DWORD moduleId = 0;
    if (!read_dword(driverKey.get(), u"SlotNum", slot) || !read_dword(driverKey.get(), u"ModuleID", moduleId)) return true;
    if (!slot_in_range(slot)) return true;
    record_card(slot, name, moduleId);
    return true;
}

}  // namespace

ResultCode scan_registry() {
    RegistryKey active;
    if (!active.open(HKEY_LOCAL_MACHINE, u"Drivers\\Active")) return ERROR_REGISTRY_KEY_OPEN;
    for (DWORD index = 0;; ++index) {
        WCHAR entryName[kActiveNameChars] = {};
        DWORD chars = kActiveNameChars;
        const LSTATUS status = RegEnumKeyExW(active.get(), index, entryName, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        // A name too long for the buffer is no entry the device manager
        // makes for a driver key: it is passed over. Any other failure ends
        // the walk as an entry that cannot be opened does; what the
        // enumeration left in the buffer is never used as a name.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS || !visit_entry(active.get(), entryName)) return ERROR_REGISTRY_VALUE_READ;
    }
    return SUCCESS_NO_ERROR;
}

HANDLE open_card_device(const CardTableEntry& entry) {
    return CreateFileW(entry.devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace tavro::lib
