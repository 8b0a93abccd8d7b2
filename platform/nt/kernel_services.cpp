// Debug print, fast mutexes and the status-to-error table of the NT stand-in.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/hw/ring_log.h"
#include "platform/nt/io_manager.h"

namespace tavro::nt {
namespace {

// The newest lines only, in fixed slots, as a debugger's buffer holds them: a
// program that runs for hours prints a line per request, and printing one
// must not allocate.
using DebugLine = std::array<char, kDebugLineChars + 1>;

struct DebugLog {
    std::mutex mutex;
    tavro::hw::RingLog<DebugLine> lines{kDebugLogLines};
};

// Never destroyed: the controller shuts down after every static destructor.
DebugLog& debug_log() {
    static auto* log = new DebugLog;
    return *log;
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

// The drivers print a line per request, mostly text with %s names: those are
// copied straight into the log's next slot, at a fraction of what the general
// formatter costs. False (nothing consumed from `args`) for any other
// conversion.
bool print_strings_only(const char* format, va_list args) {
    for (const char* f = format; (f = std::strchr(f, '%')) != nullptr; f += 2) {
        if (f[1] != 's' && f[1] != '%') return false;
    }
    va_list strings;
    va_copy(strings, args);
    std::lock_guard lock(debug_log().mutex);
    DebugLine& line = debug_log().lines.next();
    std::size_t n = 0;
    const auto put = [&line, &n](const char* text, std::size_t length) {
        const std::size_t k = std::min(length, kDebugLineChars - n);
        std::memcpy(line.data() + n, text, k);
        n += k;
    };
    const char* f = format;
    for (const char* conversion; (conversion = std::strchr(f, '%')) != nullptr; f = conversion + 2) {
        put(f, static_cast<std::size_t>(conversion - f));
        if (conversion[1] == '%') {
            put("%", 1);
            continue;
        }
        const char* text = va_arg(strings, const char*);
        put(text ? text : "(null)", std::strlen(text ? text : "(null)"));
    }
    put(f, std::strlen(f));
    line[n] = '\0';
    va_end(strings);
    return true;
}

bool print_any(const char* format, va_list args) {
    DebugLine line;
    if (std::vsnprintf(line.data(), line.size(), format, args) < 0) return false;
    std::lock_guard lock(debug_log().mutex);
    debug_log().lines.push(line);
    return true;
}

}  // namespace

std::vector<std::string> debug_output() {
    std::vector<std::string> out;
    std::lock_guard lock(debug_log().mutex);
    out.reserve(debug_log().lines.size());
    debug_log().lines.for_each([&out](const DebugLine& line) { out.emplace_back(line.data()); });
    return out;
}

void clear_debug_output() {
    std::lock_guard lock(debug_log().mutex);
    debug_log().lines.clear();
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
    va_list args;
    va_start(args, Format);
    const bool printed = print_strings_only(Format, args) || print_any(Format, args);
    va_end(args);
    return static_cast<ULONG>(printed ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER);
}

// A driver initialises its fast mutex once in storage it then never moves or
// frees before its device is deleted; the mutex needs no destruction.
void ExInitializeFastMutex(PFAST_MUTEX FastMutex) { new (FastMutex->Opaque) FastMutexStorage(); }

void ExAcquireFastMutex(PFAST_MUTEX FastMutex) { mutex_of(FastMutex).lock(); }

void ExReleaseFastMutex(PFAST_MUTEX FastMutex) { mutex_of(FastMutex).unlock(); }

}  // extern "C"
