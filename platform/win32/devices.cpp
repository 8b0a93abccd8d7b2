// The device namespace and the handles opened on its devices.
#include "platform/win32/devices.h"

#include <map>
#include <mutex>

#include "platform/win32/device_open.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

// Keeps the devices of user mode by name and turns an open into a handle. open_device looks up the
// node, asks it for a token and wraps both in a DeviceHandle, which passes each request on with
// that token and closes it when destroyed. One mutex guards the map and is not held while a node
// is opened.
struct Namespace {
    std::mutex mutex;
    std::map<std::string, std::pair<std::string, std::shared_ptr<DeviceNode>>> nodes;  // folded name -> (name, node)
};

// Allocated once and never destroyed, so it stays usable while other static objects are torn down
// at exit.
Namespace& names() {
    static Namespace* n = new Namespace;
    return *n;
}

// One successful open of a node. The shared pointer keeps the node alive after its name is
// unregistered, so the close in the destructor still has a target.
class DeviceHandle final : public HandleObject {
public:
    DeviceHandle(std::shared_ptr<DeviceNode> node, OpenToken token) : node_(std::move(node)), token_(token) {}
    ~DeviceHandle() override { node_->close(token_); }

    DWORD read(void* buffer, DWORD length, DWORD* done) override { return node_->read(token_, buffer, length, done); }
    DWORD write(const void* buffer, DWORD length, DWORD* done) override {
        return node_->write(token_, buffer, length, done);
    }
    DWORD device_control(DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                         DWORD* returned) override {
        return node_->ioctl(token_, code, in, in_length, out, out_length, returned);
    }

private:
    std::shared_ptr<DeviceNode> node_;
    OpenToken token_;
};

}  // namespace

// A name that differs only in case counts as taken; the first node stays and the result is false.
bool register_device(std::string_view name, std::shared_ptr<DeviceNode> node) {
    if (name.empty() || node == nullptr) return false;
    auto& n = names();
    std::lock_guard lock(n.mutex);
    return n.nodes.try_emplace(fold_case(name), std::string(name), std::move(node)).second;
}

bool unregister_device(std::string_view name) {
    // Declared before the lock, so it is destroyed after the unlock: if this was the last
    // reference, the node's destructor runs without the mutex held.
    std::shared_ptr<DeviceNode> released;
    auto& n = names();
    std::lock_guard lock(n.mutex);
    const auto it = n.nodes.find(fold_case(name));
    if (it == n.nodes.end()) return false;
    released = std::move(it->second.second);
    n.nodes.erase(it);
    return true;
}

std::shared_ptr<DeviceNode> find_device(std::string_view name) {
    auto& n = names();
    std::lock_guard lock(n.mutex);
    const auto it = n.nodes.find(fold_case(name));
    return it == n.nodes.end() ? nullptr : it->second.second;
}

std::vector<std::string> device_names() {
    auto& n = names();
    std::lock_guard lock(n.mutex);
    std::vector<std::string> out;
    // Names come out as they were registered, in the order of their folded forms.
    for (const auto& [folded, entry] : n.nodes) out.push_back(entry.first);
    return out;
}

// "\\.\echo0" gives "echo0", and "LPT1:" is returned whole with its colon. Anything else gives an
// empty view, which means the path is not a device. The result points into path.
std::string_view device_name_of(std::string_view path) {
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    if (path.starts_with(kDevicePrefix)) return path.substr(kDevicePrefix.size());
    const bool plain = path.find_first_of("\\/") == std::string_view::npos;
    // "C:" alone is a drive, not a device.
    if (plain && path.size() > 2 && path.back() == ':') return path;
    return {};
}

HANDLE open_device(std::string_view name, DWORD access, DWORD share) {
    const auto node = find_device(name);
    if (node == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A preset for a node that refuses without giving a reason; a refusal that reports
    // ERROR_SUCCESS is also turned into this error below.
    DWORD error = ERROR_GEN_FAILURE;
    const OpenToken token = node->open(access, share, error);
    if (token == 0) {
        SetLastError(error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error);
        return INVALID_HANDLE_VALUE;
    }
    return insert_handle(std::make_shared<DeviceHandle>(node, token));
}

}  // namespace tavro::platform
