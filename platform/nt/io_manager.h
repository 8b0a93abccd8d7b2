#pragma once
// The host side of the NT kernel stand-in: loading and unloading kernel
// drivers, what tests read (debug output, devices, links) and the faults they
// inject where the drivers must cope with a failing service.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nt/kernel.h"

namespace tavro::nt {

// Loads the kernel driver library at `library_path` and runs its DriverEntry
// with `service_key` (an NT registry path such as
// "\Registry\Machine\SYSTEM\CurrentControlSet\Services\tavrof"). Returns the
// status of DriverEntry, or STATUS_OBJECT_NAME_NOT_FOUND / STATUS_INVALID_PARAMETER
// when the library or its entry cannot be found (`error` then says why).
NTSTATUS load_driver(const std::string& library_path, std::u16string_view service_key,
                     std::string* error = nullptr);

// Runs the unload routine of every loaded driver, newest first, and lets the
// libraries go once no handle refers to their devices any more.
void unload_all_drivers();

// Names currently in the object namespace, for tests.
std::vector<std::u16string> device_names();
std::vector<std::u16string> symbolic_link_names();

// What DbgPrint printed since the last clear, one entry per call: the newest
// kDebugLogLines, each cut to its first kDebugLineChars characters.
inline constexpr std::size_t kDebugLogLines = 8192;
inline constexpr std::size_t kDebugLineChars = 255;
std::vector<std::string> debug_output();
void clear_debug_output();

// The Win32 error a caller of the user-mode device calls sees for a status.
DWORD win32_error_of(NTSTATUS status);

// Injected failures of the I/O manager (the registry's own faults cover the
// registry routines). They stay until cleared, so that they can be set before
// a controller boots and its drivers load.
struct Faults {
    std::vector<std::u16string> failing_devices{};  // IoCreateDevice fails for these names
    std::vector<std::u16string> failing_links{};    // IoCreateSymbolicLink fails for these links
};
void set_faults(Faults faults);
void clear_faults();

}  // namespace tavro::nt
