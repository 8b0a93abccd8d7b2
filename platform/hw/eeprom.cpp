/*
 * Turns writes of the control byte into bus events and plays the memory's side of the transfer.
 * write() compares both lines before and after: a data change with the clock high is a start or
 * stop, and a clock edge goes to rising() or falling(). rising() counts clocks and samples bits;
 * falling() sets the device's output, has take() judge each received byte and changes phase after
 * the ninth clock. Received data waits in pending_ until stop() commits it.
 */
#include "platform/hw/eeprom.h"

namespace tavro::hw {
namespace {

constexpr std::uint8_t kReadBit = 0x01;
constexpr std::uint8_t kDeviceAddress = 0xA0;
constexpr std::uint8_t kHighAddressMask = 0x3F;
constexpr std::uint8_t kFirstBit = 0x80;

// The next address within the page: a page write wraps at its page's end.
constexpr std::uint32_t next_in_page(std::uint32_t address) {
    // The masks need a page size that is a power of two: after 0x7F comes 0x40, not 0x80.
    return (address & ~(kEepromPageSize - 1)) | ((address + 1) & (kEepromPageSize - 1));
}

}  // namespace

bool Eeprom::line() const {
    const bool controller_high = (control_ & kEepromDrive) == 0 || (control_ & kEepromSda) != 0;
    return controller_high && !device_low_;
}

std::uint8_t Eeprom::read(std::uint16_t) {
    if (busy_left_ > 0) --busy_left_;
    return static_cast<std::uint8_t>((control_ & ~kEepromSda) | (line() ? kEepromSda : 0));
}

void Eeprom::write(std::uint16_t, std::uint8_t value) {
    if (busy_left_ > 0) --busy_left_;
    const bool scl_before = scl();
    const bool sda_before = line();
    control_ = value;
    if (!present_) return;
    const bool sda_now = line();
    if (scl_before && scl()) {
        if (sda_before == sda_now) return;
        if (sda_now) {
            stop();
        } else {
            start();
        }
        return;
    }
    if (!scl_before && scl()) rising(sda_now);
    if (scl_before && !scl()) falling();
}

void Eeprom::start() {
    // A repeated start abandons data not yet ended by a stop.
    pending_.clear();
    phase_ = Phase::DeviceByte;
    clocks_ = 0;
    shift_ = 0;
    device_low_ = false;
}

void Eeprom::stop() {
    // A stop right after the address bytes finds nothing pending and starts no write cycle.
    const bool write = phase_ == Phase::Data && !pending_.empty();
    phase_ = Phase::Idle;
    device_low_ = false;
    if (!write) return;
    for (const auto& [address, value] : pending_) memory_.set(address, value);
    pending_.clear();
    busy_left_ = kEepromWriteCycleAccesses;
    ++write_cycles_;
}

void Eeprom::rising(bool sda) {
    if (phase_ == Phase::Idle) return;
    ++clocks_;
    if (phase_ == Phase::Send) {
        if (clocks_ == 9) master_ack_ = !sda;
        return;
    }
    if (clocks_ <= 8) shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sda ? 1 : 0));
}

void Eeprom::falling() {
    if (phase_ == Phase::Idle) return;
    if (phase_ == Phase::Send) {
        if (clocks_ < 8) {
            // Bit 7 is already out from load_next_byte(), so one clock selects 0x40, two 0x20.
            device_low_ = (out_ & (kFirstBit >> clocks_)) == 0;
            return;
        }
        if (clocks_ == 8) {
            device_low_ = false;  // the controller's acknowledge slot
            return;
        }
        if (master_ack_) {
            load_next_byte();
            return;
        }
        phase_ = Phase::Idle;
        return;
    }
    if (clocks_ < 8) return;
    if (clocks_ == 8) {
        device_low_ = take(shift_);
        return;
    }
    device_low_ = false;
    phase_ = next_;
    clocks_ = 0;
    shift_ = 0;
    // The first bit must be on the line before the next rising edge.
    if (phase_ == Phase::Send) load_next_byte();
}

bool Eeprom::take(std::uint8_t byte) {
    next_ = Phase::Idle;
    switch (phase_) {
    case Phase::DeviceByte:
        // Refusing while busy is what polling detects; next_ stays Idle, so the transfer is
        // ignored until a new start.
        if (busy_left_ > 0 || (byte & ~kReadBit) != kDeviceAddress) return false;
        next_ = (byte & kReadBit) != 0 ? Phase::Send : Phase::AddressHigh;
        return true;
    case Phase::AddressHigh:
        high_ = byte & kHighAddressMask;
        next_ = Phase::AddressLow;
        return true;
    case Phase::AddressLow:
        counter_ = (static_cast<std::uint32_t>(high_) << 8) | byte;
        next_ = Phase::Data;
        return true;
    case Phase::Data:
        if ((control_ & kEepromWriteProtect) != 0) return false;
        // The page buffer holds one page: a longer write overwrites its start.
        if (pending_.size() == kEepromPageSize) pending_.erase(pending_.begin());
        pending_.emplace_back(counter_, byte);
        counter_ = next_in_page(counter_);
        next_ = Phase::Data;
        return true;
    default:
        return false;
    }
}

void Eeprom::load_next_byte() {
    out_ = memory_.get(counter_);
    // Reads cross page ends and wrap only after 0x3FFF, to 0.
    counter_ = (counter_ + 1) % kEepromSize;
    clocks_ = 0;
    device_low_ = (out_ & kFirstBit) == 0;
}

}  // namespace tavro::hw
