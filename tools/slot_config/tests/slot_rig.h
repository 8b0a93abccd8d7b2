// Brano CE 6 rigs for the slot tool's tests: a backplane whose slots hold the
// modules named here and nothing else, registered as the test says.
#pragma once

#include <initializer_list>

#include "platform/hw/rig.h"

namespace cadreltest {

struct SlotContent {
    int slot;
    tavro::hw::ModuleKind module;
    bool registered = false;
};

inline tavro::hw::Rig slot_rig(std::initializer_list<SlotContent> contents, std::uint8_t slot_code = 7) {
    tavro::hw::Rig rig = tavro::hw::default_rig(tavro::hw::PlatformKind::BranoCe6);
    for (unsigned s = 0; s < tavro::hw::kSlotCount; ++s) {
        rig.slots[s].module = tavro::hw::ModuleKind::Empty;
        rig.slots[s].registered = false;
        rig.slots[s].stride = 1;
    }
    for (const SlotContent& c : contents) {
        rig.slots[static_cast<unsigned>(c.slot)].module = c.module;
        rig.slots[static_cast<unsigned>(c.slot)].registered = c.registered;
    }
    rig.board.slot_code = slot_code;
    return rig;
}

}  // namespace cadreltest
