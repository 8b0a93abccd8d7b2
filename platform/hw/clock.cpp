#include "platform/hw/clock.h"

namespace tavro::hw {

TimerQueue::Id TimerQueue::add(Nanos at, Event event) {
    Id id = next_id_++;
    Key key{at, id};
    events_.emplace(key, std::move(event));
    by_id_.emplace(id, key);
    return id;
}

bool TimerQueue::remove(Id id) {
    auto it = by_id_.find(id);
    if (it == by_id_.end()) return false;
    events_.erase(it->second);
    by_id_.erase(it);
    return true;
}

std::optional<Nanos> TimerQueue::next_due() const {
    if (events_.empty()) return std::nullopt;
    return events_.begin()->first.at;
}

std::optional<std::pair<Nanos, TimerQueue::Event>> TimerQueue::take_due(Nanos until) {
    if (events_.empty() || events_.begin()->first.at > until) return std::nullopt;
    auto node = events_.extract(events_.begin());
    by_id_.erase(node.key().seq);
    return std::make_pair(node.key().at, std::move(node.mapped()));
}

// One advance at a time: two threads waiting on the clock at once (two
// tasks on two ports) would otherwise run events out of order or at another
// event's time. Time reaches t only under the queue's lock, when nothing due
// by t is left, so no event scheduled meanwhile is passed over. An event may
// itself advance the clock (the lock is recursive).
void ManualClock::advance_to(Nanos t) {
    std::lock_guard advancing(advancing_);
    for (;;) {
        std::optional<std::pair<Nanos, TimerQueue::Event>> due;
        {
            std::lock_guard lock(mutex_);
            due = queue_.take_due(t);
            if (!due) {
                if (t > now()) now_.store(t, std::memory_order_release);
                return;
            }
        }
        // Time never runs backwards: an event scheduled in the past runs now.
        if (due->first > now()) now_.store(due->first, std::memory_order_release);
        due->second();
    }
}

Clock::TimerId ManualClock::schedule_at(Nanos at, TimerQueue::Event event) {
    std::lock_guard lock(mutex_);
    return queue_.add(at, std::move(event));
}

bool ManualClock::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    return queue_.remove(id);
}

std::optional<Nanos> ManualClock::next_due() const {
    std::lock_guard lock(mutex_);
    return queue_.next_due();
}

SteadyClock::~SteadyClock() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

Clock::TimerId SteadyClock::schedule_at(Nanos at, TimerQueue::Event event) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = queue_.add(at, std::move(event));
        if (!thread_.joinable()) thread_ = std::thread([this] { run_events(); });
    }
    wake_.notify_all();
    return id;
}

bool SteadyClock::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    return queue_.remove(id);
}

std::optional<Nanos> SteadyClock::next_due() const {
    std::lock_guard lock(mutex_);
    return queue_.next_due();
}

void SteadyClock::run_events() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        auto due = queue_.take_due(now());
        if (due) {
            lock.unlock();
            due->second();
            lock.lock();
            continue;
        }
        auto next = queue_.next_due();
        if (!next) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, start_ + std::chrono::nanoseconds(*next));
        }
    }
}

}  // namespace tavro::hw
