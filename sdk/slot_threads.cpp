// Registration of slot interrupt handlers: one thread per registered slot
// that waits for the slot's event and runs the application's callback.
//
// A thread is never ended from outside: unregistration (and detach) sets its
// stop flag and its wake event, and waits for it to return, so no thread is
// left holding a lock or halfway through an SDK call. A callback may
// unregister its own slot; that thread is then not waited for (it would wait
// for itself), and it ends as soon as its callback returns. A slot thread
// that waits for another one gives up waiting once it is being stopped
// itself: two callbacks that unregister each other's slots would otherwise
// wait for each other for ever. Detach waits for every thread that was not
// waited for, so that none runs the library's code after it.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/last_error.h"
#include "sdk/ports.h"
#include "sdk/slot_interrupts.h"

namespace vam {
namespace {

constexpr DWORD kFirstWaitPauseMs = 10;

// The stored event as the thread starts a wait.
HANDLE stored_event(BYTE slot) {
    SlotRecord& record = *slot_record(slot);
    std::lock_guard lock(record.mutex);
    return record.event;
}

// The slot thread the calling thread is, or nullptr.
thread_local SlotThread* current_slot_thread = nullptr;

// Stopped threads nobody waited for, with their ids.
std::mutex unjoined_lock;
std::vector<std::pair<HANDLE, DWORD>> unjoined;
// Destroyed before the two above: at the process's end detach runs after the
// library's static destructors, and then finds nothing left to stop.
bool unjoined_gone = false;
struct UnjoinedGone {
    ~UnjoinedGone() { unjoined_gone = true; }
} unjoined_sentinel;

DWORD slot_thread(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<SlotThread>> owned(static_cast<std::shared_ptr<SlotThread>*>(parameter));
    SlotThread& run = **owned;
    current_slot_thread = &run;
    while (!run.stopping) {
        const HANDLE event = stored_event(run.slot);
        const HANDLE handles[2] = {run.wake, event};
        const DWORD result = event == nullptr ? WAIT_FAILED : WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (run.stopping) break;
        if (result == WAIT_OBJECT_0) continue;  // another event is stored
        if (result != WAIT_OBJECT_0 + 1) {
            // No event to wait on (none stored, or a handle that was closed):
            // wait to be woken instead of running the callback or spinning.
            WaitForSingleObject(run.wake, INFINITE);
            continue;
        }
        const int acknowledge = run.callback();
        if (acknowledge != 0 && !run.stopping) vam_InterruptDone(run.slot);
    }
    return 0;
}

// What an unregistration takes out of the record, to finish without its lock.
struct Stopped {
    std::shared_ptr<SlotThread> run;
    HANDLE thread = nullptr;
    DWORD thread_id = 0;
};

// With the record locked: the slot unregistered, its thread told to stop.
Stopped unregister_locked(SlotRecord& record) {
    Stopped stopped{std::move(record.running), record.thread, record.thread_id};
    record.thread = nullptr;
    record.event = nullptr;
    if (stopped.run) {
        stopped.run->stopping = true;
        SetEvent(stopped.run->wake);
    }
    return stopped;
}

bool is_current_thread(HANDLE thread, DWORD id) { return thread != nullptr && id == GetCurrentThreadId(); }

// Waits for the thread to end; true when it did. A slot thread gives up
// once it is being stopped itself (whoever stops it may be the thread it
// waits for).
bool wait_for(HANDLE thread, DWORD id) {
    if (is_current_thread(thread, id)) return false;
    SlotThread* self = current_slot_thread;
    if (self == nullptr) return WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
    const HANDLE handles[2] = {thread, self->wake};
    while (!self->stopping) {
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_OBJECT_0 + 1) return false;
    }
    return false;
}

// A thread that was not waited for, kept for detach; those kept earlier that
// have ended by now are closed.
void keep_unjoined(HANDLE thread, DWORD id) {
    std::lock_guard lock(unjoined_lock);
    // Plain loops here: the standard algorithms used before left a unique
    // symbol in the library, which then could never be unloaded.
    std::size_t kept = 0;
    for (const auto& t : unjoined) {
        if (WaitForSingleObject(t.first, 0) == WAIT_OBJECT_0) {
            CloseHandle(t.first);
        } else {
            unjoined[kept++] = t;
        }
    }
    unjoined.resize(kept);
    unjoined.emplace_back(thread, id);
}

// Waits for the threads nobody waited for (the caller's own excepted).
void join_unjoined() {
    std::vector<std::pair<HANDLE, DWORD>> threads;
    {
        std::lock_guard lock(unjoined_lock);
        threads.swap(unjoined);
    }
    std::vector<std::pair<HANDLE, DWORD>> left;
    for (const auto& [thread, id] : threads) {
        if (wait_for(thread, id)) {
            CloseHandle(thread);
        } else {
            left.emplace_back(thread, id);
        }
    }
    std::lock_guard lock(unjoined_lock);
    for (const auto& t : left) unjoined.push_back(t);
}

// Waits for the thread to return (unless it is the caller, inside its own
// callback, or a slot thread being stopped), then closes the events the SDK
// opened for the slot.
void finish(SlotRecord& record, Stopped stopped) {
    if (stopped.thread != nullptr) {
        if (wait_for(stopped.thread, stopped.thread_id)) {
            CloseHandle(stopped.thread);
        } else {
            keep_unjoined(stopped.thread, stopped.thread_id);
        }
    }
    std::lock_guard lock(record.mutex);
    // A new registration from inside the callback has its own event by now.
    close_own_events(record, record.running == nullptr);
}

}  // namespace

