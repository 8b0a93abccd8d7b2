#include "platform/hw/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavro::hw {
namespace {

struct Fired {
    std::string name;
    Nanos at;
    bool operator==(const Fired&) const = default;
};

TEST(ManualClockTimers, RunInTimeOrderAtTheirOwnTime) {
    ManualClock clock;
    std::vector<Fired> fired;
    auto note = [&](std::string name) { return [&, name] { fired.push_back({name, clock.now()}); }; };
    clock.schedule_at(30, note("c"));
    clock.schedule_at(10, note("a"));
    clock.schedule_at(20, note("b1"));
    clock.schedule_at(20, note("b2"));
    clock.advance(25);
    EXPECT_EQ(fired, (std::vector<Fired>{{"a", 10}, {"b1", 20}, {"b2", 20}}));
    EXPECT_EQ(clock.now(), 25);
    clock.advance(5);
    EXPECT_EQ(fired.back(), (Fired{"c", 30}));
    EXPECT_FALSE(clock.next_due());
}

TEST(ManualClockTimers, EventsScheduledFromAnEventRunInTheSameAdvance) {
    ManualClock clock;
    std::vector<Fired> fired;
    // A periodic timer re-arms itself from its own event, as a window timer does.
    int ticks = 0;
    std::function<void()> tick = [&] {
        fired.push_back({"tick", clock.now()});
        if (++ticks < 5) clock.schedule_after(100, tick);
    };
    clock.schedule_at(100, tick);
    clock.schedule_at(250, [&] { fired.push_back({"once", clock.now()}); });
    clock.advance(1000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"tick", 100}, {"tick", 200}, {"once", 250}, {"tick", 300}, {"tick", 400},
                                         {"tick", 500}}));
    EXPECT_EQ(clock.now(), 1000);
}

TEST(ManualClockTimers, CancelledAndPastEvents) {
    ManualClock clock;
    clock.advance(50);
    int runs = 0;
    auto id = clock.schedule_at(60, [&] { ++runs; });
    EXPECT_TRUE(clock.cancel(id));
    EXPECT_FALSE(clock.cancel(id));
    // Due in the past: runs at the next advance, and time does not go back.
    clock.schedule_at(10, [&] {
        ++runs;
        EXPECT_EQ(clock.now(), 50);
    });
    clock.advance(0);
    EXPECT_EQ(runs, 1);
    // An event may cancel one due later in the same advance.
    Clock::TimerId later = clock.schedule_at(80, [&] { runs += 100; });
    clock.schedule_at(70, [&] { EXPECT_TRUE(clock.cancel(later)); });
    clock.advance(100);
    EXPECT_EQ(runs, 1);
}

// Two threads moving one manual clock (two tasks each waiting on a port, for
// instance) still see one time line: every event runs at its own due time,
// in time order, and once an advance to t returns nothing due by t is left.
TEST(ManualClockTimers, ConcurrentAdvancesKeepOneTimeLine) {
    ManualClock clock;
    std::mutex mutex;
    std::vector<Fired> fired;
    std::atomic<bool> stale{false};
    constexpr int kLinks = 20000;
    // Two independent chains of events, as two ports sending bytes.
    std::function<void(std::string, Nanos, int)> link = [&](std::string name, Nanos step, int left) {
        clock.schedule_at(clock.now() + step, [&, name, step, left] {
            {
                std::lock_guard lock(mutex);
                fired.push_back({name, clock.now()});
            }
            if (left > 0) link(name, step, left - 1);
        });
    };
    link("a", 3, kLinks);
    link("b", 5, kLinks);
    auto mover = [&] {
        for (int i = 0; i < 4 * kLinks; ++i) {
            const Nanos to = clock.now() + 2;
            clock.advance_to(to);
            const auto due = clock.next_due();
            if (due && *due < to) stale = true;
        }
    };
    std::thread first(mover);
    std::thread second(mover);
    first.join();
    second.join();
    clock.advance(100 * kLinks);
    ASSERT_EQ(fired.size(), 2u * (kLinks + 1));
    EXPECT_FALSE(stale.load()) << "an advance returned with an event due before its end still queued";
    std::map<std::string, Nanos> last;
    for (std::size_t i = 0; i < fired.size(); ++i) {
        const Fired& f = fired[i];
        if (i > 0) {
            EXPECT_GE(f.at, fired[i - 1].at) << "event " << i << " ran before an earlier one";
        }
        const Nanos step = f.name == "a" ? 3 : 5;
        EXPECT_EQ(f.at, last[f.name] + step) << f.name << " ran late, at another event's time";
        last[f.name] = f.at;
        if (HasFailure()) break;
    }
}

TEST(SteadyClockTimers, RunOnTheEventThread) {
    SteadyClock clock;
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> order;
    clock.schedule_after(milliseconds(20), [&] {
        std::lock_guard l(m);
        order.push_back(2);
        cv.notify_all();
    });
    clock.schedule_after(milliseconds(5), [&] {
        std::lock_guard l(m);
        order.push_back(1);
    });
    std::unique_lock l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(10), [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tavro::hw
