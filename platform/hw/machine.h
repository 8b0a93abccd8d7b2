#pragma once
// The hardware of one simulated controller: its clock, port bus and the
// modules in its backplane slots, built from a rig.
#include <array>
#include <memory>

#include "platform/hw/board.h"
#include "platform/hw/clock.h"
#include "platform/hw/modules.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"
#include "platform/hw/serial_line.h"

namespace tavro::hw {

class Machine {
public:
    Machine(Rig rig, std::unique_ptr<Clock> clock);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Rig& rig() const { return rig_; }
    Clock& clock() { return *clock_; }
    // The manual clock, or nullptr when the machine follows the steady clock.
    ManualClock* manual_clock() { return dynamic_cast<ManualClock*>(clock_.get()); }
    PortBus& bus() { return bus_; }

    PortDevice* module(unsigned slot);
    TavroFModule* tavrof(unsigned slot);
    ParallelDioModule* dio(unsigned slot);
    // What hangs on each serial port: remote networks and the backplane's serial line.
    SerialLines& serial() { return *serial_; }
    // Accesses to the slot's window, or nullptr for an empty slot.
    AccessLog* log(unsigned slot) { return slot < kSlotCount ? logs_[slot] : nullptr; }
    // The board's own devices: backplane registers, watchdog, Super I/O.
    Board& board() { return *board_; }

private:
    Rig rig_;
    std::unique_ptr<Clock> clock_;
    PortBus bus_;
    std::array<std::unique_ptr<PortDevice>, kSlotCount> modules_{};
    std::array<AccessLog*, kSlotCount> logs_{};
    std::unique_ptr<Board> board_;
    std::unique_ptr<SerialLines> serial_;
};

}  // namespace tavro::hw
