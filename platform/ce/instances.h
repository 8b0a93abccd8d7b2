#pragma once
// Inside the CE device manager: one loaded stream-driver instance, and the
// calls a user-mode handle on its device makes.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ce/stream.h"

namespace tavro::ce {

struct StreamEntries {
    PFN_STREAM_INIT init = nullptr;
    PFN_STREAM_DEINIT deinit = nullptr;
    PFN_STREAM_OPEN open = nullptr;
    PFN_STREAM_CLOSE close = nullptr;
    PFN_STREAM_READ read = nullptr;
    PFN_STREAM_WRITE write = nullptr;
    PFN_STREAM_SEEK seek = nullptr;
    PFN_STREAM_IOCONTROL io_control = nullptr;
    PFN_STREAM_POWER power_up = nullptr;
    PFN_STREAM_POWER power_down = nullptr;
};

struct Instance {
    std::string name;          // "ZEV1:"
    std::string driver_key;    // "Drivers\BuiltIn\ZEV1"
    std::string active_key;    // "Drivers\Active\01"
    std::u16string active_key_text;  // what Init got as its context value
    void* library = nullptr;
    StreamEntries entries;
    STREAM_CONTEXT context = 0;  // what Init returned
    std::atomic<bool> unloaded{false};

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();
};

// Opens the device of that name: calls the instance's Open. Returns
// ERROR_SUCCESS with the instance and the open context, or the error the
// driver left (ERROR_FILE_NOT_FOUND for a name no instance has).
DWORD open_instance(std::string_view device_name, DWORD access, DWORD share,
                    std::shared_ptr<Instance>& instance, STREAM_CONTEXT& open_context);

// The instance's IOControl with the caller's records exactly as passed.
// Returns ERROR_SUCCESS, or the error the driver set when it failed.
DWORD control_instance(Instance& instance, STREAM_CONTEXT open_context, DWORD code, void* in, DWORD in_length,
                       void* out, DWORD out_length, DWORD* returned);

// The instance's Read or Write: the byte count, or the driver's error when it
// returned -1 or has no such entry.
DWORD read_instance(Instance& instance, STREAM_CONTEXT open_context, void* buffer, DWORD length, DWORD* done);
DWORD write_instance(Instance& instance, STREAM_CONTEXT open_context, const void* buffer, DWORD length,
                     DWORD* done);

// The instance's Close; ERROR_SUCCESS, or the driver's error when it refused.
DWORD close_instance(Instance& instance, STREAM_CONTEXT open_context);

// Published into, and withdrawn from, the user-mode device namespace.
void publish_device(const std::string& device_name);
void withdraw_device(const std::string& device_name);

}  // namespace tavro::ce
