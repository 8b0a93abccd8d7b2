#pragma once
// The board's 16 KB serial EEPROM on its two-wire bus, driven bit by bit
// through the control port 0xD800. The control byte carries the data line
// (bit 0), write protect (bit 1), the clock line (bit 2) and whether the
// controller drives the data line (bit 3); the data line is open drain, so
// it is low when either side pulls it low, and a read of the port returns it
// in bit 0.
//
// The device answers device address 0xA0 (write: two address bytes, the high
// one masked to 0x3F, then data) and 0xA1 (read from the address counter).
// A start or stop is seen at any point of a transfer; data is sampled on the
// clock's rising edge and the device changes its output while the clock is
// low. A stop after data bytes starts the internal write, during which the
// device acknowledges nothing; it lasts kEepromWriteCycleAccesses accesses of
// the control port, since the controller never waits and only polls. With
// write protect set the device refuses (does not acknowledge) data bytes and
// writes nothing.
#include <cstdint>
#include <vector>

#include "platform/hw/battery_memory.h"
#include "platform/hw/port_device.h"

namespace tavro::hw {

inline constexpr std::uint16_t kEepromControlPort = 0xD800;
inline constexpr std::uint32_t kEepromSize = 0x4000;
inline constexpr std::uint32_t kEepromPageSize = 64;
inline constexpr unsigned kEepromWriteCycleAccesses = 400;

inline constexpr std::uint8_t kEepromSda = 0x01;
inline constexpr std::uint8_t kEepromWriteProtect = 0x02;
inline constexpr std::uint8_t kEepromScl = 0x04;
inline constexpr std::uint8_t kEepromDrive = 0x08;

class Eeprom final : public PortDevice {
public:
    Eeprom() : memory_(kEepromSize, 0xFF) {}

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;

    BatteryMemory& memory() { return memory_; }
    // Test switch: an absent device leaves the bus to the controller alone.
    void set_present(bool present) { present_ = present; }
    // Internal writes started since power-on, and whether one is running.
    unsigned write_cycles() const { return write_cycles_; }
    bool busy() const { return busy_left_ > 0; }

private:
    enum class Phase : std::uint8_t { Idle, DeviceByte, AddressHigh, AddressLow, Data, Send };

    bool scl() const { return (control_ & kEepromScl) != 0; }
    bool line() const;
    void start();
    void stop();
    void rising(bool sda);
    void falling();
    // The byte just received: whether to acknowledge it, and what follows.
    bool take(std::uint8_t byte);
    void load_next_byte();

    BatteryMemory memory_;
    bool present_ = true;
    std::uint8_t control_ = 0x0D;
    Phase phase_ = Phase::Idle;
    Phase next_ = Phase::Idle;
    unsigned clocks_ = 0;  // rising edges of the clock in this byte, 9 with the acknowledge
    std::uint8_t shift_ = 0;
    std::uint8_t out_ = 0;
    bool device_low_ = false;
    bool master_ack_ = false;
    std::uint8_t high_ = 0;
    std::uint32_t counter_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> pending_;
    unsigned busy_left_ = 0;
    unsigned write_cycles_ = 0;
};

}  // namespace tavro::hw
