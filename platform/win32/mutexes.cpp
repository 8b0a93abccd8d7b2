// Named and unnamed mutexes. A named one also excludes the other processes
// of the state directory: its owner holds the name's process lock besides
// the ownership within its process.
#include <memory>
#include <optional>
#include <string>

#include "platform/win32/object_names.h"
#include "platform/win32/process_lock.h"
#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// The kernel object; every handle to it holds it. Its fields are guarded by
// the sync lock.
struct MutexObject {
    MutexObject() = default;
    explicit MutexObject(const std::string& name) : across_processes(std::in_place, name) {}
    std::thread::id owner;
    unsigned depth = 0;
    std::optional<ProcessLock> across_processes;  // named mutexes only
};

class MutexHandle final : public Waitable {
public:
    explicit MutexHandle(std::shared_ptr<MutexObject> object) : object_(std::move(object)) {}
    // Owned recursively by one thread; the first ownership within the
    // process also needs the process lock.
    bool signalled(std::thread::id self) const override {
        if (object_->depth != 0) return object_->owner == self;
        return !object_->across_processes || object_->across_processes->try_lock();
    }
    void satisfy(std::thread::id self) override {
        object_->owner = self;
        ++object_->depth;
    }
    void withdraw(std::thread::id) override {
        if (object_->depth == 0 && object_->across_processes) object_->across_processes->unlock();
    }
    bool polled() const override { return object_->across_processes.has_value(); }
    bool release() {
        std::lock_guard lock(sync_lock());
        if (object_->depth == 0 || object_->owner != std::this_thread::get_id()) return false;
        if (--object_->depth != 0) return true;
        if (object_->across_processes) object_->across_processes->unlock();
        sync_changed();
        return true;
    }
    // An initial owner: granted unless another process holds the name.
    void take_at_creation() {
        std::lock_guard lock(sync_lock());
        if (signalled(std::this_thread::get_id())) satisfy(std::this_thread::get_id());
    }

private:
    std::shared_ptr<MutexObject> object_;
};

ObjectNames<MutexObject>& names() {
    static auto* n = new ObjectNames<MutexObject>;
    return *n;
}

HANDLE insert(std::shared_ptr<MutexObject> object, bool initial_owner) {
    auto handle = std::make_shared<MutexHandle>(std::move(object));
    if (initial_owner) handle->take_at_creation();
    return insert_handle(std::move(handle));
}

}  // namespace
}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
    if (lpName == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return insert(std::make_shared<MutexObject>(), bInitialOwner != FALSE);
    }
    bool existed = false;
    auto object = names().create(lpName, [&] { return std::make_shared<MutexObject>(std::string(lpName)); }, existed);
    if (existed) {
        // Opening an existing mutex never takes it, as the system's call does.
        SetLastError(ERROR_ALREADY_EXISTS);
        return insert_handle(std::make_shared<MutexHandle>(std::move(object)));
    }
    SetLastError(ERROR_SUCCESS);
    return insert(std::move(object), bInitialOwner != FALSE);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR lpName) {
    auto object = names().open(lpName);
    if (!object) return nullptr;
    return insert_handle(std::make_shared<MutexHandle>(std::move(object)));
}

BOOL ReleaseMutex(HANDLE hMutex) {
    const auto handle = find_handle_as<MutexHandle>(hMutex);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!handle->release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
