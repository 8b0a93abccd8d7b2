#pragma once
// Inside the NT stand-in: the loaded drivers, their devices and the symbolic
// links that make devices reachable from user mode, and the three requests a
// user-mode handle sends (create, device control, close).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/nt/kernel.h"

namespace tavro::nt {

struct Driver;

struct Device {
    DEVICE_OBJECT object{};
    std::u16string name;
    std::unique_ptr<unsigned char[]> extension;
    std::shared_ptr<Driver> driver;  // keeps the library loaded while a handle refers here
    std::atomic<int> open_handles{0};
    std::atomic<bool> deleted{false};
};

// Opens the device a DOS name ("tavrof-1") links to: sends the create request.
// Returns ERROR_SUCCESS and the device, or the Win32 error of the failure.
DWORD open_dos_device(std::u16string_view dos_name, DWORD access, DWORD share,
                      std::shared_ptr<Device>& device);

// One buffered device-control request. Returns ERROR_SUCCESS or the Win32 error.
DWORD control_device(Device& device, DWORD code, const void* in, DWORD in_length, void* out,
                     DWORD out_length, DWORD* returned);

// Sends the close request; the handle is gone whatever the driver answers.
void close_device(Device& device);

// Published into, and withdrawn from, the user-mode device namespace as the
// driver creates and deletes its symbolic links.
void publish_dos_name(const std::u16string& dos_name);
void withdraw_dos_name(const std::u16string& dos_name);

std::u16string fold_case(std::u16string_view text);
std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

}  // namespace tavro::nt