void stop_slot_threads() {
    if (unjoined_gone || slot_records_gone()) return;
    for (BYTE slot = 0; slot < kSlots; ++slot) {
        SlotRecord& record = *slot_record(slot);
        Stopped stopped;
        {
            std::lock_guard lock(record.mutex);
            if (record.running == nullptr) continue;
            stopped = unregister_locked(record);
        }
        finish(record, std::move(stopped));
    }
    join_unjoined();
}

}  // namespace vam

using namespace vam;

extern "C" {

BOOL vam_RegisterSlotInterrupt(BYTE slot, VAM_SLOT_CALLBACK callback) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return fail(VAM_ERR_CREATE_EVENT);
    {
        std::lock_guard lock(record->mutex);
        if (record->running != nullptr) return fail(VAM_ERR_SLOT_REGISTERED);
        if (callback == nullptr) return fail(VAM_ERR_INVALID_VALUE);
        // Events opened before stay open: the application may have them.
        HANDLE event = open_slot_event(*record, slot);
        if (event == nullptr) return FALSE;
        HANDLE wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        auto run = wake == nullptr ? nullptr : std::make_shared<SlotThread>(slot, callback, wake);
        auto* parameter = run ? new std::shared_ptr<SlotThread>(run) : nullptr;
        DWORD id = 0;
        HANDLE thread = run ? CreateThread(nullptr, 0, slot_thread, parameter, 0, &id) : nullptr;
        if (thread == nullptr) {
            delete parameter;
            record->event = nullptr;
            close_own_event(*record, event);
            return FALSE;
        }
        record->thread = thread;
        record->thread_id = id;
        record->running = std::move(run);
    }
    // Time for the new thread to reach its first wait.
    Sleep(kFirstWaitPauseMs);
    return TRUE;
}

BOOL vam_UnregisterSlotInterrupt(BYTE slot) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return fail(VAM_ERR_SLOT_NOT_REGISTERED);
    Stopped stopped;
    {
        std::lock_guard lock(record->mutex);
        if (record->running == nullptr) return fail(VAM_ERR_SLOT_NOT_REGISTERED);
        stopped = unregister_locked(*record);
    }
    vam_EnableSlotInterrupt(slot, 0);
    finish(*record, std::move(stopped));
    return TRUE;
}

}  // extern "C"
