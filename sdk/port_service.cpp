// The port-access service "\\.\hwgate": while the SDK holds it open, the
// process may execute port instructions.
#include "sdk/port_service.h"

#include <cstring>
#include <mutex>

#include "vam_sdk.h"

namespace {

constexpr char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr char kProcessorValue[] = "ProcessorNameString";
constexpr char kControllerProcessor[] = "Geode(TM) Integrated Processor by AMD PCS";
constexpr DWORD kNameBuffer = 128;
constexpr char kServicePath[] = "\\\\.\\hwgate";

std::mutex service_lock;
HANDLE service = INVALID_HANDLE_VALUE;

}  // namespace

namespace vam {

// The key is opened for querying only, and the value read into a buffer one
// byte longer than the value may fill, so the search always ends at a zero.
bool on_controller_processor() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char name[kNameBuffer + 1] = {};
    DWORD size = kNameBuffer;
    const LSTATUS status = RegQueryValueExA(key, kProcessorValue, nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    return std::strstr(name, kControllerProcessor) != nullptr;
}

}  // namespace vam

extern "C" {

// Keeps an open handle: a second open would leak the first.
WORD GPIO_DriverInit(void) {
    std::lock_guard lock(service_lock);
    if (service != INVALID_HANDLE_VALUE) return 0;
    service = CreateFileA(kServicePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return service == INVALID_HANDLE_VALUE ? 1 : 0;
}

BOOL GPIO_DriverClose(void) {
    std::lock_guard lock(service_lock);
    if (service == INVALID_HANDLE_VALUE) return FALSE;
    const BOOL closed = CloseHandle(service);
    service = INVALID_HANDLE_VALUE;
    return closed;
}

}  // extern "C"
