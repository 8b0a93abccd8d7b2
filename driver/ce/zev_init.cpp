// Loading and unloading of one instance: the driver key, the module check,
// the chip reset; and the library's entry point.
#include <new>

#include "zev_context.h"

namespace zev {
namespace {

// Brings one device instance up and tears it down. ZEV_Init builds a zeroed context, reads the
// driver key, takes the single I/O window and checks the module id, and resets the chip only once
// these steps have passed. A failure after the allocation goes through fail_init, which undoes
// what exists so far and makes the load return 0. ZEV_Deinit is the counterpart and needs the
// pointer that ZEV_Init returned.
constexpr DWORD kUnread = 0xFF;
constexpr DWORD kDefaultPriority256 = 103;

// The build's done-query setting: the Selvo build clears the search stop
// enables after a search stop, the Brano CE 6 build leaves them.
constexpr bool kDoneClearsSearchEnables = ZEV_DONE_CLEARS_SEARCH_ENABLES;

// A DWORD as the driver reads it: exactly four bytes asked for, any type.
bool read_dword(HKEY key, const char16_t* name, DWORD& value) {
    // The value goes through a local, so the caller's variable keeps its content when the query
    // fails.
    DWORD read = 0;
    DWORD size = sizeof read;
    if (RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(name), nullptr, nullptr, reinterpret_cast<BYTE*>(&read),
                         &size) != ERROR_SUCCESS)
        return false;
    value = read;
    return true;
}

// Everything ZEV_Init acquired before it failed goes; the instance does not load.
STREAM_CONTEXT fail_init(DeviceContext* ctx, HKEY key) {
    if (key != nullptr) RegCloseKey(key);
    // openLock is not deleted here, because ZEV_Init sets it up only after its last failing step.
    DeleteCriticalSection(&ctx->RegisterLock);
    ctx->~DeviceContext();
    LocalFree(ctx);
    return 0;
}

}  // namespace
}  // namespace zev

using namespace zev;

ZEV_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(reinterpret_cast<HMODULE>(instance));
    return TRUE;
}

ZEV_EXPORT STREAM_CONTEXT ZEV_Init(STREAM_CONTEXT activeKey) {
    void* memory = LocalAlloc(LPTR, sizeof(DeviceContext));
    if (memory == nullptr) return 0;
    auto* ctx = new (memory) DeviceContext{};
    ctx->core.stride = 1;
    ctx->priority256 = kUnread;
    ctx->slotNum = kUnread;
    ctx->moduleId = kUnread;
    InitializeCriticalSection(&ctx->RegisterLock);
    ctx->core.ports = &ctx->ports;
    ctx->core.registerLock = &ctx->registerLockHook;
    ctx->core.doneClearsSearchEnables = kDoneClearsSearchEnables;

    HKEY key = OpenDeviceKey(reinterpret_cast<LPCWSTR>(activeKey));
    if (key == nullptr) return fail_init(ctx, key);

    DWORD stride = 0;
    if (!read_dword(key, u"SlotNum", ctx->slotNum) || !read_dword(key, u"Stride", stride) ||
        !read_dword(key, u"Index", ctx->index))
        return fail_init(ctx, key);
    if (!read_dword(key, u"Priority256", ctx->priority256)) ctx->priority256 = kDefaultPriority256;
    // Offsets a zero stride apart would all land on the id port.
    if (stride == 0) return fail_init(ctx, key);

    DDKWINDOWINFO windows{};
    windows.cbSize = sizeof windows;
    if (DDKReg_GetWindowInfo(key, &windows) != ERROR_SUCCESS || windows.dwNumIoWindows != 1)
        return fail_init(ctx, key);
    ctx->ioBase = windows.ioWindows[0].dwBase;
    ctx->ioLen = windows.ioWindows[0].dwLen;
    ctx->core.portBase = ctx->ioBase & 0xFFFF;

    const DWORD id = tavro::core::read_module_id(ctx->core);
    if (id != MODULE_ID_TAVROF) return fail_init(ctx, key);
    ctx->moduleId = MODULE_ID_TAVROF;
    ctx->core.stride = stride;

    if (RegSetValueExW(key, reinterpret_cast<LPCWSTR>(u"ModuleID"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id),
                       sizeof id) != ERROR_SUCCESS)
        return fail_init(ctx, key);

    RegCloseKey(key);
    InitializeCriticalSection(&ctx->openLock);
    tavro::core::reset_chip(ctx->core);
    return reinterpret_cast<STREAM_CONTEXT>(ctx);
}

ZEV_EXPORT BOOL ZEV_Close(STREAM_CONTEXT openContext);

// Opens still counted are closed first, while openLock exists, since ZEV_Close enters it. The
// destructor call matches the placement new in ZEV_Init, and LocalFree matches its LocalAlloc.
ZEV_EXPORT BOOL ZEV_Deinit(STREAM_CONTEXT deviceContext) {
    DeviceContext* ctx = context_of(deviceContext);
    if (ctx == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    while (ctx->openCount > 0) ZEV_Close(deviceContext);
    DeleteCriticalSection(&ctx->openLock);
    DeleteCriticalSection(&ctx->RegisterLock);
    ctx->~DeviceContext();
    LocalFree(ctx);
    return TRUE;
}
