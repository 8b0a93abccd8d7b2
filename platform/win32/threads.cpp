// Threads: CreateThread, their handles (signalled when the thread has
// ended), ids, exit codes and recorded priorities.
#include "platform/win32/threads.h"

#include <array>
#include <atomic>
#include <system_error>

#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

constexpr std::array kPriorities = {
    THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
    THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL,
};

// Ids step by 4 as the platform's do and are never reused within a process.
std::atomic<DWORD> next_id{4};
std::atomic<unsigned> failing_creations{0};

struct ThreadState {
    const DWORD id = next_id.fetch_add(4, std::memory_order_relaxed);
    // The host's scheduler is left alone: the priority is only recorded.
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    // Guarded by the sync lock.
    bool ended = false;
    DWORD exit_code = STILL_ACTIVE;
};

// A thread the process did not start through CreateThread gets its state at
// its first call that needs one.
thread_local std::shared_ptr<ThreadState> this_thread_state;

ThreadState& current() {
    if (!this_thread_state) this_thread_state = std::make_shared<ThreadState>();
    return *this_thread_state;
}

class ThreadHandle final : public Waitable {
public:
    explicit ThreadHandle(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}
    bool signalled(std::thread::id) const override { return state_->ended; }
    ThreadState& state() { return *state_; }

private:
    std::shared_ptr<ThreadState> state_;
};

// The state a priority call names: the pseudo-handle's or a thread handle's.
ThreadState* named(HANDLE hThread, std::shared_ptr<ThreadHandle>& keep) {
    if (hThread == kCurrentThread) return &current();
    keep = find_handle_as<ThreadHandle>(hThread);
    return keep ? &keep->state() : nullptr;
}

bool take_failure() {
    unsigned left = failing_creations.load();
    while (left != 0)
        if (failing_creations.compare_exchange_weak(left, left - 1)) return true;
    return false;
}

}  // namespace

void fail_thread_creations(unsigned count) { failing_creations = count; }

}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Suspended starts are not offered.
    if ((dwCreationFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (take_failure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    try {
        std::thread([state, lpStartAddress, lpParameter] {
            this_thread_state = state;
            const DWORD code = lpStartAddress(lpParameter);
            std::lock_guard lock(sync_lock());
            state->exit_code = code;
            state->ended = true;
            sync_changed();
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (lpThreadId != nullptr) *lpThreadId = state->id;
    return insert_handle(std::make_shared<ThreadHandle>(std::move(state)));
}

DWORD GetCurrentThreadId(void) { return current().id; }

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    const auto handle = find_handle_as<ThreadHandle>(hThread);
    if (!handle || lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(sync_lock());
    *lpExitCode = handle->state().exit_code;
    return TRUE;
}

HANDLE GetCurrentThread(void) { return kCurrentThread; }

int GetThreadPriority(HANDLE hThread) {
    std::shared_ptr<ThreadHandle> keep;
    ThreadState* state = named(hThread, keep);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return state->priority.load();
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    std::shared_ptr<ThreadHandle> keep;
    ThreadState* state = named(hThread, keep);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (int p : kPriorities) {
        if (p != nPriority) continue;
        state->priority = nPriority;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // extern "C"
