// Slot interrupts in the backplane registers: trigger types, enables, the
// acknowledge, and the slots' events and thread priorities.
#include "sdk/slot_interrupts.h"

#include <array>
#include <cstdio>

#include "sdk/last_error.h"
#include "sdk/ports.h"

namespace vam {
namespace {

constexpr int kDefaultTriggerType = 1;
constexpr int kTriggerTypes = 3;

// Written by the application's threads, read by the slot threads' acknowledges.
std::array<std::atomic<int>, kSlots> trigger_types = {kDefaultTriggerType, kDefaultTriggerType, kDefaultTriggerType,
                                                     kDefaultTriggerType, kDefaultTriggerType, kDefaultTriggerType,
                                                     kDefaultTriggerType, kDefaultTriggerType};

std::array<SlotRecord, kSlots> records;
// Destroyed before the records (see slot_records_gone).
bool records_gone = false;
struct RecordsGone {
    ~RecordsGone() { records_gone = true; }
} records_sentinel;

// Type t's enable mask is at 0x7008 + 2t, its clear register just after it.
std::uint16_t enable_port(int type) { return static_cast<std::uint16_t>(kPortEnable0 + 2 * type); }
std::uint16_t clear_port(int type) { return static_cast<std::uint16_t>(kPortClear0 + 2 * type); }

void set_bit(std::uint16_t port, BYTE bit, bool on) {
    const BYTE mask = in(port);
    out(port, on ? static_cast<BYTE>(mask | bit) : static_cast<BYTE>(mask & ~bit));
}

}  // namespace

SlotRecord* slot_record(BYTE slot) { return slot < kSlots ? &records[slot] : nullptr; }
bool slot_records_gone() { return records_gone; }

HANDLE open_slot_event(SlotRecord& record, BYTE slot) {
    char name[32];
    std::snprintf(name, sizeof name, "VAM_SLOT_EVENT_%u", static_cast<unsigned>(slot));
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
    record.event = event;
    if (event == nullptr) {
        fail(VAM_ERR_CREATE_EVENT);
        return nullptr;
    }
    record.own_events.push_back(event);
    return event;
}

void close_own_event(SlotRecord& record, HANDLE event) {
    std::erase(record.own_events, event);
    CloseHandle(event);
}

void close_own_events(SlotRecord& record, bool all) {
    std::vector<HANDLE> kept;
    for (HANDLE h : record.own_events) {
        if (!all && h == record.event) {
            kept.push_back(h);
            continue;
        }
        CloseHandle(h);
    }
    record.own_events = std::move(kept);
}

}  // namespace vam

using namespace vam;

extern "C" {

void vam_SetTriggerType(BYTE slot, int type) {
    if (slot >= kSlots) return;
    trigger_types[slot] = type >= 0 && type < kTriggerTypes ? type : 0;
}

// Read-modify-write of the type's mask and then of the master mask, without
// a lock: callers that enable slots from several threads serialise them.
void vam_EnableSlotInterrupt(BYTE slot, int enable) {
    if (slot >= kSlots) return;
    const auto bit = static_cast<BYTE>(1u << slot);
    set_bit(enable_port(trigger_types[slot]), bit, enable != 0);
    set_bit(kPortMasterEnable, bit, enable != 0);
    if (enable == 0) vam_InterruptDone(slot);
}

void vam_InterruptDone(BYTE slot) {
    if (slot >= kSlots) return;
    out(clear_port(trigger_types[slot]), static_cast<BYTE>(1u << slot));
    out(kPortEoi, 0xFF);
}

BOOL vam_InterruptInitialize(BYTE slot) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return fail(VAM_ERR_CREATE_EVENT);
    std::lock_guard lock(record->mutex);
    const bool opened = open_slot_event(*record, slot) != nullptr;
    // The event it replaces stays open (the application may have it) until
    // the slot is unregistered; a running thread's next wait is on the new one.
    if (record->running) SetEvent(record->running->wake);
    return opened ? TRUE : FALSE;
}

HANDLE vam_GetSlotInterruptEvent(BYTE slot) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return nullptr;
    std::lock_guard lock(record->mutex);
    return record->event;
}

// The slot's thread starts its next wait on the new handle at once. An
// event the SDK opened stays open until the slot is unregistered (the
// application may have it, and a thread may still be waiting on it); the
// application's handle stays the application's to close.
void vam_SetSlotInterruptEvent(BYTE slot, HANDLE event) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return;
    std::lock_guard lock(record->mutex);
    record->event = event;
    if (record->running) SetEvent(record->running->wake);
}

BOOL vam_SetSlotInterruptPriority(BYTE slot, int priority) {
    SlotRecord* record = slot_record(slot);
    if (record == nullptr) return FALSE;
    std::lock_guard lock(record->mutex);
    if (record->thread == nullptr) return FALSE;
    return SetThreadPriority(record->thread, priority) ? TRUE : FALSE;
}

}  // extern "C"
