// One vam_ReadDI of a remote module (route, command, serial layer, port,
// line, module simulator, reply parse) against the floor: the bare bytes of
// the same command and reply written and read on the same port, in the same
// run, on the manual clock. Prints µs per exchange and the ratio, and fails
// (exit status 1) above kGoal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "vam_sdk.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

constexpr int kExchanges = 2000;
constexpr int kRounds = 9;
constexpr double kGoal = 2.0;

constexpr char kRig[] = R"(
platform = "brano-xpe"
[serial]
ports = 2
[[serial.network]]
port = 2
[[serial.network.module]]
address = 4
kind = "digital"
inputs = 8
outputs = 0
input_value = 0x5A
)";

template <typename Exchange>
double us_per_exchange(Exchange exchange) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i) {
        if (!exchange()) return std::numeric_limits<double>::infinity();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / kExchanges;
}

}  // namespace

int main() {
    char dir[] = "/tmp/tavro_bench_serial_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    platform::BootOptions options;
    options.rig = hw::parse_rig(kRig, "bench.toml");
    options.state_dir = dir;
    options.manual_clock = true;
    platform::Controller& controller = platform::boot(std::move(options));
    HMODULE sdk = LoadLibraryA("BranoSDK.dll");
    auto* open = sdk ? reinterpret_cast<decltype(&uart_Open)>(GetProcAddress(sdk, "uart_Open")) : nullptr;
    auto* read_di = sdk ? reinterpret_cast<decltype(&vam_ReadDI)>(GetProcAddress(sdk, "vam_ReadDI")) : nullptr;
    if (open == nullptr || read_di == nullptr) {
        std::fprintf(stderr, "BranoSDK or its exports not found\n");
        return 1;
    }
    HANDLE port = open("COM2");
    if (port == INVALID_HANDLE_VALUE) return 1;
    hw::VeskModule& module = *controller.machine().serial().network(2)->module(4);

    auto sdk_read = [&] {
        DWORD v = 0;
        return read_di(port, 0x1004, 8, &v) && v == 0x5A;
    };
    // The same bytes: "@04\r" out, ">5A\r" back.
    auto bare = [&] {
        DWORD done = 0;
        char reply[4];
        return WriteFile(port, "@04\r", 4, &done, nullptr) && ReadFile(port, reply, 4, &done, nullptr) && done == 4 &&
               reply[1] == '5';
    };

    std::printf("vam_ReadDI of a remote module against its bare command and reply bytes (goal: at most %.1fx)\n",
                kGoal);
    double sdk_us = std::numeric_limits<double>::infinity(), floor_us = sdk_us;
    for (int r = 0; r < kRounds; ++r) {
        sdk_us = std::min(sdk_us, us_per_exchange(sdk_read));
        floor_us = std::min(floor_us, us_per_exchange(bare));
        module.clear_received();
    }
    const double ratio = sdk_us / floor_us;
    const bool met = ratio <= kGoal;
    std::printf("remote vam_ReadDI %7.2f us %7.2f us floor %5.2fx%s\n", sdk_us, floor_us, ratio,
                met ? "" : "  (above the goal)");
    FreeLibrary(sdk);
    platform::shutdown();
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
