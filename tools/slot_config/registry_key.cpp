#include "tools/slot_config/registry_key.h"

#include <algorithm>
#include <string_view>

BOOL RegistryKey::Create(HKEY parent, LPCWSTR name) {
    Reset();
    DWORD disposition = 0;
    return RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, &disposition) ==
           ERROR_SUCCESS;
}

BOOL RegistryKey::Open(HKEY parent, LPCWSTR name, REGSAM access) {
    Reset();
    if (RegOpenKeyExW(parent, name, 0, access, &hKey) == ERROR_SUCCESS) return TRUE;
    hKey = nullptr;
    return FALSE;
}

void RegistryKey::Reset() {
    if (hKey != nullptr) RegCloseKey(hKey);
    hKey = nullptr;
    enumIndex = 0;
}

BOOL RegistryKey::EnumKey(WCHAR* buffer, DWORD capacity) {
    if (hKey == nullptr) return FALSE;
    DWORD chars = capacity;
    const LSTATUS status = RegEnumKeyExW(hKey, enumIndex, buffer, &chars, nullptr, nullptr, nullptr, nullptr);
    ++enumIndex;
    return status == ERROR_SUCCESS;
}

// The buffer is zeroed and the text must end (at its terminator or the end
// of the data) within capacity - 1 characters, so that what the caller gets
// is always a terminated text of that buffer; another type is no text.
BOOL RegistryKey::ValueSZ(LPCWSTR name, WCHAR* buffer, DWORD capacity) {
    if (hKey == nullptr || capacity == 0) return FALSE;
    std::fill_n(buffer, capacity, WCHAR{0});
    DWORD type = REG_NONE;
    DWORD size = capacity * sizeof(WCHAR);
    if (RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        std::fill_n(buffer, capacity, WCHAR{0});
        return FALSE;
    }
    const std::u16string_view read(buffer, size / sizeof(WCHAR));
    const std::size_t length = std::min(read.find(u'\0'), read.size());
    if (length > capacity - 1) {
        std::fill_n(buffer, capacity, WCHAR{0});
        return FALSE;
    }
    std::fill(buffer + length, buffer + capacity, WCHAR{0});
    return TRUE;
}

DWORD RegistryKey::ValueDW(LPCWSTR name, DWORD defaultValue) {
    if (hKey == nullptr) return 0;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return defaultValue;
    return value;
}

BOOL RegistryKey::SetSZ(LPCWSTR name, LPCWSTR text) {
    if (hKey == nullptr) return FALSE;
    const auto bytes = static_cast<DWORD>((std::u16string_view(text).size() + 1) * sizeof(WCHAR));
    return RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

BOOL RegistryKey::SetDW(LPCWSTR name, DWORD value) {
    if (hKey == nullptr) return FALSE;
    return RegSetValueExW(hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

BOOL RegistryKey::DeleteValue(LPCWSTR name) {
    if (hKey == nullptr) return FALSE;
    return RegDeleteValueW(hKey, name) == ERROR_SUCCESS;
}
