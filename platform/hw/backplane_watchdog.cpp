/*
 * Holds the last byte written and drives the countdown from it under one mutex, so register and
 * timer change together; a reset clears both.
 */
#include "platform/hw/backplane_watchdog.h"

namespace tavro::hw {

std::uint8_t BackplaneWatchdog::read(std::uint16_t) {
    std::lock_guard lock(mutex_);
    timer_.refresh();
    return register_;
}

void BackplaneWatchdog::write(std::uint16_t, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    register_ = value;
    if ((value & kWatchdogEnable) == 0) {
        timer_.disarm();
        return;
    }
    // 0x85 masks to 5, giving five seconds; bit 6 is ignored.
    timer_.arm((value & kWatchdogTimeMask) * kBackplaneWatchdogUnit);
}

void BackplaneWatchdog::reset() {
    std::lock_guard lock(mutex_);
    register_ = 0;
    timer_.disarm();
}

std::uint8_t BackplaneWatchdog::register_value() const {
    std::lock_guard lock(mutex_);
    return register_;
}

}  // namespace tavro::hw
