#pragma once
// The countdown of a hardware watchdog on the controller's clock: armed with
// a period, restarted by each refresh, and, when it runs out, an expiry that
// is recorded (when it fired) instead of resetting anything. An expired
// watchdog stays stopped until it is armed again.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/hw/clock.h"

namespace tavro::hw {

class WatchdogTimer {
public:
    explicit WatchdogTimer(Clock& clock);
    ~WatchdogTimer();
    WatchdogTimer(const WatchdogTimer&) = delete;
    WatchdogTimer& operator=(const WatchdogTimer&) = delete;

    // Runs out `period` from now (a period of 0 at once).
    void arm(Nanos period);
    void disarm();
    // Starts the period again when armed; nothing otherwise.
    void refresh();

    bool armed() const;
    // When the current countdown runs out, if armed.
    std::optional<Nanos> due() const;
    // The times at which it ran out, oldest first.
    std::vector<Nanos> expiries() const;

private:
    struct State {
        std::mutex mutex;
        bool armed = false;
        Nanos period = 0;
        Nanos due = 0;
        Clock::TimerId timer = 0;
        std::uint64_t generation = 0;  // tells a stale expiry event from the current one
        std::vector<Nanos> expiries;
    };
    // Called with the state locked.
    void schedule(State& s);

    Clock& clock_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tavro::hw
