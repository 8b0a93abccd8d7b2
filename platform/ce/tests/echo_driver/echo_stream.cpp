// A tiny stream driver (prefix ECH) for the device manager's tests: it
// records what the device manager hands it, refuses to load when its key says
// so, and echoes device calls.
#include <cstring>

#include "platform/ce/stream.h"

namespace {

constexpr DWORD kReverse = 1;        // out := in reversed, returned := in length
constexpr DWORD kFail = 2;           // FALSE with ERROR_INVALID_PARAMETER
constexpr DWORD kRefusedShare = 0x100;  // an open with this share mode is refused

struct Stats {
    LONG inits;
    LONG deinits;
    LONG opens;
    LONG closes;
    DWORD lastAccess;
    DWORD lastShare;
    BOOL sameRecord;         // the last call's in and out records were one buffer
    BOOL returnedMissing;    // the last call had no place for the returned length
    WCHAR activeKey[64];     // the context value the last Init got
    DWORD slot;              // SlotNum of the last loaded key
};

Stats g_stats{};

struct Instance {
    DWORD slot;
};

}  // namespace

#define ECH_EXPORT extern "C" __attribute__((visibility("default")))

ECH_EXPORT const Stats* echo_stream_stats() { return &g_stats; }
ECH_EXPORT void echo_stream_reset() { g_stats = {}; }

ECH_EXPORT STREAM_CONTEXT ECH_Init(STREAM_CONTEXT activeKey) {
    const auto* text = reinterpret_cast<LPCWSTR>(activeKey);
    std::size_t n = 0;
    while (text[n] != 0 && n + 1 < 64) {
        g_stats.activeKey[n] = text[n];
        ++n;
    }
    g_stats.activeKey[n] = 0;
    HKEY key = OpenDeviceKey(text);
    if (key == nullptr) return 0;
    DWORD refuse = 0;
    DWORD slot = 0;
    DWORD size = sizeof refuse;
    RegQueryValueExW(key, u"Refuse", nullptr, nullptr, reinterpret_cast<BYTE*>(&refuse), &size);
    size = sizeof slot;
    RegQueryValueExW(key, u"SlotNum", nullptr, nullptr, reinterpret_cast<BYTE*>(&slot), &size);
    RegCloseKey(key);
    if (refuse != 0) return 0;
    auto* instance = static_cast<Instance*>(LocalAlloc(LPTR, sizeof(Instance)));
    if (instance == nullptr) return 0;
    instance->slot = slot;
    g_stats.slot = slot;
    ++g_stats.inits;
    return reinterpret_cast<STREAM_CONTEXT>(instance);
}

ECH_EXPORT BOOL ECH_Deinit(STREAM_CONTEXT context) {
    LocalFree(reinterpret_cast<void*>(context));
    ++g_stats.deinits;
    return TRUE;
}

ECH_EXPORT STREAM_CONTEXT ECH_Open(STREAM_CONTEXT context, DWORD access, DWORD share) {
    g_stats.lastAccess = access;
    g_stats.lastShare = share;
    if (share == kRefusedShare) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return 0;
    }
    ++g_stats.opens;
    return context;
}

ECH_EXPORT BOOL ECH_Close(STREAM_CONTEXT) {
    ++g_stats.closes;
    return TRUE;
}

ECH_EXPORT BOOL ECH_IOControl(STREAM_CONTEXT, DWORD code, PBYTE in, DWORD inLength, PBYTE out, DWORD outLength,
                              PDWORD actual) {
    g_stats.sameRecord = in != nullptr && in == out;
    g_stats.returnedMissing = actual == nullptr;
    if (code == kFail || (code == kReverse && outLength < inLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (code != kReverse) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    for (DWORD i = 0; i < inLength / 2; ++i) {
        const BYTE t = in[i];
        out[i] = in[inLength - 1 - i];
        out[inLength - 1 - i] = t;
    }
    if (inLength % 2 == 1) out[inLength / 2] = in[inLength / 2];
    if (actual != nullptr) *actual = inLength;
    return TRUE;
}
