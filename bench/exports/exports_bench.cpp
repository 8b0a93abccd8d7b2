// One library request end to end (export, device call, driver frame, core,
// port bus, chip model) on each library build, against the floor: the bare
// port traffic that the same request causes, replayed straight onto the same
// bus in the same run. Prints ns per call, the ratio to the floor and the heap
// allocations of all calls, and fails (exit status 1) when a request allocates or
// costs more than kGoal times its floor.
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "korvx_ioctl.h"
#include "tavro_api.h"
#include "../common/allocation_counter.h"

using tavro::bench::g_allocations;

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

constexpr int kCalls = 4000;
constexpr int kRounds = 41;
constexpr double kGoal = 2.0;

// The kind must fit the library, because run boots the controller with the default rig of that
// kind before it loads the file.
struct Build {
    const char* name;
    const char* file;
    hw::PlatformKind kind;
};
constexpr Build kBuilds[] = {
    {"tavrof_DLL", "tavrof_DLL.so", hw::PlatformKind::BranoXpe},
    {"tavro_dll (Selvo)", "tavro_dll_selvo.so", hw::PlatformKind::Selvo},
    {"tavro_dll (CE 6)", "tavro_dll_ce6.so", hw::PlatformKind::BranoCe6},
};

struct Library {
    decltype(&tavro_open_all) open_all;
    decltype(&tavro_get_cardinfo) get_cardinfo;
    decltype(&tavro_get_cmdcounter) get_cmdcounter;
    decltype(&tavro_t_move) t_move;
    decltype(&tavro_stop_move) stop_move;
    decltype(&tavro_close_all) close_all;
};

// Ends the program if the export is missing, so the pointers in Library are never null.
template <typename F>
F resolve(void* handle, const char* name) {
    auto f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f) {
        std::fprintf(stderr, "%s: %s missing\n", name, dlerror());
        std::exit(1);
    }
    return f;
}

// ns per call of one round of `call`.
double ns_per_call(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) call();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kCalls;
}

struct Result {
    double library_ns;
    double floor_ns;
    std::uint64_t allocations;  // over all kCalls * kRounds calls
    std::size_t ports;
};

// `request` must leave the card as it found it, so that each call causes
// the same port traffic.
Result measure(hw::Machine& machine, BYTE slot, const std::function<void()>& request) {
    hw::AccessLog& log = *machine.log(slot);
    request();  // warm up
    log.clear();
    request();
    const std::vector<hw::Access> traffic = log.entries();
    const unsigned stride = machine.rig().slots[slot].stride;
    const std::uint16_t base = hw::slot_base(slot);
    hw::PortBus& bus = machine.bus();

    const auto library_round = [&] {
        return ns_per_call(request);
    };
    const auto floor_round = [&] {
        return ns_per_call([&] {
            for (const hw::Access& a : traffic) {
                const auto port = static_cast<std::uint16_t>(base + a.offset * stride);
                if (a.dir == hw::Direction::In) {
                    volatile std::uint8_t v = bus.in(port);
                    (void)v;
                } else {
                    bus.out(port, a.value);
                }
            }
        });
    };
    // Rounds of the two alternate and each keeps its fastest, so that a burst
    // of load from other processes on the machine weighs on neither side.
    double library_ns = std::numeric_limits<double>::infinity(), floor_ns = library_ns;
    std::uint64_t allocations = 0;
    for (int r = 0; r < kRounds; ++r) {
        const std::uint64_t before = g_allocations.load();
        library_ns = std::min(library_ns, library_round());
        allocations += g_allocations.load() - before;
        floor_ns = std::min(floor_ns, floor_round());
    }
    log.clear();
    return {library_ns, floor_ns, allocations, traffic.size()};
}

// Prints the figures; false when the request misses the goal or allocates.
bool report(const char* build, const char* request, const Result& r) {
    const double ratio = r.library_ns / r.floor_ns;
    const bool slow = ratio > kGoal;
    const bool allocates = r.allocations > 0;
    std::printf("%-18s %-22s %5zu ports %7.0f ns %7.0f ns floor %5.2fx %6llu allocations in %d calls%s%s\n", build,
                request, r.ports, r.library_ns, r.floor_ns, ratio, static_cast<unsigned long long>(r.allocations),
                kCalls * kRounds, slow ? "  (above the goal)" : "", allocates ? "  (allocates)" : "");
    return !slow && !allocates;
}

bool run(const Build& build, const std::filesystem::path& bin) {
    char dir[] = "/tmp/tavro_bench_exports_XXXXXX";
    if (!mkdtemp(dir)) std::exit(1);
    platform::BootOptions options;
    options.rig = hw::default_rig(build.kind);
    options.state_dir = dir;
    options.manual_clock = true;
    platform::Controller& controller = platform::boot(std::move(options));

    void* handle = dlopen((bin / build.file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(1);
    }
    const Library lib{resolve<decltype(&tavro_open_all)>(handle, "tavro_open_all"),
                      resolve<decltype(&tavro_get_cardinfo)>(handle, "tavro_get_cardinfo"),
                      resolve<decltype(&tavro_get_cmdcounter)>(handle, "tavro_get_cmdcounter"),
                      resolve<decltype(&tavro_t_move)>(handle, "tavro_t_move"),
                      resolve<decltype(&tavro_stop_move)>(handle, "tavro_stop_move"),
                      resolve<decltype(&tavro_close_all)>(handle, "tavro_close_all")};
    BYTE slot = 0;
    if (lib.open_all() != 0 || lib.get_cardinfo(0, &slot, nullptr) != 0) {
        std::fprintf(stderr, "%s: no card to measure on\n", build.name);
        std::exit(1);
    }
    hw::Machine& machine = controller.machine();

    LONG position = 0;
    bool met = report(build.name, "tavro_get_cmdcounter", measure(machine, slot, [&] {
                          if (lib.get_cmdcounter(slot, 1, &position) != 0) std::abort();
                      }));
    // A move of no pulses ends at once, so every call finds the axis idle.
    met &= report(build.name, "tavro_t_move", measure(machine, slot, [&] {
                      if (lib.t_move(slot, 1, 500, 100000, 1000000, 1000000, 0, 0) != 0) std::abort();
                  }));
    // A planned drive (ramps and a cruise), stopped before the clock moves:
    // no pulse goes out, so every call starts from the same place.
    met &= report(build.name, "t_move + stop_move", measure(machine, slot, [&] {
                      if (lib.t_move(slot, 1, 500, 100000, 1000000, 1000000, 100000, 0) != 0 ||
                          lib.stop_move(slot, 1, STOP_SUDDEN) != 0)
                          std::abort();
                  }));

    lib.close_all();
    dlclose(handle);
    platform::shutdown();
    std::filesystem::remove_all(dir);
    return met;
}

}  // namespace

int main() {
    const char* bin = std::getenv("TAVRO_BIN");
    const std::filesystem::path dir = bin ? std::filesystem::path(bin) : std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::printf("Library requests end to end against their bare port traffic (goal: at most %.0fx, no allocation)\n",
                kGoal);
    // On the CPU it starts on: a move to another one in the middle of a round
    // would count against whichever side ran then.
    cpu_set_t cpu;
    CPU_ZERO(&cpu);
    CPU_SET(sched_getcpu(), &cpu);
    sched_setaffinity(0, sizeof cpu, &cpu);
    bool met = true;
    for (const Build& build : kBuilds) met &= run(build, dir);
    return met ? 0 : 1;
}
