#include "platform/hw/one_wire_rom.h"

namespace tavro::hw {
namespace {

constexpr std::uint8_t kReadRom = 0x33;
constexpr std::uint8_t kCrcPolynomial = 0x8C;
constexpr std::uint8_t kFamily = 0x01;
constexpr unsigned kRomBits = 64;

}  // namespace

std::uint8_t one_wire_crc(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t b = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ b) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) crc ^= kCrcPolynomial;
            b = static_cast<std::uint8_t>(b >> 1);
        }
    }
    return crc;
}

OneWireRom::OneWireRom(const BoardRig& board)
    : rom_{kFamily, 0x5A, 0x13, 0x07, 0x20, 0x26, 0x00, 0}, line_(board.serial_line) {
    rom_[7] = one_wire_crc(rom_.data(), 7);
    if (board.serial_rom) rom_ = *board.serial_rom;
}

bool OneWireRom::line() const {
    if (line_ == OneWireLine::Shorted) return false;
    return !driven_low_ && accesses_ >= hold_until_;
}

std::uint8_t OneWireRom::read(std::uint16_t) {
    ++accesses_;
    return line() ? 0xFF : 0xFE;
}

void OneWireRom::write(std::uint16_t, std::uint8_t value) {
    ++accesses_;
    const bool low = (value & 1) == 0;
    if (low == driven_low_) return;
    driven_low_ = low;
    if (low) {
        low_since_ = accesses_;
        return;
    }
    if (line_ == OneWireLine::Rom) pulse_ended(accesses_ - low_since_);
}

void OneWireRom::pulse_ended(unsigned length) {
    if (length >= kOneWireResetPulse) {
        ++resets_;
        phase_ = Phase::Command;
        bit_ = 0;
        command_ = 0;
        hold_until_ = accesses_ + kOneWireHold;  // presence
        return;
    }
    const bool one = length <= kOneWireShortPulse;
    if (phase_ == Phase::Command) {
        if (one) command_ = static_cast<std::uint8_t>(command_ | (1u << bit_));
        if (++bit_ < 8) return;
        bit_ = 0;
        phase_ = command_ == kReadRom ? Phase::Sending : Phase::Idle;
        return;
    }
    if (phase_ != Phase::Sending || !one) return;
    // A read slot: the chip answers a 0 bit by keeping the line low a while.
    const bool bit = ((rom_[bit_ / 8] >> (bit_ % 8)) & 1) != 0;
    if (!bit) hold_until_ = accesses_ + kOneWireHold;
    if (++bit_ == kRomBits) phase_ = Phase::Idle;
}

}  // namespace tavro::hw
