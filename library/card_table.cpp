// The process's card table and scan count, and the present map.
#include <algorithm>
#include <array>

#include "platform/boot/shared_section.h"
#include "command.h"

namespace tavro::lib {

namespace {

std::array<CardTableEntry, kSlotCount> cards;
WORD card_count = 0;

BYTE* map_storage() {
    if constexpr (kCeBuild) {
        static std::array<BYTE, kSlotCount> own_map{};
        return own_map.data();
    } else {
        // One copy for every process of the controller that loads the library.
        static BYTE* const shared = static_cast<BYTE*>(tavro_shared_section("tavrof_DLL_Shared", kSlotCount));
        return shared;
    }
}

}  // namespace

CardTableEntry* card_entry(unsigned slot) { return slot_in_range(slot) ? &cards[slot - kFirstSlot] : nullptr; }

bool card_is_found(const CardTableEntry& entry) {
    if (entry.devicePath[0] == 0) return false;
    return !kCeBuild || entry.moduleId != kNoModuleId;
}

bool card_is_open(const CardTableEntry& entry) { return entry.deviceHandle != INVALID_HANDLE_VALUE; }

WORD& scanned_card_count() { return card_count; }

BYTE* present_map() { return map_storage(); }

bool read_present_map(BYTE (&map)[kSlotCount]) {
    const BYTE* shared = present_map();
    return shared != nullptr && tavro_guarded_read(map, shared, kSlotCount) != 0;
}

bool mark_present(unsigned slot) {
    BYTE* shared = present_map();
    return shared != nullptr && guarded_write(shared + (slot - kFirstSlot), BYTE{1});
}

void clear_card_table() {
    if (BYTE* map = present_map()) {
        const BYTE zeros[kSlotCount] = {};
        tavro_guarded_write(map, zeros, kSlotCount);
    }
    for (auto& entry : cards) {
        entry.deviceHandle = INVALID_HANDLE_VALUE;
        entry.moduleId = kNoModuleId;
        entry.devicePath[0] = 0;
    }
    card_count = 0;
}

}  // namespace tavro::lib
