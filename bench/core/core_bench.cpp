// Port accesses and time per request for a few typical requests, on the card
// of the simulated backplane, against the floor of the bare port traffic the
// request causes. A request whose port count differs from its transactions,
// or that allocates, fails the benchmark.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core.h"
#include "platform/hw/machine.h"
#include "platform/hw/rig.h"
#include "../common/allocation_counter.h"

using tavro::bench::g_allocations;

namespace {

using namespace tavro;

constexpr unsigned kSlot = 1;

// Counts the accesses and forwards them to the backplane, or, without one,
// answers every read with 0: an idle chip without errors.
class CountingPorts final : public core::PortAccess {
public:
    explicit CountingPorts(hw::PortBus* bus) : bus_(bus) {}
    std::uint8_t in(std::uint32_t port) override {
        ++accesses;
        return bus_ ? bus_->in(static_cast<std::uint16_t>(port)) : 0;
    }
    void out(std::uint32_t port, std::uint8_t value) override {
        ++accesses;
        if (bus_) bus_->out(static_cast<std::uint16_t>(port), value);
    }
    std::uint64_t accesses = 0;

private:
    hw::PortBus* bus_;
};

struct Card {
    explicit Card(bool on_bus)
        : machine(hw::default_rig(hw::PlatformKind::BranoXpe), std::make_unique<hw::ManualClock>()),
          ports(on_bus ? &machine.bus() : nullptr) {
        ctx.ports = &ports;
        ctx.portBase = hw::slot_base(kSlot);
        core::reset_chip(ctx);
    }
    hw::Machine machine;
    CountingPorts ports;
    core::DeviceContext ctx{};
};

struct Typical {
    KorvxRequest number;
    MotionRequest request;
    // The transactions the request runs, as byte port accesses.
    std::uint64_t ports;
};

// CMD_COUNTER_GET: one 32-bit read command (2 writes, 4 reads).
// T_MOVE_START on an idle X without errors: RR0 for the error pre-check and
// RR0 for the idle check (2 + 2), WR3 (4), SV, V, A (3 x 4), P (6), AO (4),
// the drive command (2).
// MOTION_DONE_GET on a stopped X without error: RR0 (2), RR1 (4).
const Typical kTypical[] = {
    {KORVX_REQ_CMD_COUNTER_GET, korvx::record(korvx::cmd_counter_get::Request{.Axis = AXIS_X}), 6},
    {KORVX_REQ_T_MOVE_START,
     korvx::record(korvx::t_move::Request{.Axis = AXIS_X,
                                          .StartSpeed = 1,
                                          .DriveSpeed = 200,
                                          .Acceleration = 16,
                                          .Deceleration = 16,
                                          .Direction = DIR_POSITIVE}),
     32},
    {KORVX_REQ_MOTION_DONE_GET, korvx::record(korvx::motion_done::Request{.Axis = AXIS_X}), 6},
};

// The core alone: an idle chip behind the ports. Counts the port accesses and
// the allocations of each request.
void BM_Request(benchmark::State& state) {
    const Typical& t = kTypical[state.range(0)];
    Card card(false);
    state.SetLabel(std::string(korvx_request_info(t.number)->name));
    const std::uint64_t ports_before = card.ports.accesses;
    const std::uint64_t allocs_before = g_allocations.load();
    std::uint64_t runs = 0;
    for (auto _ : state) {
        MotionRequest r = t.request;
        core::dispatch_request(card.ctx, t.number, r, r);
        benchmark::DoNotOptimize(r);
        ++runs;
    }
    const std::uint64_t allocs = g_allocations.load() - allocs_before;
    const double ports = static_cast<double>(card.ports.accesses - ports_before) / static_cast<double>(runs ? runs : 1);
    state.counters["ports"] = ports;
    state.counters["allocs"] = static_cast<double>(allocs);
    if (ports != static_cast<double>(t.ports)) state.SkipWithError("port accesses differ from the request's transactions");
    if (allocs != 0) state.SkipWithError("the request allocated");
}
BENCHMARK(BM_Request)->DenseRange(0, 2);

// The same requests through the backplane to the chip model, each on an idle
// chip: a started move is undone by a reset outside the timed part, and the
// slot's access log is emptied there too.
void BM_RequestOnBackplane(benchmark::State& state) {
    const Typical& t = kTypical[state.range(0)];
    Card card(true);
    state.SetLabel(std::string(korvx_request_info(t.number)->name));
    const bool starts_a_drive = t.number == KORVX_REQ_T_MOVE_START;
    std::uint64_t runs = 0, ports = 0;
    for (auto _ : state) {
        const std::uint64_t before = card.ports.accesses;
        MotionRequest r = t.request;
        core::dispatch_request(card.ctx, t.number, r, r);
        benchmark::DoNotOptimize(r);
        ports += card.ports.accesses - before;
        if (starts_a_drive || ++runs % 1024 == 0) {
            state.PauseTiming();
            card.machine.log(kSlot)->clear();
            if (starts_a_drive) core::reset_chip(card.ctx);
            state.ResumeTiming();
        }
    }
    const double per_request = static_cast<double>(ports) / static_cast<double>(state.iterations());
    state.counters["ports"] = per_request;
    if (per_request != static_cast<double>(t.ports)) state.SkipWithError("port accesses differ from the request's transactions");
}
BENCHMARK(BM_RequestOnBackplane)->DenseRange(0, 2);

// The floor: the same number of byte accesses straight onto the bus.
void BM_BarePorts(benchmark::State& state) {
    Card card(true);
    const std::uint16_t base = hw::slot_base(kSlot);
    const auto count = state.range(0);
    std::uint64_t runs = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (i % 3 == 0) {
                benchmark::DoNotOptimize(card.machine.bus().in(static_cast<std::uint16_t>(base + 49)));
            } else {
                card.machine.bus().out(static_cast<std::uint16_t>(base + 61), 0);
            }
        }
        if (++runs % 1024 == 0) {
            state.PauseTiming();
            card.machine.log(kSlot)->clear();
            state.ResumeTiming();
        }
    }
    state.counters["ports"] = static_cast<double>(count);
}
BENCHMARK(BM_BarePorts)->Arg(6)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
