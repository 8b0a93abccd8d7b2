#include "platform/hw/clock.h"

#include <gtest/gtest.h>

#include <string>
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
