// Debug print, fast mutexes and the status-to-error table of the NT stand-in.
#include <cstdarg>
#include <deque>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/nt/io_manager.h"

namespace tavro::nt {
namespace {

// The newest lines only, as a debugger's buffer holds them: a program that
// runs for hours prints a line per request.
constexpr std::size_t kDebugLogLines = 100000;

struct DebugLog {
    std::mutex mutex;
    std::deque<std::string> entries;
};

DebugLog& debug_log() {
    static DebugLog log;
    return log;
}

struct StatusError {
    NTSTATUS status;
    DWORD error;
};

// The translations the system makes for the statuses that drivers here return.
constexpr StatusError kStatusErrors[] = {
    {STATUS_SUCCESS, 0},
    {STATUS_UNSUCCESSFUL, 31},             // ERROR_GEN_FAILURE
    {STATUS_NOT_IMPLEMENTED, 1},           // ERROR_INVALID_FUNCTION
    {STATUS_INVALID_PARAMETER, 87},        // ERROR_INVALID_PARAMETER
    {STATUS_NO_SUCH_DEVICE, 2},            // ERROR_FILE_NOT_FOUND
    {STATUS_INVALID_DEVICE_REQUEST, 1},    // ERROR_INVALID_FUNCTION
    {STATUS_ACCESS_DENIED, 5},             // ERROR_ACCESS_DENIED
    {STATUS_BUFFER_TOO_SMALL, 122},        // ERROR_INSUFFICIENT_BUFFER
    {STATUS_OBJECT_TYPE_MISMATCH, 1629},   // ERROR_DATATYPE_MISMATCH
    {STATUS_OBJECT_NAME_INVALID, 123},     // ERROR_INVALID_NAME
    {STATUS_OBJECT_NAME_NOT_FOUND, 2},     // ERROR_FILE_NOT_FOUND
    {STATUS_OBJECT_NAME_COLLISION, 183},   // ERROR_ALREADY_EXISTS
    {STATUS_INSUFFICIENT_RESOURCES, 1450}, // ERROR_NO_SYSTEM_RESOURCES
    {STATUS_DEVICE_NOT_READY, 21},         // ERROR_NOT_READY
};

constexpr DWORD kErrorUnknownStatus = 317;  // ERROR_MR_MID_NOT_FOUND: no translation

struct FastMutexStorage {
    std::mutex mutex;
};
static_assert(sizeof(FastMutexStorage) <= sizeof(FAST_MUTEX::Opaque));
static_assert(alignof(FastMutexStorage) <= alignof(FAST_MUTEX));

std::mutex& mutex_of(PFAST_MUTEX m) {
    return std::launder(reinterpret_cast<FastMutexStorage*>(m->Opaque))->mutex;
}

}  // namespace

std::vector<std::string> debug_output() {
    std::lock_guard lock(debug_log().mutex);
    return {debug_log().entries.begin(), debug_log().entries.end()};
}

void clear_debug_output() {
    std::lock_guard lock(debug_log().mutex);
    debug_log().entries.clear();
}

DWORD win32_error_of(NTSTATUS status) {
    for (const auto& e : kStatusErrors) {
        if (e.status == status) return e.error;
    }
    return kErrorUnknownStatus;
}

}  // namespace tavro::nt

using namespace tavro::nt;

extern "C" {

ULONG DbgPrint(PCSTR Format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, Format);
    const int length = std::vsnprintf(buffer, sizeof buffer, Format, args);
    va_end(args);
    if (length < 0) return static_cast<ULONG>(STATUS_INVALID_PARAMETER);
    std::lock_guard lock(debug_log().mutex);
    auto& entries = debug_log().entries;
    if (entries.size() == kDebugLogLines) entries.pop_front();
    entries.emplace_back(buffer);
    return static_cast<ULONG>(STATUS_SUCCESS);
}

// A driver initialises its fast mutex once in storage it then never moves or
// frees before its device is deleted; the mutex needs no destruction.
void ExInitializeFastMutex(PFAST_MUTEX FastMutex) { new (FastMutex->Opaque) FastMutexStorage(); }

void ExAcquireFastMutex(PFAST_MUTEX FastMutex) { mutex_of(FastMutex).lock(); }

void ExReleaseFastMutex(PFAST_MUTEX FastMutex) { mutex_of(FastMutex).unlock(); }

}  // extern "C"
