// How fast the MCX31x model simulates: a long single-axis move polled every
// 20 ms and a circle polled every millisecond, through the chip's ports. The
// counter sim_over_wall is simulated time divided by the wall time it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "platform/hw/clock.h"
#include "platform/hw/mcx31x.h"

namespace {

using namespace tavro::hw;

class Ports {
public:
    explicit Ports(const std::array<AxisMachine, 2>& m) : chip(clock, m) {}
    void wr(unsigned r, std::uint16_t v) {
        chip.write(2 * r + 1, static_cast<std::uint8_t>(v >> 8));
        chip.write(2 * r, static_cast<std::uint8_t>(v));
    }
    std::uint16_t rr(unsigned r) {
        const std::uint8_t hi = chip.read(2 * r + 1);
        return static_cast<std::uint16_t>(hi << 8 | chip.read(2 * r));
    }
    void data(unsigned axes, std::uint8_t code, std::uint32_t v) {
        wr(7, static_cast<std::uint16_t>(v >> 16));
        wr(6, static_cast<std::uint16_t>(v));
        wr(0, static_cast<std::uint16_t>(axes << 8 | code));
    }
    std::int32_t lp(unsigned axes) {
        wr(0, static_cast<std::uint16_t>(axes << 8 | 0x10));
        const std::uint16_t lo = rr(6);
        return static_cast<std::int32_t>(std::uint32_t{rr(7)} << 16 | lo);
    }
    // The drive bits and the positions of the moving axes, every `poll` of simulated time.
    double poll_until_stopped(Nanos poll, unsigned axes) {
        const Nanos start = clock.now();
        while (rr(0) & 3) {
            for (unsigned a : {1u, 2u})
                if (axes & a) benchmark::DoNotOptimize(lp(a));
            clock.advance(poll);
        }
        return static_cast<double>(clock.now() - start) * 1e-9;
    }

    ManualClock clock;
    Mcx31x chip;
};

void report_ratio(benchmark::State& state, double simulated, std::chrono::steady_clock::time_point wall_start) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    state.counters["sim_over_wall"] = simulated / wall.count();
}

// R = 16,000 (M = 500): V 8000 is 4,000,000 PPS; A 128 is 8,000,000 PPS/s, so
// the move ramps for 0.5 s at each end and cruises for 9 s.
void TCurveMove(benchmark::State& state) {
    Ports p({});
    double simulated = 0;
    int dir = 0;
    const auto wall_start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        p.data(1, 0x00, 16000);
        p.data(1, 0x04, 8);
        p.data(1, 0x05, 8000);
        p.data(1, 0x02, 128);
        p.data(1, 0x06, 38'000'000);
        p.wr(0, dir++ % 2 ? 0x0121 : 0x0120);
        simulated += p.poll_until_stopped(milliseconds(20), 1);
    }
    report_ratio(state, simulated, wall_start);
}
BENCHMARK(TCurveMove)->Unit(benchmark::kMillisecond);

// A full circle of radius 707,000 at 4,000,000 steps per second: about one second.
void CircleAt4MPPS(benchmark::State& state) {
    Ports p({});
    double simulated = 0;
    const auto wall_start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        p.data(3, 0x00, 16000);
        p.data(1, 0x04, 8000);
        p.data(1, 0x05, 8000);
        p.data(1, 0x08, 707000);
        p.data(2, 0x08, 0);
        p.data(3, 0x06, 0);
        p.wr(0, 0x003B);
        p.wr(0, 0x0033);
        simulated += p.poll_until_stopped(milliseconds(1), 3);
    }
    report_ratio(state, simulated, wall_start);
}
BENCHMARK(CircleAt4MPPS)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
