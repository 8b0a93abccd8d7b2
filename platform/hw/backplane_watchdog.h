#pragma once
// The backplane watchdog, one register at port 0xD80A: bits 0 to 5 the time
// in seconds, bit 7 enable. A write with bit 7 set arms it for that time
// (time 0 runs out at once), any other write disarms it; every read returns
// the register and refreshes a running countdown.
#include <cstdint>
#include <mutex>

#include "platform/hw/clock.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/watchdog_timer.h"

namespace tavro::hw {

inline constexpr std::uint16_t kBackplaneWatchdogPort = 0xD80A;
inline constexpr std::uint8_t kWatchdogEnable = 0x80;
inline constexpr std::uint8_t kWatchdogTimeMask = 0x3F;
inline constexpr Nanos kBackplaneWatchdogUnit = seconds(1);

class BackplaneWatchdog final : public PortDevice {
public:
    explicit BackplaneWatchdog(Clock& clock) : timer_(clock) {}

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;
    void reset();

    std::uint8_t register_value() const;
    const WatchdogTimer& timer() const { return timer_; }

private:
    mutable std::mutex mutex_;
    std::uint8_t register_ = 0;
    WatchdogTimer timer_;
};

}  // namespace tavro::hw
