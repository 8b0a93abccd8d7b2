#pragma once
// Time source of the simulated controller. Devices read it lazily at each port
// access; nothing runs between accesses.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace tavro::hw {

using Nanos = std::int64_t;  // nanoseconds since the controller booted

class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
};

// Advanced explicitly by tests: fully deterministic.
class ManualClock final : public Clock {
public:
    Nanos now() const override { return now_.load(std::memory_order_acquire); }
    void advance(Nanos delta) { now_.fetch_add(delta, std::memory_order_acq_rel); }
    void set(Nanos t) { now_.store(t, std::memory_order_release); }

private:
    std::atomic<Nanos> now_{0};
};

// Follows the host's steady clock: for the interactive programs.
class SteadyClock final : public Clock {
public:
    Nanos now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

constexpr Nanos milliseconds(std::int64_t ms) { return ms * 1'000'000; }
constexpr Nanos microseconds(std::int64_t us) { return us * 1'000; }
constexpr Nanos seconds(std::int64_t s) { return s * 1'000'000'000; }

}  // namespace tavro::hw
