#pragma once
// The names of one kind of sync object within the process: a name stands
// for its object while something (a handle, the platform) holds it.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/windows.h"

namespace tavro::platform {

template <class T>
class ObjectNames {
public:
    // The object of `name`, made by `make()` when none lives; `existed` says which.
    template <class Make>
    std::shared_ptr<T> create(const std::string& name, Make make, bool& existed) {
        std::lock_guard lock(mutex_);
        auto& slot = objects_[name];
        if (auto object = slot.lock()) {
            existed = true;
            return object;
        }
        existed = false;
        std::shared_ptr<T> object = make();
        slot = object;
        return object;
    }
    // The living object of `name`, or nullptr.
    std::shared_ptr<T> find(const std::string& name) {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(name);
        return it == objects_.end() ? nullptr : it->second.lock();
    }
    // The object an Open call names: nullptr, with the last error set, for
    // no name (ERROR_INVALID_PARAMETER) or no living object (ERROR_FILE_NOT_FOUND).
    std::shared_ptr<T> open(LPCSTR name) {
        if (name == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto object = find(name);
        if (!object) SetLastError(ERROR_FILE_NOT_FOUND);
        return object;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<T>> objects_;
};

}  // namespace tavro::platform
