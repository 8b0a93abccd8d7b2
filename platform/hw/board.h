#pragma once
// The controller board's own port devices beside the slots: the backplane
// register window, the backplane watchdog, the Super I/O chip, the SRAM and
// the EEPROM, each on its ports of the bus with its access log.
#include <filesystem>
#include <memory>

#include "platform/hw/backplane.h"
#include "platform/hw/backplane_watchdog.h"
#include "platform/hw/clock.h"
#include "platform/hw/eeprom.h"
#include "platform/hw/one_wire_rom.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"
#include "platform/hw/rotary_switch.h"
#include "platform/hw/sram.h"
#include "platform/hw/superio.h"

namespace tavro::hw {

class Board {
public:
    Board(const Rig& rig, Clock& clock, PortBus& bus);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Backplane& backplane() { return backplane_; }
    BackplaneWatchdog& watchdog() { return watchdog_; }
    SuperIo& superio() { return superio_; }
    Sram& sram() { return sram_; }
    Eeprom& eeprom() { return eeprom_; }
    RotarySwitch& rotary_switch() { return rotary_; }
    OneWireRom& one_wire() { return one_wire_; }
    // The battery-backed memories' contents from now on in `dir` (sram.bin,
    // eeprom.bin); false when a file cannot be used.
    bool keep_memories_in(const std::filesystem::path& dir);
    // Accesses to each window, offsets from its first port.
    AccessLog& backplane_log() { return *backplane_log_; }
    AccessLog& watchdog_log() { return *watchdog_log_; }
    AccessLog& superio_log() { return *superio_log_; }
    AccessLog& sram_log() { return *sram_log_; }
    AccessLog& eeprom_log() { return *eeprom_log_; }

private:
    struct InterruptSchedule;
    // Pulses the slot's line every `period`, on the clock's timer queue.
    void pulse_every(Clock& clock, unsigned slot, Nanos period);

    Backplane backplane_;
    BackplaneWatchdog watchdog_;
    SuperIo superio_;
    Sram sram_;
    Eeprom eeprom_;
    RotarySwitch rotary_;
    OneWireRom one_wire_;
    AccessLog* backplane_log_;
    AccessLog* watchdog_log_;
    AccessLog* superio_log_;
    AccessLog* sram_log_;
    AccessLog* eeprom_log_;
    // The rig's interrupt pulses; their events do nothing once the board is gone.
    std::shared_ptr<InterruptSchedule> schedule_;
};

// Bit s clear for each slot of the rig that holds a module.
std::uint8_t presence_of(const Rig& rig);

}  // namespace tavro::hw
