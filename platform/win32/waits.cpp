// The one lock and change signal of the sync objects, and the wait calls.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <vector>

#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Blocks threads until objects are signalled, using one process-wide mutex and condition variable.
// The wait calls turn handles into shared pointers, which keep the objects alive during the wait,
// and wait_for_objects then checks, takes or sleeps in a loop under the lock. Code that changes an
// object holds sync_lock() and calls sync_changed() to send the sleepers back to the check. A
// polled object can change without that call, so its waits look again at this interval.
constexpr auto kPollInterval = std::chrono::milliseconds(1);

struct Sync {
    std::mutex mutex;
    std::condition_variable changed;
};

Sync& sync() {
    static Sync* s = new Sync;  // waits may still run in threads that outlive the statics
    return *s;
}

// The index of the object that ends the wait now, or -1.
int ready(std::span<const std::shared_ptr<Waitable>> objects, bool all, std::thread::id self) {
    // Asking signalled() may already take something, so a failed scan gives back what came before
    // the gap: with objects 0 and 1 ready and 2 not, 0 and 1 are withdrawn.
    if (all) {
        std::size_t taken = 0;
        while (taken < objects.size() && objects[taken]->signalled(self)) ++taken;
        if (taken == objects.size()) return 0;
        for (std::size_t i = 0; i < taken; ++i) objects[i]->withdraw(self);
        return -1;
    }
    // The lowest ready index wins, and objects after it are not asked.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->signalled(self)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::mutex& sync_lock() { return sync().mutex; }

// Waiters may wait on different objects, so waking just one could pick a thread this change does
// not concern.
void sync_changed() { sync().changed.notify_all(); }

DWORD wait_for_objects(std::span<const std::shared_ptr<Waitable>> objects, bool all, DWORD milliseconds) {
    const auto self = std::this_thread::get_id();
    // For INFINITE this is a point about 49.7 days ahead that must not be used; the code below
    // tests for INFINITE before relying on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const bool polled = std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o->polled(); });
    std::unique_lock lock(sync().mutex);
    for (;;) {
        // Readiness is tested before the time, so a time-out of 0 still takes an object that is
        // ready now.
        if (const int i = ready(objects, all, self); i >= 0) {
            if (all) {
                for (const auto& o : objects) o->satisfy(self);
            } else {
                objects[static_cast<std::size_t>(i)]->satisfy(self);
            }
            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
        const auto now = std::chrono::steady_clock::now();
        if (milliseconds != INFINITE && now >= deadline) return WAIT_TIMEOUT;
        if (polled) {
            // The sleep is cut to the deadline: with 0.4 ms left it lasts 0.4 ms, not 1.
            sync().changed.wait_until(lock, milliseconds == INFINITE ? now + kPollInterval
                                                                     : std::min(deadline, now + kPollInterval));
        } else if (milliseconds == INFINITE) {
            sync().changed.wait(lock);
        } else {
            sync().changed.wait_until(lock, deadline);
        }
    }
}

}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    const auto object = find_handle_as<Waitable>(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return wait_for_objects(std::span(&object, 1), false, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    objects.reserve(nCount);
    // Every handle is resolved before the wait starts, so a bad one fails the call with no object
    // taken.
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = find_handle_as<Waitable>(lpHandles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return wait_for_objects(objects, bWaitAll != FALSE, dwMilliseconds);
}

}  // extern "C"
