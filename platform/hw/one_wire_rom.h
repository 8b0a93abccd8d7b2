#pragma once
// The backplane's 1-Wire ROM chip on port 0xD802. The line is low while the
// last value written has bit 0 clear (or while the chip pulls it low); a read
// returns the line in bit 0. The chip tells its slots apart by the length of
// the controller's low pulse, counted in accesses of the port (the controller
// times its slots with port accesses, not with a timer): a long pulse is a
// reset, a short one a write-1 or read slot, one in between a write 0. After
// the Read ROM command (0x33) it sends its 8 bytes, least significant bit
// first, holding the line low after a read slot's pulse for each 0 bit.
#include <array>
#include <cstdint>

#include "platform/hw/port_device.h"
#include "platform/hw/rig.h"

namespace tavro::hw {

inline constexpr std::uint16_t kOneWirePort = 0xD802;
// Low pulses from this many accesses on are resets, up to kOneWireShortPulse
// are write-1 or read slots.
inline constexpr unsigned kOneWireResetPulse = 150;
inline constexpr unsigned kOneWireShortPulse = 12;
// How long the chip holds the line low for a 0 bit and for its presence.
inline constexpr unsigned kOneWireHold = 20;

// The 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1, least significant bit first).
std::uint8_t one_wire_crc(const std::uint8_t* bytes, std::size_t count);

class OneWireRom final : public PortDevice {
public:
    using Rom = std::array<std::uint8_t, 8>;
    // The rig's ROM bytes and line.
    explicit OneWireRom(const BoardRig& board);

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;

    // The ROM bytes as read (family, serial, CRC), the chip missing or the line shorted.
    void set_rom(const Rom& rom) { rom_ = rom; }
    const Rom& rom() const { return rom_; }
    void set_line(OneWireLine line) { line_ = line; }
    unsigned resets() const { return resets_; }

private:
    enum class Phase : std::uint8_t { Idle, Command, Sending };
    bool line() const;
    void pulse_ended(unsigned length);

    Rom rom_;
    OneWireLine line_;
    bool driven_low_ = false;
    unsigned accesses_ = 0;
    unsigned low_since_ = 0;
    unsigned hold_until_ = 0;  // the chip pulls the line low until this access
    Phase phase_ = Phase::Idle;
    unsigned bit_ = 0;
    std::uint8_t command_ = 0;
    unsigned resets_ = 0;
};

}  // namespace tavro::hw
