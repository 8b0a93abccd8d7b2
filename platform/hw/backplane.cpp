/*
 * Answers register accesses in the backplane's window and turns slot lines into interrupt signals.
 * A raised or pulsed line, a new enable mask or an end of interrupt goes through latch_locked,
 * which updates the pending and in-service bits under the mutex and returns the slots to announce;
 * signal then calls the sink with the mutex released. Short of a reset, a slot is announced again
 * only after a write to its clear register followed by an end of interrupt, in that order.
 */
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
    // The switch reads inverted: a setting of 0x05 reads as 0xFA.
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
    // Offsets without a read value, the clear registers among them, give 0xFF.
    return 0xFF;
}

void Backplane::write(std::uint16_t offset, std::uint8_t value) {
    std::uint8_t to_signal = 0;
    {
        std::lock_guard lock(mutex_);
        switch (offset) {
        case kRegDipSwitch: state_.dip_written = value; return;
        case kRegRouting: state_.routing = value; return;
        case kRegRetrigger: state_.retrigger = value; return;
        case kRegSramPage: state_.sram_page = value; return;
        case kRegEoi: {
            ++state_.eoi_count;
            // Slots whose clear register was written since they were
            // signalled leave service; a line still raised pends again at
            // once, as does an interrupt that came after the clear.
            state_.in_service &= static_cast<std::uint8_t>(~cleared_);
            cleared_ = 0;
            to_signal = latch_locked(state_.lines);
            break;
        }
        case kRegMasterEnable:
            state_.master_enable = value;
            to_signal = latch_locked(state_.lines);
            break;
        default:
            for (unsigned t = 0; t < kTriggerTypes; ++t) {
                if (offset == kRegEnable0 + 2 * t) {
                    state_.enable[t] = value;
                    to_signal = latch_locked(state_.lines);
                }
                if (offset == kRegClear0 + 2 * t) {
                    state_.last_clear[t] = value;
                    // Only the register of a type the slot pends in counts.
                    cleared_ |= static_cast<std::uint8_t>(value & state_.in_service & state_.pending[t]);
                    // Has to follow the cleared_ update, which needs the old pending bits to tell
                    // whether the slot pended in this type.
                    state_.pending[t] &= static_cast<std::uint8_t>(~value);
                }
            }
            break;
        }
    }
    signal(to_signal);
}

// The caller holds mutex_ and passes the returned slots to signal after releasing it. With lines,
// one enable mask and the master mask all 0x04, the first call pends slot 2, marks it in service
// and returns 0x04; a second call returns 0, as the slot is already in service. Pending bits from
// earlier calls count too, which is how an interrupt that arrived after the clear gets announced
// at the end of interrupt.
std::uint8_t Backplane::latch_locked(std::uint8_t lines) {
    std::uint8_t pending = 0;
    for (unsigned t = 0; t < kTriggerTypes; ++t) {
        state_.pending[t] |= static_cast<std::uint8_t>(lines & state_.enable[t] & state_.master_enable);
        pending |= state_.pending[t];
    }
    const auto to_signal = static_cast<std::uint8_t>(pending & ~state_.in_service);
    state_.in_service |= to_signal;
    for (unsigned s = 0; s < state_.requests.size(); ++s)
        if (to_signal & (1u << s)) ++state_.requests[s];
    return to_signal;
}

void Backplane::signal(std::uint8_t slots) {
    if (slots == 0) return;
    std::function<void(unsigned)> sink;
    {
        // The sink is copied under the lock and called without it, so it may access the registers
        // itself; the mutex is not recursive.
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (!sink) return;
    for (unsigned s = 0; s < 8; ++s)
        if (slots & (1u << s)) sink(s);
}

void Backplane::raise_line(unsigned slot) {
    if (slot >= 8) return;
    std::uint8_t to_signal = 0;
    {
        std::lock_guard lock(mutex_);
        const auto bit = static_cast<std::uint8_t>(1u << slot);
        state_.lines |= bit;
        to_signal = latch_locked(bit);
    }
    signal(to_signal);
}

void Backplane::lower_line(unsigned slot) {
    if (slot >= 8) return;
    std::lock_guard lock(mutex_);
    // Only stops the line from pending again; bits already pending stay until cleared.
    state_.lines &= static_cast<std::uint8_t>(~(1u << slot));
}

// One step, so that no acknowledge can come between the raise and the
// lowering (and find the line still raised).
void Backplane::pulse_line(unsigned slot) {
    if (slot >= 8) return;
    std::uint8_t to_signal = 0;
    {
        std::lock_guard lock(mutex_);
        // The bit never enters state_.lines, so a pulse on a disabled slot leaves nothing to pend
        // when it is enabled later.
        to_signal = latch_locked(static_cast<std::uint8_t>(1u << slot));
    }
    signal(to_signal);
}

void Backplane::set_interrupt_sink(std::function<void(unsigned)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void Backplane::reset() {
    std::lock_guard lock(mutex_);
    // The lines are the modules': they stay as they are driven.
    const std::uint8_t lines = state_.lines;
    // Clears the enable masks too, so a line still raised pends only once they are written again.
    state_ = {};
    state_.lines = lines;
    cleared_ = 0;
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
