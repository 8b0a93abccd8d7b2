#pragma once
// Opening a device of the namespace as a handle (CreateFileA/W's device path).
#include <string_view>

#include "platform/win32/windows.h"

namespace tavro::platform {

// INVALID_HANDLE_VALUE with the last error set when there is no such device
// or the device refuses the open.
HANDLE open_device(std::string_view name, DWORD access, DWORD share);

}  // namespace tavro::platform
