// The instance's open rules, and the entry points it does not serve.
#include <atomic>

#include "zev_context.h"

namespace zev {
namespace {

// Admits and counts the opens of an instance and refuses reads, writes and seeks. ZEV_Open and
// ZEV_Close change exclusiveOpen and openCount together under openLock, and ZEV_IOControl serves
// requests only while the count is not zero.
constexpr DWORD kReadWriteAccess = 0xC0000000;  // GENERIC_READ | GENERIC_WRITE

// Atomic because ZEV_IOControl reads the count without taking openLock.
std::atomic_ref<LONG> open_count(DeviceContext& ctx) { return std::atomic_ref<LONG>(ctx.openCount); }

class OpenLock {
public:
    explicit OpenLock(DeviceContext& ctx) : section_(&ctx.openLock) { EnterCriticalSection(section_); }
    ~OpenLock() { LeaveCriticalSection(section_); }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

private:
    CRITICAL_SECTION* section_;
};

}  // namespace
}  // namespace zev

using namespace zev;

ZEV_EXPORT STREAM_CONTEXT ZEV_Open(STREAM_CONTEXT deviceContext, DWORD accessCode, DWORD) {
    DeviceContext* ctx = context_of(deviceContext);
    if (ctx == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const bool readsOrWrites = (accessCode & kReadWriteAccess) != 0;
    OpenLock lock(*ctx);
    if (readsOrWrites && ctx->exclusiveOpen == 1) {
        SetLastError(ERROR_INVALID_ACCESS);
        return 0;
    }
    // Only the first open can claim exclusivity. With it claimed, a second open asking for read or
    // write is refused, while one with neither bit still gets in and is counted.
    if (open_count(*ctx).load() == 0 && readsOrWrites) ctx->exclusiveOpen = 1;
    open_count(*ctx).fetch_add(1);
    return deviceContext;
}

ZEV_EXPORT BOOL ZEV_Close(STREAM_CONTEXT openContext) {
    DeviceContext* ctx = context_of(openContext);
    if (ctx == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    OpenLock lock(*ctx);
    if (open_count(*ctx).load() <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // fetch_sub returns the count before the decrement, so 1 means the last open has gone; the
    // claim ends there, not when its claimant closes.
    if (open_count(*ctx).fetch_sub(1) == 1 && ctx->exclusiveOpen == 1) ctx->exclusiveOpen = 0;
    return TRUE;
}

ZEV_EXPORT DWORD ZEV_Read(STREAM_CONTEXT, LPVOID, DWORD) {
    SetLastError(ERROR_INVALID_ACCESS);
    return static_cast<DWORD>(-1);
}

ZEV_EXPORT DWORD ZEV_Write(STREAM_CONTEXT, LPCVOID, DWORD) {
    SetLastError(ERROR_INVALID_ACCESS);
    return static_cast<DWORD>(-1);
}

ZEV_EXPORT DWORD ZEV_Seek(STREAM_CONTEXT, LONG, DWORD) { return static_cast<DWORD>(-1); }

ZEV_EXPORT void ZEV_PowerUp(STREAM_CONTEXT) {}

ZEV_EXPORT void ZEV_PowerDown(STREAM_CONTEXT) {}
