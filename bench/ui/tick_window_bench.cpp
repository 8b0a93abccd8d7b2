// The cost of one 100 ms tick of the sample dialog in a real FLTK window:
// the tick that rewrites the 20 read-outs, with the window's drawing carried
// out on the display, as a share of the period; and the same tick when it
// changes nothing (the floor, which draws nothing).
#include "bench/common/real_window.h"
#include "platform/boot/test_controller.h"
#include "platform/ui/sample/sample_dialog.h"

namespace {

constexpr tavro::hw::Nanos kPeriod = tavro::hw::milliseconds(100);

benchwindow::Ticks window_ticks(bool live, int ticks) {
    tavro::platform::TestController controller;
    CSampleApp app;
    app.live_readouts = live;
    tavro::ui::fltk::View view;
    tavro::ui::TestDriver ui(controller);
    ui.show_in(&view);
    ui.start(app);
    benchwindow::settle();
    // The first tick disables Start (its command-state update); then each
    // tick changes the read-outs only.
    ui.advance(kPeriod);
    benchwindow::settle();
    benchwindow::Ticks t = benchwindow::time_ticks(ui, kPeriod, ticks);
    ui.escape();
    return t;
}

void BM_SampleTickWindow(benchmark::State& state) {
    benchwindow::Ticks live, floor;
    for (auto _ : state) {
        benchwindow::Ticks l = window_ticks(true, 200);
        benchwindow::Ticks f = window_ticks(false, 200);
        live.add(l, state.max_iterations);
        floor.add(f, state.max_iterations);
        state.SetIterationTime(l.seconds_per_tick);
    }
    // Means over the iterations.
    state.counters["tick_us"] = live.seconds_per_tick * 1e6;
    state.counters["share_of_period_pct"] = live.seconds_per_tick / 0.1 * 100;
    state.counters["draws_per_tick"] = live.draws_per_tick;
    state.counters["flushes_per_tick"] = live.flushes_per_tick;
    state.counters["floor_tick_us"] = floor.seconds_per_tick * 1e6;
    state.counters["floor_draws_per_tick"] = floor.draws_per_tick;
}

}  // namespace

BENCHMARK(BM_SampleTickWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return benchwindow::main(argc, argv); }
