#include "platform/hw/backplane.h"

namespace tavro::hw {

Backplane::Backplane(const BoardRig& board, std::uint8_t presence)
    : hardware_id_(board.hardware_id),
      dip_switch_(board.dip_switch),
      slot_code_(board.slot_code),
      presence_(presence) {}

std::uint8_t Backplane::read(std::uint16_t offset) {
    std::lock_guard lock(mutex_);
    switch (offset) {
    case kRegHardwareId: return hardware_id_;
    case kRegDipSwitch: return static_cast<std::uint8_t>(~dip_switch_);
    case kRegPresence: return presence_;
    case kRegBatteries: return batteries_;
    case kRegMasterEnable: return state_.master_enable;
    // The upper bits of the slot code port are not wired.
    case kRegSlotCode: return static_cast<std::uint8_t>(0xF8 | (slot_code_ & 7));
    default: break;
    }
    for (unsigned t = 0; t < kTriggerTypes; ++t)
        if (offset == kRegEnable0 + 2 * t) return state_.enable[t];
    return 0xFF;
}

void Backplane::write(std::uint16_t offset, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    switch (offset) {
    case kRegDipSwitch: state_.dip_written = value; return;
    case kRegRouting: state_.routing = value; return;
    case kRegEoi: ++state_.eoi_count; return;
    case kRegRetrigger: state_.retrigger = value; return;
    case kRegSramPage: state_.sram_page = value; return;
    case kRegMasterEnable: state_.master_enable = value; return;
    default: break;
    }
    for (unsigned t = 0; t < kTriggerTypes; ++t) {
        if (offset == kRegEnable0 + 2 * t) state_.enable[t] = value;
        if (offset == kRegClear0 + 2 * t) state_.last_clear[t] = value;
    }
}

void Backplane::reset() {
    std::lock_guard lock(mutex_);
    state_ = {};
}

std::uint8_t Backplane::sram_page() const {
    std::lock_guard lock(mutex_);
    return state_.sram_page;
}

BackplaneState Backplane::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void Backplane::set_dip_switch(std::uint8_t value) {
    std::lock_guard lock(mutex_);
    dip_switch_ = value;
}

void Backplane::set_slot_code(std::uint8_t code) {
    std::lock_guard lock(mutex_);
    slot_code_ = code;
}

void Backplane::set_batteries(std::uint8_t value) {
    std::lock_guard lock(mutex_);
    batteries_ = value;
}

}  // namespace tavro::hw
