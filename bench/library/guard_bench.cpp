// What the guard around a caller's memory costs: a guarded copy against a
// plain copy of the same bytes, and against the whole export it sits in (one
// request through the kernel driver to the chip model, then the guarded
// write of its result). The ratios are the figures; the times only frame them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "platform/boot/test_controller.h"
#include "korvx_ioctl.h"
#include "tavro_api.h"
#include "platform/win32/guarded_copy.h"
#include "platform/win32/windows.h"

namespace {

template <class F>
double seconds_for(int rounds, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainCopy(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    char source[64] = {1, 2, 3};
    char destination[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(source);
        std::memcpy(destination, source, size);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopy)->Arg(4)->Arg(24);

void BM_GuardedCopy(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    char source[64] = {1, 2, 3};
    char destination[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavro_guarded_write(destination, source, size));
        benchmark::ClobberMemory();
    }
    const double plain = seconds_for(100'000, [&] {
        benchmark::DoNotOptimize(source);
        std::memcpy(destination, source, size);
        benchmark::ClobberMemory();
    });
    const double guarded = seconds_for(100'000, [&] { tavro_guarded_write(destination, source, size); });
    state.counters["guarded_per_plain"] = guarded / plain;
}
BENCHMARK(BM_GuardedCopy)->Arg(4)->Arg(24);

// The guard's share of a getter: the export's time with its guarded write
// against the same number of guarded writes alone.
void BM_GetterWithGuardedResult(benchmark::State& state) {
    tavro::platform::TestController controller(tavro::hw::PlatformKind::BranoXpe);
    const HMODULE module = LoadLibraryA("tavrof_DLL");
    if (module == nullptr) {
        state.SkipWithError("tavrof_DLL cannot be loaded");
        return;
    }
    const auto open_all = reinterpret_cast<decltype(&tavro_open_all)>(GetProcAddress(module, "tavro_open_all"));
    const auto get_cmdcounter =
        reinterpret_cast<decltype(&tavro_get_cmdcounter)>(GetProcAddress(module, "tavro_get_cmdcounter"));
    if (open_all == nullptr || get_cmdcounter == nullptr || open_all() != SUCCESS_NO_ERROR) {
        state.SkipWithError("no card to read from");
        FreeLibrary(module);
        return;
    }
    LONG position = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_cmdcounter(1, AXIS_X, &position));
    }
    const double request = seconds_for(20'000, [&] { get_cmdcounter(1, AXIS_X, &position); });
    LONG value = 7;
    const double guard = seconds_for(20'000, [&] { tavro_guarded_write(&position, &value, sizeof value); });
    state.counters["guard_share_of_export"] = guard / request;
    FreeLibrary(module);
}
BENCHMARK(BM_GetterWithGuardedResult);

}  // namespace

BENCHMARK_MAIN();
