// Named and unnamed mutexes.
#include <map>
#include <memory>
#include <string>

#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// The kernel object; every handle to it holds it. Its fields are guarded by
// the sync lock.
struct MutexObject {
    std::thread::id owner;
    unsigned depth = 0;
};

class MutexHandle final : public Waitable {
public:
    explicit MutexHandle(std::shared_ptr<MutexObject> object) : object_(std::move(object)) {}
    // Owned recursively by one thread.
    bool signalled(std::thread::id self) const override { return object_->depth == 0 || object_->owner == self; }
    void satisfy(std::thread::id self) override {
        object_->owner = self;
        ++object_->depth;
    }
    bool release() {
        std::lock_guard lock(sync_lock());
        if (object_->depth == 0 || object_->owner != std::this_thread::get_id()) return false;
        if (--object_->depth == 0) sync_changed();
        return true;
    }

private:
    std::shared_ptr<MutexObject> object_;
};

struct Names {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<MutexObject>> mutexes;
};

Names& names() {
    static Names* n = new Names;
    return *n;
}

HANDLE insert(std::shared_ptr<MutexObject> object, bool initial_owner) {
    auto handle = std::make_shared<MutexHandle>(std::move(object));
    if (initial_owner) {
        std::lock_guard lock(sync_lock());
        handle->satisfy(std::this_thread::get_id());
    }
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
    auto& n = names();
    std::shared_ptr<MutexObject> object;
    {
        std::lock_guard lock(n.mutex);
        auto& slot = n.mutexes[lpName];
        object = slot.lock();
        if (object) {
            // Opening an existing mutex never takes it, as the system's call does.
            SetLastError(ERROR_ALREADY_EXISTS);
            return insert_handle(std::make_shared<MutexHandle>(std::move(object)));
        }
        object = std::make_shared<MutexObject>();
        slot = object;
    }
    SetLastError(ERROR_SUCCESS);
    return insert(std::move(object), bInitialOwner != FALSE);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR lpName) {
    if (lpName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& n = names();
    std::shared_ptr<MutexObject> object;
    {
        std::lock_guard lock(n.mutex);
        const auto it = n.mutexes.find(lpName);
        if (it != n.mutexes.end()) object = it->second.lock();
    }
    if (!object) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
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
