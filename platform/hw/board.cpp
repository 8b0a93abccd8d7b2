/*
 * Puts the board's devices on the port bus and drives the rig's slot interrupts. The constructor
 * maps each device, then queues a timer event for every slot with a nonzero interval; each event
 * pulses its slot's line and queues the next. Queued events can outlive the board, so they reach
 * it only through the shared schedule and its mutex.
 */
#include "platform/hw/board.h"

#include <mutex>

namespace tavro::hw {

struct Board::InterruptSchedule {
    std::mutex mutex;
    Backplane* backplane;
};

std::uint8_t presence_of(const Rig& rig) {
    // Modules in slots 0 and 2 alone turn 0xFF into 0xFA.
    std::uint8_t presence = 0xFF;
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        if (rig.slots[slot].module != ModuleKind::Empty) presence &= static_cast<std::uint8_t>(~(1u << slot));
    return presence;
}

Board::Board(const Rig& rig, Clock& clock, PortBus& bus)
    : backplane_(rig.board, presence_of(rig)),
      watchdog_(clock),
      superio_(clock, rig.board),
      sram_(backplane_),
      one_wire_(rig.board),
      backplane_log_(&bus.map(kBackplanePort, kBackplanePorts, 1, backplane_)),
      watchdog_log_(&bus.map(kBackplaneWatchdogPort, 1, 1, watchdog_)),
      superio_log_(&bus.map(kSuperIoPort, kSuperIoPorts, 1, superio_)),
      sram_log_(&bus.map(kSramWindowPort, kSramWindowPorts, 1, sram_)),
      eeprom_log_(&bus.map(kEepromControlPort, 1, 1, eeprom_)) {
    rotary_.set(rig.board.rotary_switch);
    bus.map(kRotarySwitchPort, 1, 1, rotary_);
    bus.map(kOneWirePort, 1, 1, one_wire_);
    if (const std::uint16_t refresh = superio_.refresh_port_address()) bus.map(refresh, 1, 1, superio_.refresh_port());
    schedule_ = std::make_shared<InterruptSchedule>();
    schedule_->backplane = &backplane_;
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        if (const std::uint32_t ms = rig.slots[slot].interrupt_every_ms) pulse_every(clock, slot, milliseconds(ms));
}

Board::~Board() {
    // Waits for a pulse in progress; later events find no backplane and stop.
    std::lock_guard lock(schedule_->mutex);
    schedule_->backplane = nullptr;
}

void Board::pulse_every(Clock& clock, unsigned slot, Nanos period) {
    std::weak_ptr<InterruptSchedule> weak = schedule_;
    clock.schedule_after(period, [this, weak, &clock, slot, period] {
        const auto schedule = weak.lock();
        if (!schedule) return;
        std::lock_guard lock(schedule->mutex);
        if (schedule->backplane == nullptr) return;
        schedule->backplane->pulse_line(slot);
        // `this` is still valid here, since the destructor needs the lock held above.
        pulse_every(clock, slot, period);
    });
}

bool Board::keep_memories_in(const std::filesystem::path& dir) {
    // Kept aside so that a failed SRAM file does not skip the EEPROM's.
    const bool sram = sram_.memory().keep_in(dir / "sram.bin");
    return eeprom_.memory().keep_in(dir / "eeprom.bin") && sram;
}

}  // namespace tavro::hw
