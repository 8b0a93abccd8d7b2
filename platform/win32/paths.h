#pragma once
// Where a controller path lies on the host, below the controller's file root.
// Windows CE: "\System_Disk\x" is <root>/System_Disk/x. Brano XP embedded:
// "C:\WINDOWS\x" is <root>/C/WINDOWS/x and a path without a drive is on C:.
// Names match existing entries case-insensitively; ".." stops at the root; a
// relative path starts at the root (the controllers' current directory).
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/win32/windows.h"

namespace tavro::platform {

// The host path, or nothing with `error` set (ERROR_INVALID_NAME,
// ERROR_BAD_PATHNAME) for a name no controller path can be.
std::optional<std::filesystem::path> host_path(std::string_view controller_path, DWORD& error);

// The same for a call: on failure the error is the thread's last error.
std::optional<std::filesystem::path> mapped_path(std::string_view controller_path);

// The Windows directory as the controller names it.
std::string_view windows_directory();

}  // namespace tavro::platform
