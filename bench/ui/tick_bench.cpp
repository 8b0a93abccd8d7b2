// The cost of one 100 ms tick of the sample dialog, headless, as a share of
// the period, and as a ratio to the floor: the same tick when it changes
// nothing (the clock, the handoff to the program and the timer message only).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/boot/test_controller.h"
#include "platform/ui/sample/sample_dialog.h"
#include "platform/ui/test_driver.h"

namespace {

constexpr tavro::hw::Nanos kPeriod = tavro::hw::milliseconds(100);

double seconds_per_tick(bool live, int ticks) {
    tavro::platform::TestController controller;
    CSampleApp app;
    app.live_readouts = live;
    tavro::ui::TestDriver ui(controller);
    ui.start(app);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) ui.advance(kPeriod);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    ui.escape();
    return spent.count() / ticks;
}

void BM_SampleTick(benchmark::State& state) {
    double live = 0, floor = 0;
    for (auto _ : state) {
        double l = seconds_per_tick(true, 200);
        floor += seconds_per_tick(false, 200) / static_cast<double>(state.max_iterations);
        live += l / static_cast<double>(state.max_iterations);
        state.SetIterationTime(l);
    }
    // Means over the iterations.
    state.counters["tick_us"] = live * 1e6;
    state.counters["share_of_period_pct"] = live / 0.1 * 100;
    state.counters["ratio_to_floor"] = live / floor;
}

}  // namespace

BENCHMARK(BM_SampleTick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
