#pragma once
// The per-slot records of the slot interrupts, shared by the backplane calls
// (slot_interrupts.cpp) and the registration with its threads
// (slot_threads.cpp).
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/windows.h"
#include "vam_sdk.h"

namespace vam {

// What one registration's thread uses; shared by the slot's record and the
// thread, so that a thread that unregistered its own slot from inside its
// callback still has it when the callback returns.
struct SlotThread {
    SlotThread(BYTE slot, VAM_SLOT_CALLBACK callback, HANDLE wake) : slot(slot), callback(callback), wake(wake) {}
    ~SlotThread() { CloseHandle(wake); }
    SlotThread(const SlotThread&) = delete;
    SlotThread& operator=(const SlotThread&) = delete;

    const BYTE slot;
    const VAM_SLOT_CALLBACK callback;
    // Auto-reset, beside the slot's event: set to stop the thread or to make
    // it start its wait again on a newly stored event.
    const HANDLE wake;
    std::atomic<bool> stopping{false};
};

struct SlotRecord {
    std::mutex mutex;
    // The stored event: the SDK's own or one the application set.
    HANDLE event = nullptr;
    // Events the SDK opened for the slot and has not closed: only these are
    // ever closed by the SDK, at unregistration, once no thread can be
    // waiting on them (a replaced one may still be the application's).
    std::vector<HANDLE> own_events;
    HANDLE thread = nullptr;
    DWORD thread_id = 0;
    // The registration's thread; set while the slot is registered.
    std::shared_ptr<SlotThread> running;
};

// The record of a slot 0 to 7; nullptr for every other slot.
SlotRecord* slot_record(BYTE slot);
// True once the library's static destructors have run (the process is
// ending): detach then runs after them and must not touch the records.
bool slot_records_gone();

// With the record locked: opens "VAM_SLOT_EVENT_<slot>" for waiting and
// stores it; on failure stores no event (nullptr), sets VAM_ERR_CREATE_EVENT
// and returns nullptr.
HANDLE open_slot_event(SlotRecord& record, BYTE slot);
// With the record locked: closes one event that open_slot_event opened.
void close_own_event(SlotRecord& record, HANDLE event);
// With the record locked, at unregistration, when no thread can wait on them
// any more: closes the events the SDK opened that are not the stored one
// (all of them with `all`).
void close_own_events(SlotRecord& record, bool all);

// Detach: stops every slot thread (joining each, except the calling thread
// when a callback detaches) and leaves every slot unregistered. The
// backplane's enables are left as they are.
void stop_slot_threads();

}  // namespace vam
