#pragma once
// The controller's device namespace. The CE device manager and the NT I/O
// manager register their devices here; CreateFileA("\\.\tavrof-1"),
// CreateFileW(u"ZEV1:") and the like resolve by name (case-insensitive), and
// DeviceIoControl, ReadFile, WriteFile and CloseHandle route to the device.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/windows.h"

namespace tavro::platform {

// The per-handle value a device hands back from open: an open context, a
// pointer to the device's own per-handle record, anything but 0.
using OpenToken = std::uintptr_t;

class DeviceNode {
public:
    virtual ~DeviceNode() = default;
    // Opens one handle with the caller's access and share mode. Returns the
    // handle's token, or 0 with `error` set to the Win32 error the caller sees.
    virtual OpenToken open(DWORD access, DWORD share, DWORD& error) = 0;
    // The caller's pointers and lengths exactly as passed to DeviceIoControl
    // (any may be NULL; in and out may be one buffer). Called without any
    // lock of the platform held and with nothing allocated. Returns
    // ERROR_SUCCESS or the Win32 error the caller sees.
    virtual DWORD ioctl(OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                        DWORD* returned) = 0;
    virtual DWORD read(OpenToken, void*, DWORD, DWORD*) { return ERROR_INVALID_FUNCTION; }
    virtual DWORD write(OpenToken, const void*, DWORD, DWORD*) { return ERROR_INVALID_FUNCTION; }
    // Called once per successful open, when the last user of the handle is
    // done (after CloseHandle, or at the end of a call still running on it).
    virtual void close(OpenToken token) = 0;
};

// Names as callers write them after the "\\.\" prefix: "tavrof-1", "ZEV1:",
// "COM1:". false when the name is taken.
bool register_device(std::string_view name, std::shared_ptr<DeviceNode> node);
// Later opens of the name fail; open handles keep their node until closed.
bool unregister_device(std::string_view name);
std::shared_ptr<DeviceNode> find_device(std::string_view name);
std::vector<std::string> device_names();

// The device name a CreateFile path names, or an empty view for a file
// path: "\\.\x" gives "x"; a name without path separators ending in ':'
// ("ZEV1:") is itself.
std::string_view device_name_of(std::string_view path);

}  // namespace tavro::platform
