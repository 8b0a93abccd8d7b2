// Named and unnamed mutexes, and WaitForSingleObject.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// The kernel object; every handle to it holds it.
class MutexObject {
public:
    DWORD acquire(DWORD milliseconds) {
        std::unique_lock lock(mutex_);
        const auto self = std::this_thread::get_id();
        if (depth_ != 0 && owner_ == self) {
            ++depth_;
            return WAIT_OBJECT_0;
        }
        const auto free = [&] { return depth_ == 0; };
        if (milliseconds == INFINITE) {
            released_.wait(lock, free);
        } else if (!released_.wait_for(lock, std::chrono::milliseconds(milliseconds), free)) {
            return WAIT_TIMEOUT;
        }
        owner_ = self;
        depth_ = 1;
        return WAIT_OBJECT_0;
    }
    bool release() {
        std::lock_guard lock(mutex_);
        if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
        if (--depth_ == 0) released_.notify_one();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    unsigned depth_ = 0;
};

class MutexHandle final : public Waitable {
public:
    explicit MutexHandle(std::shared_ptr<MutexObject> object) : object_(std::move(object)) {}
    DWORD wait(DWORD milliseconds) override { return object_->acquire(milliseconds); }
    bool release() { return object_->release(); }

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
    if (initial_owner) object->acquire(INFINITE);
    return insert_handle(std::make_shared<MutexHandle>(std::move(object)));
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

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    const auto object = find_handle_as<Waitable>(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->wait(dwMilliseconds);
}

}  // extern "C"
