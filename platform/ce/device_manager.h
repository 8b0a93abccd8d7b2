#pragma once
// The host side of the Windows CE device manager: loading stream-driver
// instances from driver keys, the Drivers\Active entries, and the faults tests
// inject into the services a stream driver calls.
#include <string>
#include <vector>

#include "platform/win32/windows.h"

namespace tavro::ce {

// The key under the local machine key whose sub-keys are the driver keys, and
// the one that lists the loaded instances.
constexpr const char* kActiveRoot = "Drivers\\Active";

// Loads one instance for every sub-key of `root` (e.g. "Drivers\\BuiltIn")
// that names a `Dll` and a `Prefix`, in the order of their `Order` values.
// Returns the device names of the instances that loaded.
std::vector<std::string> load_drivers(const std::string& root);

// Loads one instance from the driver key at `driver_key` (a path below the
// local machine key). Returns its device name ("ZEV1:"), or an empty string
// when it did not load; `error` then tells why.
std::string activate_device(const std::string& driver_key, std::string* error = nullptr);

// Unloads the instance of that device name; false when there is none.
bool deactivate_device(const std::string& device_name);

// Unloads every instance, newest first.
void unload_all_devices();

std::vector<std::string> loaded_device_names();

// Which build of a driver library a key's `Dll` names on this platform: the
// device manager tries "<base>_<suffix>.so", then "<base>.so". Set by the
// controller before the drivers load.
void set_library_suffix(std::string suffix);

struct Faults {
    bool fail_local_alloc = false;        // LocalAlloc returns NULL
    bool fail_open_device_key = false;    // OpenDeviceKey returns NULL
};
void set_faults(Faults faults);
void clear_faults();
Faults faults();

}  // namespace tavro::ce
