// The services a stream driver calls besides the user-mode ones: its device
// key, the key's window information and local memory.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/ce/device_manager.h"
#include "platform/ce/stream.h"

namespace tavro::ce {
namespace {

constexpr DWORD kInterfaceTypeUndefined = 0xFFFFFFFF;
constexpr DWORD kErrorInvalidData = 13;

struct RawValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Reads in two steps: a call without a buffer asks for the size, and a second one fetches the
// bytes. A missing value and a failed read both come back as nullopt.
std::optional<RawValue> query(HKEY key, const char16_t* name) {
    RawValue v;
    DWORD size = 0;
    const auto* wname = reinterpret_cast<LPCWSTR>(name);
    LONG error = RegQueryValueExW(key, wname, nullptr, &v.type, nullptr, &size);
    if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return std::nullopt;
    v.data.resize(size);
    if (RegQueryValueExW(key, wname, nullptr, &v.type, v.data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    // The second call sets size to the bytes it delivered, so a value that shrank between the
    // calls leaves no padding behind.
    v.data.resize(size);
    return v;
}

// A value of another type or length counts as absent, so the caller's default applies.
std::optional<DWORD> dword_value(HKEY key, const char16_t* name) {
    auto v = query(key, name);
    if (!v || v->type != REG_DWORD || v->data.size() != sizeof(DWORD)) return std::nullopt;
    DWORD d = 0;
    std::memcpy(&d, v->data.data(), sizeof d);
    return d;
}

// A window list: one DWORD, or several hexadecimal numbers as a list of texts.
std::optional<std::vector<DWORD>> number_list(const RawValue& v) {
    if (v.type == REG_DWORD && v.data.size() == sizeof(DWORD)) {
        DWORD d = 0;
        std::memcpy(&d, v.data.data(), sizeof d);
        return std::vector<DWORD>{d};
    }
    if (v.type != REG_MULTI_SZ) return std::nullopt;
    std::vector<DWORD> out;
    std::string item;
    // Joins byte pairs, low byte first, into UTF-16 units: 38 00 30 00 00 00 gives the text "80",
    // then its terminator, and is stored as 0x80.
    for (std::size_t i = 0; i + 1 < v.data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
        if (c != 0) {
            // Narrowing alone could turn a foreign character into a digit (U+0130 would become
            // '0'). The '?' makes the strtoul check below reject the whole list instead.
            item.push_back(c < 0x80 ? static_cast<char>(c) : '?');
            continue;
        }
        // An empty text is the closing zero of the list; nothing after it is read.
        if (item.empty()) break;
        char* end = nullptr;
        const unsigned long n = std::strtoul(item.c_str(), &end, 16);
        if (*end != 0) return std::nullopt;
        out.push_back(static_cast<DWORD>(n));
        item.clear();
    }
    return out;
}

// Fills `windows` from a base and a length value. ERROR_SUCCESS also when
// neither exists (no window of that kind).
DWORD read_windows(HKEY key, const char16_t* base_name, const char16_t* length_name, DWORD& count,
                   DEVICEWINDOW* windows) {
    count = 0;
    const auto base = query(key, base_name);
    const auto length = query(key, length_name);
    if (!base && !length) return ERROR_SUCCESS;
    if (!base || !length) return kErrorInvalidData;
    const auto bases = number_list(*base);
    const auto lengths = number_list(*length);
    // Bases and lengths pair up by position, so the counts must match. The upper limit keeps the
    // loop below inside the caller's array of six windows.
    if (!bases || !lengths || bases->size() != lengths->size() || bases->size() > MAX_DEVICE_WINDOWS)
        return kErrorInvalidData;
    for (std::size_t i = 0; i < bases->size(); ++i) windows[i] = {(*bases)[i], (*lengths)[i]};
    count = static_cast<DWORD>(bases->size());
    return ERROR_SUCCESS;
}

std::optional<std::u16string> text_value(HKEY key, const char16_t* name) {
    auto v = query(key, name);
    if (!v || v->type != REG_SZ) return std::nullopt;
    std::u16string out(v->data.size() / 2, u'\0');
    std::memcpy(out.data(), v->data.data(), out.size() * 2);
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

}  // namespace
}  // namespace tavro::ce

using namespace tavro::ce;

extern "C" {

// Goes through two keys: ActiveKey names an entry below the local machine key, and that entry's
// Key value names the driver key. The caller owns the returned handle and closes it with
// RegCloseKey.
HKEY OpenDeviceKey(LPCWSTR ActiveKey) {
    if (ActiveKey == nullptr || faults().fail_open_device_key) return nullptr;
    HKEY active = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ActiveKey, 0, KEY_READ, &active) != ERROR_SUCCESS) return nullptr;
    const auto device_key = text_value(active, u"Key");
    // The text is already copied, so closing before the check covers the failure path too.
    RegCloseKey(active);
    if (!device_key) return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(device_key->c_str()), 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

DWORD DDKReg_GetWindowInfo(HKEY Key, PDDKWINDOWINFO WindowInfo) {
    if (Key == nullptr || WindowInfo == nullptr || WindowInfo->cbSize != sizeof(DDKWINDOWINFO))
        return ERROR_INVALID_PARAMETER;
    // Filled locally and copied out at the end, so a failed query leaves the caller's record
    // untouched.
    DDKWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.dwBusNumber = dword_value(Key, u"BusNumber").value_or(0);
    info.dwInterfaceType = dword_value(Key, u"InterfaceType").value_or(kInterfaceTypeUndefined);
    if (DWORD e = read_windows(Key, u"IoBase", u"IoLen", info.dwNumIoWindows, info.ioWindows); e != ERROR_SUCCESS)
        return e;
    if (DWORD e = read_windows(Key, u"MemBase", u"MemLen", info.dwNumMemWindows, info.memWindows); e != ERROR_SUCCESS)
        return e;
    *WindowInfo = info;
    return ERROR_SUCCESS;
}

HLOCAL LocalAlloc(UINT Flags, SIZE_T Bytes) {
    if (faults().fail_local_alloc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A request for zero bytes is raised to one, because malloc and calloc may return null for
    // zero and callers take null as failure.
    void* memory = (Flags & LMEM_ZEROINIT) ? std::calloc(1, Bytes ? Bytes : 1) : std::malloc(Bytes ? Bytes : 1);
    if (memory == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return memory;
}

HLOCAL LocalFree(HLOCAL Memory) {
    // free accepts null, and the null returned below is LocalFree's sign of success.
    std::free(Memory);
    return nullptr;
}

}  // extern "C"
