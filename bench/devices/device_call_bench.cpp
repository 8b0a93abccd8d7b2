// ns per DeviceIoControl round trip through the NT I/O manager and the CE
// device manager to a trivial driver, and the driver's entry point called
// bare as the floor. A round trip that allocates fails its benchmark.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "platform/boot/controller.h"
#include "platform/ce/device_manager.h"
#include "platform/ce/stream.h"
#include "platform/nt/io_manager.h"
#include "../common/allocation_counter.h"

using tavro::bench::g_allocations;

namespace {

// With the device type 0x22 the code works out as 0x22 << 16 | 0x800 << 2 = 0x222000.
// METHOD_BUFFERED and FILE_ANY_ACCESS add no bits.
constexpr DWORD kNtReverse = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kCeReverse = 1;
constexpr DWORD kRecordBytes = 52;

// TAVRO_BIN names the directory of the drivers. Unset, it is the directory of the running
// executable, so the working directory does not matter.
std::string bin(const char* file) {
    const char* dir = std::getenv("TAVRO_BIN");
    if (dir != nullptr) return std::string(dir) + "/" + file;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / file).string();
}

// One controller for the whole run, with both test drivers loaded.
struct Rig {
    std::filesystem::path state;
    HANDLE nt = INVALID_HANDLE_VALUE;
    HANDLE ce = INVALID_HANDLE_VALUE;
    PFN_STREAM_IOCONTROL ce_entry = nullptr;
    STREAM_CONTEXT ce_context = 0;

    Rig() {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/bench-devices-XXXXXX";
        state = mkdtemp(pattern);
        tavro::platform::BootOptions options;
        options.rig = tavro::hw::parse_rig("platform = \"brano-xpe\"\n", "bench rig");
        options.state_dir = state;
        options.manual_clock = true;
        tavro::platform::boot(std::move(options));
        auto& registry = tavro::platform::registry();
        // The service key has to exist before load_driver is given its path.
        registry.create_key("SYSTEM\\CurrentControlSet\\Services\\echo");
        tavro::nt::load_driver(bin("echo_driver.so"), u"\\Registry\\Machine\\SYSTEM\\CurrentControlSet\\Services\\echo");
        nt = CreateFileA("\\\\.\\echo0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        registry.set_string("Drivers\\Bench\\ECH1", "Dll", "echo_stream.dll");
        // Prefix and Index together form the device name: ECH and 1 give the ECH1: opened below,
        // once activate_device has run.
        registry.set_string("Drivers\\Bench\\ECH1", "Prefix", "ECH");
        registry.set_dword("Drivers\\Bench\\ECH1", "Index", 1);
        tavro::ce::activate_device("Drivers\\Bench\\ECH1");
        ce = CreateFileW(u"ECH1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // RTLD_NOLOAD loads nothing: it finds the library only if activating the device already
        // brought it in, so the floor runs the same loaded code as the round trip. Otherwise
        // ce_entry stays null.
        void* echo = dlopen(bin("echo_stream.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ce_entry = echo ? reinterpret_cast<PFN_STREAM_IOCONTROL>(dlsym(echo, "ECH_IOControl")) : nullptr;
    }
    // The handles are closed while the controller still runs, and the state directory goes only
    // after the shutdown.
    ~Rig() {
        CloseHandle(nt);
        CloseHandle(ce);
        tavro::platform::shutdown();
        std::filesystem::remove_all(state);
    }
};

// Built on the first call and destroyed at program exit, so the benchmarks share one boot.
Rig& rig() {
    static Rig r;
    return r;
}

template <typename Call>
void run(benchmark::State& state, Call call) {
    unsigned char record[kRecordBytes] = {};
    // This untimed call also builds the rig if nothing has yet, which keeps the allocations of
    // booting out of the count taken below.
    if (!call(record)) {
        state.SkipWithError("the call failed");
        return;
    }
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(record));
        benchmark::ClobberMemory();
    }
    const auto allocs = static_cast<double>(g_allocations.load() - before);
    state.counters["allocs_per_call"] = allocs / static_cast<double>(state.iterations());
    // Tests the total and not the rate, so a single allocation in a million calls still fails.
    if (allocs != 0) state.SkipWithError("a round trip allocated");
}

void BM_NtRoundTrip(benchmark::State& state) {
    run(state, [](unsigned char* record) {
        DWORD returned = 0;
        return DeviceIoControl(rig().nt, kNtReverse, record, kRecordBytes, record, kRecordBytes, &returned,
                               nullptr) != FALSE;
    });
}
BENCHMARK(BM_NtRoundTrip);

void BM_CeRoundTrip(benchmark::State& state) {
    run(state, [](unsigned char* record) {
        DWORD returned = 0;
        return DeviceIoControl(rig().ce, kCeReverse, record, kRecordBytes, record, kRecordBytes, &returned,
                               nullptr) != FALSE;
    });
}
BENCHMARK(BM_CeRoundTrip);

// The floor: the stream driver's entry point called directly.
void BM_StreamEntryFloor(benchmark::State& state) {
    // Checked before run, whose first call would otherwise jump through a null pointer.
    if (rig().ce_entry == nullptr) {
        state.SkipWithError("echo_stream.so not loaded");
        return;
    }
    run(state, [](unsigned char* record) {
        DWORD returned = 0;
        // Passes 0 as the context and uses no handle, so the device manager has no part in this
        // time.
        return rig().ce_entry(0, kCeReverse, record, kRecordBytes, record, kRecordBytes, &returned) != FALSE;
    });
}
BENCHMARK(BM_StreamEntryFloor);

}  // namespace

BENCHMARK_MAIN();
