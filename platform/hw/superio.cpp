/*
 * Models the Super I/O chip as an index port (offset 0) and a data port that answer only in
 * configuration mode. Writing the key bytes to the index port opens that mode; after that an index
 * write picks a register and a data write or read reaches it, within the logical device chosen
 * through register 0x07. Writes to device 7's time register also drive the watchdog, which reads
 * of the refresh port keep alive. The chip's own state is guarded by one mutex, which the public
 * entry points take before calling the private helpers.
 */
#include "platform/hw/superio.h"

#include "platform/hw/rotary_switch.h"

namespace tavro::hw {
namespace {

constexpr std::uint8_t kKey[] = {0x87, 0x01, 0x55, 0x55};

constexpr std::uint8_t kRegConfigControl = 0x02;
constexpr std::uint8_t kLeaveConfig = 0x02;
constexpr std::uint8_t kRegDevice = 0x07;
constexpr std::uint8_t kRegChipIdHigh = 0x20;
constexpr std::uint8_t kRegChipIdLow = 0x21;
constexpr std::uint8_t kRegActivate = 0x30;
constexpr std::uint8_t kRegBaseHigh = 0x60;
constexpr std::uint8_t kRegBaseLow = 0x61;
constexpr std::uint8_t kRegRotaryHigh = 0x62;
constexpr std::uint8_t kRegRotaryLow = 0x63;
constexpr std::uint8_t kRegWatchdogConfig = 0x72;
constexpr std::uint8_t kRegWatchdogTime = 0x73;
constexpr std::uint8_t kDeviceGpio = 9;
constexpr std::uint8_t kDeviceWatchdog = 7;
constexpr std::uint8_t kWatchdogSeconds = 0x80;  // bit of register 0x72

}  // namespace

SuperIo::SuperIo(Clock& clock, const BoardRig& board) : board_(board), watchdog_(clock) { reset(); }

// Back to power-on state, with the watchdog disarmed; the count of configuration entries carries
// on.
void SuperIo::reset() {
    std::lock_guard lock(mutex_);
    config_ = false;
    key_matched_ = 0;
    index_ = 0;
    device_ = 0;
    registers_.clear();
    const std::uint16_t base = board_.superio_base_zero ? 0 : kSuperIoRefreshPort;
    registers_[{kDeviceGpio, kRegBaseHigh}] = static_cast<std::uint8_t>(base >> 8);
    registers_[{kDeviceGpio, kRegBaseLow}] = static_cast<std::uint8_t>(base & 0xFF);
    registers_[{kDeviceWatchdog, kRegRotaryHigh}] = static_cast<std::uint8_t>(kRotarySwitchPort >> 8);
    registers_[{kDeviceWatchdog, kRegRotaryLow}] = static_cast<std::uint8_t>(kRotarySwitchPort & 0xFF);
    watchdog_.disarm();
}

// Follows the board's setting, not the registers, so writing 0x60 or 0x61 does not move the port.
std::uint16_t SuperIo::refresh_port_address() const { return board_.superio_base_zero ? 0 : kSuperIoRefreshPort; }

void SuperIo::key_write(std::uint8_t value) {
    if (value == kKey[key_matched_]) {
        if (++key_matched_ < std::size(kKey)) return;
        key_matched_ = 0;
        config_ = true;
        ++entries_;
        return;
    }
    // A wrong byte may itself begin a new key: 0x87, 0x87, 0x01, 0x55, 0x55 still opens the chip.
    // Checking the first byte is enough, as 0x87 occurs nowhere else in the key.
    key_matched_ = value == kKey[0] ? 1 : 0;
}

void SuperIo::data_write(std::uint8_t value) {
    switch (index_) {
    case kRegConfigControl:
        // Index, device and registers survive leaving, but the whole key is needed to get back in.
        if (value & kLeaveConfig) config_ = false;
        return;
    case kRegDevice: device_ = value; return;
    case kRegChipIdHigh:
    case kRegChipIdLow: return;
    default: break;
    }
    registers_[{device_, index_}] = value;
    if (device_ != kDeviceWatchdog || index_ != kRegWatchdogTime) return;
    if (value == 0) {
        watchdog_.disarm();
        return;
    }
    // The unit is read only when the time is written, so register 0x72 must be set before 0x73.
    // With bit 0x80 set, a time of 10 means 10 seconds; with it clear or 0x72 never written, 10
    // minutes.
    const auto config = registers_[{kDeviceWatchdog, kRegWatchdogConfig}];
    const Nanos unit = (config & kWatchdogSeconds) ? seconds(1) : seconds(60);
    watchdog_.arm(value * unit);
}

std::uint8_t SuperIo::data_read() const {
    switch (index_) {
    case kRegDevice: return device_;
    case kRegChipIdHigh: return static_cast<std::uint8_t>(board_.superio_chip_id >> 8);
    case kRegChipIdLow: return static_cast<std::uint8_t>(board_.superio_chip_id & 0xFF);
    default: break;
    }
    // Only the read is forced to 0: a written activate bit is still stored, and register_value()
    // shows it.
    if (device_ == kDeviceGpio && index_ == kRegActivate && board_.superio_activate_stuck) return 0;
    const auto it = registers_.find({device_, index_});
    return it == registers_.end() ? 0 : it->second;
}

std::uint8_t SuperIo::read(std::uint16_t offset) {
    std::lock_guard lock(mutex_);
    // A closed chip reads 0xFF at both offsets.
    if (!config_) return 0xFF;
    return offset == 0 ? index_ : data_read();
}

void SuperIo::write(std::uint16_t offset, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    if (!config_) {
        // Data port writes are ignored while closed and do not disturb a key in progress.
        if (offset == 0) key_write(value);
        return;
    }
    if (offset == 0) {
        index_ = value;
        return;
    }
    data_write(value);
}

bool SuperIo::in_configuration_mode() const {
    std::lock_guard lock(mutex_);
    return config_;
}

unsigned SuperIo::configuration_entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::uint8_t SuperIo::register_value(std::uint8_t device, std::uint8_t index) const {
    std::lock_guard lock(mutex_);
    const auto it = registers_.find({device, index});
    return it == registers_.end() ? 0 : it->second;
}

std::uint8_t SuperIo::RefreshPort::read(std::uint16_t) {
    // The read itself is the signal, in or out of configuration mode; the value returned carries
    // nothing.
    chip_.watchdog_.refresh();
    return 0xFF;
}

}  // namespace tavro::hw
