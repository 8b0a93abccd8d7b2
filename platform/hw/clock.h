#pragma once
// Time source of the simulated controller. Devices read it lazily at each port
// access; nothing runs between accesses, except the events of the timer
// queue: window timers, watchdog expiry, slot interrupts and serial replies
// hang on it.
//
// On the manual clock an event runs inside the advance() that passes its due
// time, with now() reading exactly that time while it runs; events run in
// time order, those due at the same time in the order they were scheduled,
// and an event scheduled from inside another (at a time the advance still
// passes) runs in the same advance. On the steady clock the clock's own event
// thread runs them when they fall due.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tavro::hw {

using Nanos = std::int64_t;  // nanoseconds since the controller booted

// Events due at a time, ordered by (time, sequence). Not thread-safe on its
// own: the clocks guard it.
class TimerQueue {
public:
    using Id = std::uint64_t;
    using Event = std::function<void()>;

    Id add(Nanos at, Event event);
    bool remove(Id id);
    std::optional<Nanos> next_due() const;
    // Takes the earliest event due at or before `until`, if any.
    std::optional<std::pair<Nanos, Event>> take_due(Nanos until);
    bool empty() const { return by_id_.empty(); }

private:
    struct Key {
        Nanos at;
        Id seq;
        bool operator<(const Key& o) const { return at != o.at ? at < o.at : seq < o.seq; }
    };
    std::map<Key, Event> events_;
    std::map<Id, Key> by_id_;
    Id next_id_ = 1;
};

class Clock {
public:
    using TimerId = TimerQueue::Id;
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;

    // Runs `event` once when the clock reaches `at` (at once, at the next
    // advance or on the event thread, if `at` has passed). Returns an id that
    // cancel() takes; ids are never 0 and never reused.
    virtual TimerId schedule_at(Nanos at, TimerQueue::Event event) = 0;
    TimerId schedule_after(Nanos delay, TimerQueue::Event event) {
        return schedule_at(now() + delay, std::move(event));
    }
    // False when the event has already run (or is running) or was cancelled.
    virtual bool cancel(TimerId id) = 0;
    virtual std::optional<Nanos> next_due() const = 0;
};

// Advanced explicitly by tests: fully deterministic.
class ManualClock final : public Clock {
public:
    Nanos now() const override { return now_.load(std::memory_order_acquire); }
    // Moves time forward, running each event due on the way at its own time.
    void advance(Nanos delta) { advance_to(now() + delta); }
    void set(Nanos t) { advance_to(t); }
    void advance_to(Nanos t);

    TimerId schedule_at(Nanos at, TimerQueue::Event event) override;
    bool cancel(TimerId id) override;
    std::optional<Nanos> next_due() const override;

private:
    std::atomic<Nanos> now_{0};
    std::recursive_mutex advancing_;
    mutable std::mutex mutex_;
    TimerQueue queue_;
};

// Follows the host's steady clock: for the interactive programs. Events run on
// the clock's own thread, started with the first event.
class SteadyClock final : public Clock {
public:
    SteadyClock() = default;
    ~SteadyClock() override;
    SteadyClock(const SteadyClock&) = delete;
    SteadyClock& operator=(const SteadyClock&) = delete;

    Nanos now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

    TimerId schedule_at(Nanos at, TimerQueue::Event event) override;
    bool cancel(TimerId id) override;
    std::optional<Nanos> next_due() const override;

private:
    void run_events();

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    TimerQueue queue_;
    bool stopping_ = false;
    std::thread thread_;
};

constexpr Nanos milliseconds(std::int64_t ms) { return ms * 1'000'000; }
constexpr Nanos microseconds(std::int64_t us) { return us * 1'000; }
constexpr Nanos seconds(std::int64_t s) { return s * 1'000'000'000; }

}  // namespace tavro::hw
