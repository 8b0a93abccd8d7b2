#pragma once
// The Super I/O chip's configuration sequences on its index and data ports.
// The SDK takes no lock around them: callers serialise the watchdog and
// rotary switch calls that use them.
#include <cstdint>

namespace vam::superio {

inline constexpr std::uint16_t kChipId = 0x8712;
inline constexpr std::uint8_t kRegChipId = 0x20;  // high byte, low byte at 0x21
inline constexpr std::uint8_t kRegActivate = 0x30;
inline constexpr std::uint8_t kRegBase = 0x60;  // high byte, low byte at 0x61
inline constexpr std::uint8_t kRegWatchdogControl = 0x71;
inline constexpr std::uint8_t kRegWatchdogConfig = 0x72;
inline constexpr std::uint8_t kRegWatchdogTime = 0x73;
inline constexpr std::uint8_t kDeviceWatchdog = 7;
inline constexpr std::uint8_t kDeviceGpio = 9;

void enter();
void leave();
void select(std::uint8_t device);
std::uint8_t read(std::uint8_t index);
void write(std::uint8_t index, std::uint8_t value);
// Register `index` is the high byte, `index` + 1 the low byte.
std::uint16_t read_word(std::uint8_t index);

// Enters configuration mode for its lifetime: whatever path a sequence ends
// on, the chip is left in its normal mode.
class Session {
public:
    Session() { enter(); }
    ~Session() { leave(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace vam::superio
