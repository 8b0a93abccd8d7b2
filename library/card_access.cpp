// The exports that list, open, close and reset the cards, over the build's
// registry walk and device open.
#include "discovery.h"

using namespace tavro::lib;

namespace {

// The open reads the ranges, and the reset replies them in the same words.
static_assert(korvx::ranges::XRange.index == korvx::chip_reset::XRange.index &&
              korvx::ranges::YRange.index == korvx::chip_reset::YRange.index);

void store_reply_ranges(unsigned slot, const MotionRequest& r) {
    store_ranges(slot, get(r, korvx::ranges::XRange), get(r, korvx::ranges::YRange));
}

bool read_ranges(unsigned slot, HANDLE device, KorvxRequest request) {
    MotionRequest r{};
    if (!exchange_on(device, request, r)) return false;
    store_reply_ranges(slot, r);
    return true;
}

// Closes the entry's handle; a successful close leaves it invalid.
bool close_entry(CardTableEntry& entry) {
    // The entry is marked closed only after the close succeeds. After a failure it still holds its
    // handle, so card_is_open goes on reporting the card as open.
    if (CloseHandle(entry.deviceHandle) == FALSE) return false;
    entry.deviceHandle = INVALID_HANDLE_VALUE;
    return true;
}

// Closes the open cards from kFirstSlot up to and including lastSlot. lastSlot must not exceed
// kLastSlot, because card_entry returns nullptr beyond it and the result is dereferenced untested.
// A close that fails is not reported and does not stop the loop.
void close_open_entries(unsigned lastSlot) {
    for (unsigned slot = kFirstSlot; slot <= lastSlot; ++slot) {
        CardTableEntry& entry = *card_entry(slot);
        if (card_is_open(entry)) close_entry(entry);
    }
}

ResultCode reset_card(unsigned slot) {
    MotionRequest r{};
    if (!exchange(slot, KORVX_REQ_MCX31x_RESET, r)) return ERROR_CARD_RESET;
    store_reply_ranges(slot, r);
    return SUCCESS_NO_ERROR;
}

}  // namespace

extern "C" {

ResultCode tavro_scan(WORD* count, BYTE* presentMap) {
    if (scanned_card_count() == 0) {
        if (const ResultCode rc = scan_registry()) return rc;
    }
    const WORD found = scanned_card_count();
    if (!guarded_write(count, found)) return ERROR_ACCESS_VIOLATION_DATA_COPY;
    if (found == 0 || presentMap == nullptr) return SUCCESS_NO_ERROR;
    BYTE map[kSlotCount];
    if (!read_present_map(map)) return ERROR_GET_CARD_ID;
    return copy_result(guarded_write_array(presentMap, map, kSlotCount));
}

ResultCode tavro_get_cardinfo(WORD index, BYTE* slot, WORD* moduleId) {
    const WORD count = scanned_card_count();
    if (count == 0) return ERROR_NO_CARD_FOUND;
    if (index >= count) return ERROR_INVALID_SCANNED_INDEX;
    BYTE map[kSlotCount];
    if (!read_present_map(map)) return ERROR_GET_CARD_ID;
    unsigned seen = 0;
    for (unsigned s = kFirstSlot; s <= kLastSlot; ++s) {
        if (map[s - kFirstSlot] != 1) continue;
        if (seen++ != index) continue;
        if (!guarded_write(slot, static_cast<BYTE>(s))) return ERROR_ACCESS_VIOLATION_DATA_COPY;
        if (moduleId == nullptr) return SUCCESS_NO_ERROR;
        return copy_result(guarded_write(moduleId, card_entry(s)->moduleId));
    }
    return ERROR_SCANNED_INDEX_NOT_FOUND;
}

ResultCode tavro_open(BYTE slot) {
    CardTableEntry* entry = card_entry(slot);
    if (entry == nullptr || !card_is_found(*entry)) return ERROR_INVALID_CARD_ID;
    const HANDLE device = open_card_device(*entry);
    if (device == INVALID_HANDLE_VALUE) return ERROR_DEVICE_OPEN;
    // The entry holds no new handle yet, so the ranges are read on the device itself through
    // exchange_on. The handle enters the table only after this succeeds; on failure it is closed
    // here, and a failed close replaces the exchange error as the result.
    if (!read_ranges(slot, device, KORVX_REQ_RANGES_GET)) {
        return CloseHandle(device) != FALSE ? ERROR_IOCTL_FAILED : ERROR_DEVICE_CLOSE;
    }
    entry->deviceHandle = device;
    return SUCCESS_NO_ERROR;
}

// Works in two passes: every found card is opened first, then the ranges are read. A failure in
// either pass closes the cards again. When the scan finds no card, both loops pass over every slot
// and the result is success.
ResultCode tavro_open_all(void) {
    WORD count = 0;
    if (const ResultCode rc = tavro_scan(&count, nullptr)) return rc;
    for (unsigned slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        CardTableEntry& entry = *card_entry(slot);
        if (!card_is_found(entry)) continue;
        const HANDLE device = open_card_device(entry);
        if (device == INVALID_HANDLE_VALUE) {
            // On CE kFirstSlot is 0, so slot - 1 would wrap to the largest unsigned value and run
            // the closing loop past the table.
            if (slot > kFirstSlot) close_open_entries(slot - 1);
            return ERROR_DEVICE_OPEN;
        }
        entry.deviceHandle = device;
    }
    for (unsigned slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const CardTableEntry& entry = *card_entry(slot);
        if (!card_is_open(entry)) continue;
        if (!read_ranges(slot, entry.deviceHandle, KORVX_REQ_RANGES_GET)) {
            close_open_entries(kLastSlot);
            return ERROR_IOCTL_FAILED;
        }
    }
    return SUCCESS_NO_ERROR;
}

ResultCode tavro_close(BYTE slot) {
    // The CE build refuses a card that is not open; the XP build hands the
    // entry's handle, open or not, to the close.
    if constexpr (kCeBuild) {
        if (const ResultCode rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    }
    CardTableEntry* entry = card_entry(slot);
    // On XP this is the only slot check, and it refuses 0 and anything above 7. On CE the check
    // above has already refused such slots.
    if (entry == nullptr) return ERROR_INVALID_CARD_ID;
    return close_entry(*entry) ? SUCCESS_NO_ERROR : ERROR_DEVICE_CLOSE;
}

ResultCode tavro_close_all(void) {
    if (scanned_card_count() == 0) return ERROR_NO_CARD_FOUND;
    close_open_entries(kLastSlot);
    return SUCCESS_NO_ERROR;
}

ResultCode tavro_reset(BYTE slot) {
    if (const ResultCode rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    return reset_card(slot);
}

// Cards that are not open are passed over. The first failing reset ends the loop, so cards in
// lower slots are already reset and those in higher slots are untouched.
ResultCode tavro_reset_all(void) {
    if (scanned_card_count() == 0) return ERROR_NO_CARD_FOUND;
    for (unsigned slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        if (!card_is_open(*card_entry(slot))) continue;
        if (const ResultCode rc = reset_card(slot)) return rc;
    }
    return SUCCESS_NO_ERROR;
}

}  // extern "C"

// The loader's notifications; thread notifications do nothing.
extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Returning FALSE on attach makes the loader fail the load of the library.
    if (reason == DLL_PROCESS_ATTACH) return process_attach() ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) process_detach();
    return TRUE;
}
