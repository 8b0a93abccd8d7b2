// The cost of one 100 ms tick of the motion utility's Basic Operation dialog
// while an axis moves (a continuous move of X on card 1): its seven library
// calls through the driver to the chip model and the read-outs and lamps it
// updates, as a share of the period. Built twice: headless under the test
// driver (bench_movra_basic_tick), and with FLTK windows mirroring the
// dialog and each tick's drawing carried out on the display
// (bench_movra_basic_tick_window, TAVRO_BENCH_WINDOW).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "platform/boot/test_controller.h"
#include "platform/ui/test_driver.h"
#include "utilities/motion/basic_operation_dlg.h"
#include "utilities/motion/motion_api.h"
#include "utilities/motion/param_store.h"
#include "utilities/motion/tests/call_log.h"
#include "utilities/motion/tests/dialog_app.h"
#ifdef TAVRO_BENCH_WINDOW
#include "bench/common/real_window.h"
#endif

namespace {

namespace hw = tavro::hw;

constexpr hw::Nanos kPeriod = hw::milliseconds(100);
constexpr int kTicks = 100;

struct Figures {
    double seconds_per_tick = 0;
    double calls_per_tick = 0;
    double draws_per_tick = 0;
    bool moving = false;
};

// The dialog on the default rig, a continuous move of X started, `kTicks`
// ticks timed while it moves.
Figures moving_ticks() {
    tavro::platform::TestController controller(hw::PlatformKind::BranoXpe);
    MotionApi api;
    HMODULE library = load_motion_api(MotionLibraryBuild::Xp, api);
    if (library == nullptr) throw std::runtime_error("the motion library does not load");
    WORD cards = 0;
    api.tavro_scan(&cards, nullptr);
    api.tavro_open_all();
    // Every call the dialog makes into the motion library, logged.
    movratest::spy_on(api);
    movratest::call_log().clear();
    Figures f;
    {
        std::optional<ParamStore> store;
        store.emplace(api, cards);
        std::optional<CBasicOperationDlg> dialog;
        movratest::CDialogApp app;
        app.run = [&] {
            dialog.emplace(*store, 1, 1);
            app.m_pMainWnd = &*dialog;
            dialog->DoModal();
            app.m_pMainWnd = nullptr;
        };
#ifdef TAVRO_BENCH_WINDOW
        tavro::ui::fltk::View view;
#endif
        tavro::ui::TestDriver ui(controller);
#ifdef TAVRO_BENCH_WINDOW
        ui.show_in(&view);
#endif
        ui.start(app);
        ui.click("IDC_CONTI");
        ui.click("IDC_CONST_VEL");
        ui.click("IDC_FORWARD");
        for (int i = 0; i < 3; ++i) ui.advance(kPeriod);
        const std::size_t calls = movratest::call_log().size();
#ifdef TAVRO_BENCH_WINDOW
        benchwindow::settle();
        benchwindow::Ticks t = benchwindow::time_ticks(ui, kPeriod, kTicks);
        f.seconds_per_tick = t.seconds_per_tick;
        f.draws_per_tick = t.draws_per_tick;
#else
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i) ui.advance(kPeriod);
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        f.seconds_per_tick = spent.count() / kTicks;
#endif
        f.calls_per_tick = static_cast<double>(movratest::call_log().size() - calls) / kTicks;
        f.moving = dialog->motion.moving == 1;
        ui.click("IDC_STOP");
        ui.advance(kPeriod);
        ui.escape();
    }
    api.tavro_close_all();
    FreeLibrary(library);
    return f;
}

void BM_BasicOperationMovingTick(benchmark::State& state) {
    Figures f;
    double n = static_cast<double>(state.max_iterations);
    for (auto _ : state) {
        Figures run = moving_ticks();
        if (!run.moving) {
            state.SkipWithError("the axis was not moving through the timed ticks");
            return;
        }
        f.seconds_per_tick += run.seconds_per_tick / n;
        f.calls_per_tick += run.calls_per_tick / n;
        f.draws_per_tick += run.draws_per_tick / n;
        state.SetIterationTime(run.seconds_per_tick);
    }
    // Means over the iterations.
    state.counters["tick_us"] = f.seconds_per_tick * 1e6;
    state.counters["share_of_period_pct"] = f.seconds_per_tick / 0.1 * 100;
    state.counters["library_calls_per_tick"] = f.calls_per_tick;
#ifdef TAVRO_BENCH_WINDOW
    state.counters["draws_per_tick"] = f.draws_per_tick;
#endif
}

}  // namespace

BENCHMARK(BM_BasicOperationMovingTick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

#ifdef TAVRO_BENCH_WINDOW
int main(int argc, char** argv) { return benchwindow::main(argc, argv); }
#else
BENCHMARK_MAIN();
#endif
