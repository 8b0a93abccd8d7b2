// The registry reads of the scans: a key closed when it goes out of scope,
// and 32-bit values, in the 8-bit calls of the XP build or the UTF-16 calls
// of the CE builds (the name's character type picks the call).
#pragma once

#include "platform/win32/windows.h"

namespace tavro::lib {

inline LSTATUS open_key(HKEY parent, const CHAR* name, HKEY& key) {
    return RegOpenKeyExA(parent, name, 0, KEY_READ, &key);
}
inline LSTATUS open_key(HKEY parent, const WCHAR* name, HKEY& key) {
    return RegOpenKeyExW(parent, name, 0, KEY_READ, &key);
}
inline LSTATUS query_value(HKEY key, const CHAR* name, DWORD& type, BYTE* data, DWORD& size) {
    return RegQueryValueExA(key, name, nullptr, &type, data, &size);
}
inline LSTATUS query_value(HKEY key, const WCHAR* name, DWORD& type, BYTE* data, DWORD& size) {
    return RegQueryValueExW(key, name, nullptr, &type, data, &size);
}

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    template <class Char>
    bool open(HKEY parent, const Char* name) {
        return open_key(parent, name, key_) == ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A REG_DWORD value of 4 bytes.
template <class Char>
bool read_dword(HKEY key, const Char* name, DWORD& value) {
    DWORD type = 0;
    DWORD size = sizeof value;
    return query_value(key, name, type, reinterpret_cast<BYTE*>(&value), size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

}  // namespace tavro::lib
