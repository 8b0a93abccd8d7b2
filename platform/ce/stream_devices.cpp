// Stream-driver instances as user-mode devices: CreateFileW(u"ZEV1:") calls
// the instance's Open, DeviceIoControl its IOControl, CloseHandle its Close.
#include "platform/ce/instances.h"
#include "platform/win32/devices.h"

namespace tavro::ce {
namespace {

// One node stands for one device name. open allocates a Handle and gives its address out as the
// token; ioctl, read, write and close turn the token back into that Handle. A token must therefore
// come from open and must not be used again after close, which frees it.
class StreamDevice final : public platform::DeviceNode {
public:
    explicit StreamDevice(std::string name) : name_(std::move(name)) {}

    platform::OpenToken open(DWORD access, DWORD share, DWORD& error) override {
        auto h = std::make_unique<Handle>();
        error = open_instance(name_, access, share, h->instance, h->open_context);
        // The unique_ptr frees the Handle here, and the driver's error is already in error. Token
        // 0 can't be mistaken for success, because a released Handle has a non-null address.
        if (error != ERROR_SUCCESS) return 0;
        return reinterpret_cast<platform::OpenToken>(h.release());
    }

    DWORD ioctl(platform::OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                DWORD* returned) override {
        Handle& h = handle(token);
        return control_instance(*h.instance, h.open_context, code, in, in_length, out, out_length, returned);
    }

    DWORD read(platform::OpenToken token, void* buffer, DWORD length, DWORD* done) override {
        Handle& h = handle(token);
        return read_instance(*h.instance, h.open_context, buffer, length, done);
    }

    DWORD write(platform::OpenToken token, const void* buffer, DWORD length, DWORD* done) override {
        Handle& h = handle(token);
        return write_instance(*h.instance, h.open_context, buffer, length, done);
    }

    void close(platform::OpenToken token) override {
        // Takes ownership back from the token, so the Handle is freed whatever close_instance
        // returns.
        std::unique_ptr<Handle> h(&handle(token));
        close_instance(*h->instance, h->open_context);
    }

private:
    struct Handle {
        // Keeps the Instance object in memory until this handle closes, even if its device name
        // has been withdrawn meanwhile.
        std::shared_ptr<Instance> instance;
        STREAM_CONTEXT open_context = 0;
    };
    static Handle& handle(platform::OpenToken token) { return *reinterpret_cast<Handle*>(token); }

    std::string name_;
};

}  // namespace

void publish_device(const std::string& device_name) {
    platform::register_device(device_name, std::make_shared<StreamDevice>(device_name));
}

void withdraw_device(const std::string& device_name) { platform::unregister_device(device_name); }

}  // namespace tavro::ce
