#pragma once
// What the benchmarks of a dialog in a real FLTK window share: the display
// they need, the first paints let finish, and ticks timed through the
// drawing they cause. The program is driven on the manual clock by the test
// driver while FLTK windows of this process mirror it (TestDriver::show_in).
#include <benchmark/benchmark.h>

#include <FL/Fl.H>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/fltk/view.h"
#include "platform/ui/test_driver.h"

namespace benchwindow {

// Lets the window system's events and the first paints run for a while.
inline void settle() {
    for (int i = 0; i < 25; ++i) {
        Fl::wait(0.01);
        tavro::ui::fltk::View::flush_display();
    }
}

// What `ticks` ticks of `period` cost, each followed by its drawing carried
// out on the display (the window's flush and a round trip to the X server).
struct Ticks {
    double seconds_per_tick = 0;
    double draws_per_tick = 0;
    double flushes_per_tick = 0;
    // Adds one of `runs` runs to a mean.
    void add(const Ticks& run, benchmark::IterationCount runs) {
        double n = static_cast<double>(runs);
        seconds_per_tick += run.seconds_per_tick / n;
        draws_per_tick += run.draws_per_tick / n;
        flushes_per_tick += run.flushes_per_tick / n;
    }
};

inline Ticks time_ticks(tavro::ui::TestDriver& ui, tavro::hw::Nanos period, int ticks) {
    using tavro::ui::fltk::View;
    long draws = View::draws(), flushes = View::flushes();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        ui.advance(period);
        View::flush_display();
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return Ticks{spent.count() / ticks, static_cast<double>(View::draws() - draws) / ticks,
                 static_cast<double>(View::flushes() - flushes) / ticks};
}

// The entry of a window benchmark: it needs a display (bench/run_on_xvfb.sh
// starts a virtual one).
inline int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "%s draws into real windows and needs a display: DISPLAY is not set "
                             "(bench/run_on_xvfb.sh %s starts a virtual one)\n", argv[0], argv[0]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchwindow
