#include "platform/hw/watchdog_timer.h"

namespace tavro::hw {

WatchdogTimer::WatchdogTimer(Clock& clock) : clock_(clock) {}

WatchdogTimer::~WatchdogTimer() { disarm(); }

void WatchdogTimer::schedule(State& s) {
    if (s.timer != 0) clock_.cancel(s.timer);
    s.armed = true;
    s.due = clock_.now() + s.period;
    const std::uint64_t generation = ++s.generation;
    // The event holds the state weakly: a model gone before its event runs is
    // left alone.
    std::weak_ptr<State> weak = state_;
    Clock* clock = &clock_;
    s.timer = clock_.schedule_at(s.due, [weak, generation, clock] {
        const auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (!state->armed || state->generation != generation) return;
        state->armed = false;
        state->timer = 0;
        state->expiries.push_back(clock->now());
    });
}

void WatchdogTimer::arm(Nanos period) {
    std::lock_guard lock(state_->mutex);
    state_->period = period;
    schedule(*state_);
}

void WatchdogTimer::disarm() {
    std::lock_guard lock(state_->mutex);
    if (state_->timer != 0) clock_.cancel(state_->timer);
    state_->timer = 0;
    state_->armed = false;
    ++state_->generation;
}

void WatchdogTimer::refresh() {
    std::lock_guard lock(state_->mutex);
    if (state_->armed) schedule(*state_);
}

bool WatchdogTimer::armed() const {
    std::lock_guard lock(state_->mutex);
    return state_->armed;
}

std::optional<Nanos> WatchdogTimer::due() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->armed) return std::nullopt;
    return state_->due;
}

std::vector<Nanos> WatchdogTimer::expiries() const {
    std::lock_guard lock(state_->mutex);
    return state_->expiries;
}

}  // namespace tavro::hw
