// The kernel's symbolic links as user-mode devices: CreateFileA("\\.\tavrof-1")
// reaches the device that "\DosDevices\tavrof-1" names.
#include "platform/nt/object_space.h"
#include "platform/win32/devices.h"

namespace tavro::nt {
namespace {

// Adapts one DOS name to the platform's device interface. The name is resolved again at each open,
// so the node itself holds no kernel device.
class DosDevice final : public platform::DeviceNode {
public:
    explicit DosDevice(std::u16string dos_name) : dos_name_(std::move(dos_name)) {}

    platform::OpenToken open(DWORD access, DWORD share, DWORD& error) override {
        std::shared_ptr<Device> device;
        error = open_dos_device(dos_name_, access, share, device);
        if (error != ERROR_SUCCESS) return 0;
        // The token is the address of a heap Handle, which leaves 0 free to mean a failed open.
        // The Handle's shared_ptr keeps the device alive even if the driver deletes it meanwhile.
        return reinterpret_cast<platform::OpenToken>(new Handle{std::move(device)});
    }

    DWORD ioctl(platform::OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                DWORD* returned) override {
        return control_device(*handle(token).device, code, in, in_length, out, out_length, returned);
    }

    void close(platform::OpenToken token) override {
        Handle* h = &handle(token);
        // Must come before the delete, since this Handle may hold the last reference to the
        // device.
        close_device(*h->device);
        delete h;
    }

private:
    struct Handle {
        std::shared_ptr<Device> device;
    };
    static Handle& handle(platform::OpenToken token) { return *reinterpret_cast<Handle*>(token); }

    std::u16string dos_name_;
};

}  // namespace

void publish_dos_name(const std::u16string& dos_name) {
    platform::register_device(narrow(dos_name), std::make_shared<DosDevice>(dos_name));
}

void withdraw_dos_name(const std::u16string& dos_name) { platform::unregister_device(narrow(dos_name)); }

}  // namespace tavro::nt
