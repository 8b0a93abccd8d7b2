// One open registry key of the controller's local machine tree, closed when
// it goes; UTF-16 names and texts, as the Windows CE registry takes them.
#pragma once

#include "platform/win32/windows.h"

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Reset(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Creates the sub-key, or opens it when it exists, with full access.
    BOOL Create(HKEY parent, LPCWSTR name);
    BOOL Open(HKEY parent, LPCWSTR name, REGSAM access);
    void Reset();
    // The name of sub-key number enumIndex; enumIndex moves on either way.
    BOOL EnumKey(WCHAR* buffer, DWORD capacity);
    // A REG_SZ value whose text fits capacity - 1 characters, terminated.
    BOOL ValueSZ(LPCWSTR name, WCHAR* buffer, DWORD capacity);
    // A REG_DWORD value, or `defaultValue` when there is none to read.
    DWORD ValueDW(LPCWSTR name, DWORD defaultValue);
    BOOL SetSZ(LPCWSTR name, LPCWSTR text);
    BOOL SetDW(LPCWSTR name, DWORD value);
    BOOL DeleteValue(LPCWSTR name);

    HKEY hKey = nullptr;
    DWORD enumIndex = 0;
};
