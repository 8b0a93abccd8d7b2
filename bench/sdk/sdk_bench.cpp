// One port read through the SDK's `_vam_inp` (export, grant check, port bus,
// device) on a booted Brano XP embedded controller, against the floor: the
// same read straight on the bus, in the same run. Prints ns per read and the
// ratio, and fails (exit status 1) above kGoal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "platform/win32/port_access.h"
#include "vam_sdk.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

constexpr int kReads = 200000;
constexpr int kRounds = 15;
constexpr double kGoal = 1.5;

struct Port {
    const char* what;
    std::uint16_t port;
};
constexpr Port kPorts[] = {
    {"slot code 0x7023", 0x7023},
    {"slot 1 id 0x2800", 0x2800},
};

template <typename Read>
double ns_per_read(Read read) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i) {
        volatile auto v = read();
        (void)v;
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kReads;
}

}  // namespace

int main() {
    char dir[] = "/tmp/tavro_bench_sdk_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    platform::BootOptions options;
    options.rig = hw::default_rig(hw::PlatformKind::BranoXpe);
    options.state_dir = dir;
    options.manual_clock = true;
    platform::Controller& controller = platform::boot(std::move(options));
    HMODULE sdk = LoadLibraryA("BranoSDK.dll");
    auto* inp = sdk ? reinterpret_cast<decltype(&_vam_inp)>(GetProcAddress(sdk, "_vam_inp")) : nullptr;
    if (inp == nullptr) {
        std::fprintf(stderr, "BranoSDK or its _vam_inp not found\n");
        return 1;
    }
    hw::PortBus& bus = controller.machine().bus();

    std::printf("_vam_inp through BranoSDK against a bare port bus read (goal: at most %.1fx)\n", kGoal);
    bool met = true;
    for (const Port& p : kPorts) {
        // Rounds alternate and each side keeps its fastest, so that load from
        // other processes weighs on neither.
        double sdk_ns = std::numeric_limits<double>::infinity(), floor_ns = sdk_ns;
        for (int r = 0; r < kRounds; ++r) {
            sdk_ns = std::min(sdk_ns, ns_per_read([&] { return inp(p.port); }));
            floor_ns = std::min(floor_ns, ns_per_read([&] { return bus.in(p.port); }));
        }
        const double ratio = sdk_ns / floor_ns;
        const bool slow = ratio > kGoal;
        std::printf("%-18s %7.1f ns %7.1f ns floor %5.2fx%s\n", p.what, sdk_ns, floor_ns, ratio,
                    slow ? "  (above the goal)" : "");
        met &= !slow;
    }
    if (platform::ungranted_port_accesses() != 0) met = false;
    FreeLibrary(sdk);
    platform::shutdown();
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
