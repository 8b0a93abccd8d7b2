#pragma once
// The backplane's register window at ports 0x7000 to 0x7023: hardware id,
// DIP switch, serial-line routing, end of interrupt, module presence,
// retrigger, the slot interrupt enable and clear registers, batteries, SRAM
// page and slot code, and the slot interrupt lines behind the enable and
// clear registers. What the other registers do beyond holding what was
// written belongs to the devices behind them; the window's access log (the
// bus's) shows the order of every access.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"

namespace tavro::hw {

inline constexpr std::uint16_t kBackplanePort = 0x7000;
inline constexpr std::uint16_t kBackplanePorts = 0x24;

// Offsets from kBackplanePort.
enum BackplaneRegister : std::uint16_t {
    kRegHardwareId = 0x00,
    kRegDipSwitch = 0x01,
    kRegRouting = 0x02,
    kRegEoi = 0x03,
    kRegPresence = 0x04,
    kRegRetrigger = 0x06,
    kRegEnable0 = 0x08,  // the enable mask of trigger type t is at 0x08 + 2t,
    kRegClear0 = 0x09,   // its clear register at 0x09 + 2t
    kRegBatteries = 0x0E,
    kRegSramPage = 0x0F,
    kRegMasterEnable = 0x22,
    kRegSlotCode = 0x23,
};
inline constexpr unsigned kTriggerTypes = 3;

// What the registers hold, for tests.
struct BackplaneState {
    std::uint8_t routing = 0xFF;     // last write to 0x7002: the cleared bit names the slot on the serial line
    std::uint8_t dip_written = 0xFF;  // last write to 0x7001 (the switch itself is read-only)
    std::uint8_t retrigger = 0;
    std::array<std::uint8_t, kTriggerTypes> enable{};
    std::array<std::uint8_t, kTriggerTypes> last_clear{};  // last write to each clear register
    std::uint8_t master_enable = 0;
    std::uint8_t sram_page = 0;
    std::uint32_t eoi_count = 0;
    // Slot interrupts: bit s for slot s.
    std::uint8_t lines = 0;                            // raised now
    std::array<std::uint8_t, kTriggerTypes> pending{};  // pending per trigger type, until cleared
    std::uint8_t in_service = 0;                       // signalled, waiting for its clear and an end of interrupt
    std::array<std::uint32_t, 8> requests{};           // how often each slot was signalled
};

class Backplane final : public PortDevice {
public:
    // `presence`: bit s is 0 when slot s holds a module.
    Backplane(const BoardRig& board, std::uint8_t presence);

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;
    // Power-on state; the rig's switches and ids stay.
    void reset();

    BackplaneState state() const;
    // The SRAM page the window at 0x7800 shows.
    std::uint8_t sram_page() const;
    // Test switches: what the rig sets, changed while running.
    void set_dip_switch(std::uint8_t value);
    void set_slot_code(std::uint8_t code);
    void set_batteries(std::uint8_t value);  // port 0x700E as read

    // A slot's interrupt line, as its module drives it. A raised line pends
    // in each trigger type whose enable mask and the master mask have the
    // slot's bit; a slot that starts pending is signalled to the sink once,
    // and again only after its clear register and an end of interrupt have
    // ended that interrupt (a line still raised then pends again).
    void raise_line(unsigned slot);
    void lower_line(unsigned slot);
    // Raised and lowered at once: the pending bits it set stay until cleared.
    void pulse_line(unsigned slot);
    // Who hears a slot's interrupt (the port-access service); called outside
    // the device's lock, from the thread whose access or line change caused it.
    void set_interrupt_sink(std::function<void(unsigned slot)> sink);

private:
    // Pends the raised lines that are enabled; returns the slots to signal.
    std::uint8_t latch_locked(std::uint8_t lines);
    void signal(std::uint8_t slots);

    mutable std::mutex mutex_;
    std::function<void(unsigned)> sink_;
    std::uint8_t cleared_ = 0;  // in service, their clear register written since
    std::uint8_t hardware_id_;
    std::uint8_t dip_switch_;
    std::uint8_t slot_code_;
    std::uint8_t presence_;
    std::uint8_t batteries_ = 0xF9;  // bits 1 and 2 clear: both batteries good
    BackplaneState state_;
};

}  // namespace tavro::hw
