// libFuzzer target of the serial-module replies: each input is one reply,
// answered to one I/O export of BranoSDK on one serial route (a remote module
// on COM2's network, or a serial module in slot 2 on the backplane's line).
// Byte 0 picks the export, byte 1 the route (bit 0), the port's checksum
// (bit 1) and whether the reply is sealed with its checksum and terminator
// (bit 2), bytes 2 and 3 the count and the channel; the rest is the reply,
// up to its first carriage return (the read stops there). Aborts when an
// export returns other than 0 or 1, stores a code outside the failure table,
// succeeds with a failure code, writes a value behind a failure the table
// does not store one for, writes past VAM_AI_VALUES_MAX values, or runs a port
// instruction without the port-access grant.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "platform/hw/vesk_module.h"
#include "platform/win32/port_access.h"
#include "platform/win32/windows.h"
#include "sdk/tests/serial_rig.h"
#include "vam_sdk.h"

namespace {

namespace hw = tavro::hw;

constexpr DWORD kCodes[] = {0,
                            VAM_ERR_UART_RESPONSE,
                            VAM_ERR_UART_TIMEOUT,
                            VAM_ERR_UART_CHECKSUM,
                            VAM_ERR_UART_UNDER_RANGE,
                            VAM_ERR_UART_OVER_RANGE,
                            VAM_ERR_CHANNEL_RANGE,
                            VAM_ERR_INPUT_CHANNEL_RANGE};

bool range_code(DWORD code) { return code == VAM_ERR_UART_UNDER_RANGE || code == VAM_ERR_UART_OVER_RANGE; }

template <class F>
F* resolve(HMODULE sdk, const char* name) {
    auto* f = reinterpret_cast<F*>(GetProcAddress(sdk, name));
    if (f == nullptr) {
        std::fprintf(stderr, "BranoSDK exports no %s\n", name);
        std::abort();
    }
    return f;
}
#define VAM(name) resolve<decltype(::name)>(sdk.module, #name)

struct Sdk {
    HMODULE module = nullptr;
    HANDLE ports[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};  // remote network, backplane line
    hw::VeskModule* modules[2] = {nullptr, nullptr};
};

Sdk start() {
    char dir[] = "/tmp/tavro_vesk_reply_fuzz_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    tavro::platform::BootOptions options;
    options.rig = hw::parse_rig(sdktest::kSerialRig, "serial.toml");
    options.state_dir = dir;
    options.manual_clock = true;
    auto& machine = tavro::platform::boot(std::move(options)).machine();
    Sdk sdk;
    sdk.module = LoadLibraryA("BranoSDK.dll");
    if (sdk.module == nullptr) {
        std::fprintf(stderr, "BranoSDK not loaded, error %lu\n", static_cast<unsigned long>(GetLastError()));
        std::abort();
    }
    sdk.ports[0] = VAM(uart_Open)("COM2");
    sdk.ports[1] = VAM(uart_Open)("COM1");
    sdk.modules[0] = machine.serial().network(2)->module(3);
    sdk.modules[1] = machine.serial().backplane()->module(2);
    if (sdk.ports[0] == INVALID_HANDLE_VALUE || sdk.ports[1] == INVALID_HANDLE_VALUE || !sdk.modules[0] ||
        !sdk.modules[1])
        std::abort();
    return sdk;
}

// The reply the module sends: the input's text up to its first carriage
// return, sealed with its checksum (when the port checks one) and the
// terminator, or as it stands.
std::string reply_of(const std::uint8_t* data, std::size_t size, bool seal, bool checksum) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find('\r');
    std::string reply = text.substr(0, end);
    if (seal) {
        if (checksum) reply += hw::vesk_checksum(reply);
        reply.push_back('\r');
    } else if (end != std::string::npos) {
        reply.push_back('\r');
    }
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sdk sdk = start();
    if (size < 4) return 0;
    const unsigned pick = data[0] % 20;
    const int route = data[1] & 1;
    const bool checksum = (data[1] & 2) != 0;
    const bool seal = (data[1] & 4) != 0;
    const int n = data[2] % 40 - 2;
    const int c = data[3] % 20 - 2;
    HANDLE p = sdk.ports[route];
    const int s = route == 0 ? VAM_REMOTE_SLOT + 3 : 2;

    VAM(uart_EnableCheckSum)(p, checksum);
    sdk.modules[route]->set_checksum(checksum);
    hw::VeskFaults faults;
    faults.reply = reply_of(data + 4, size - 4, seal, checksum);
    sdk.modules[route]->set_faults(faults);

    constexpr DWORD kUnset = 0xDEADBEEF;
    constexpr float kUnsetFloat = -7.0f;
    std::array<DWORD, VAM_AI_VALUES_MAX + 1> words;
    std::array<float, VAM_AI_VALUES_MAX + 1> floats;
    words.fill(kUnset);
    floats.fill(kUnsetFloat);
    DWORD a = kUnset, b = kUnset;
    LONG l = static_cast<LONG>(kUnset);
    float v = kUnsetFloat;
    // The reads that store their value before a range code, and the array
    // reads that fill element by element: no "unwritten on failure" check.
    bool stores_first = false;
    VAM(vam_SetLastError)(0);
    BOOL result = 0;
    switch (pick) {
    case 0: result = VAM(vam_WriteDO)(p, s, n, 0x12345678); break;
    case 1: result = VAM(vam_WriteDOBit)(p, s, n, c, 1); break;
    case 2: result = VAM(vam_ReadDO)(p, s, n, &a); break;
    case 3: result = VAM(vam_ReadDI)(p, s, n, &a); break;
    case 4: result = VAM(vam_ReadDIO)(p, s, n, c, &a, &b); break;
    case 5: result = VAM(vam_ReadDILatch)(p, s, n, c, &a); break;
    case 6: result = VAM(vam_ReadDIOLatch)(p, s, n, c, 1, &a, &b); break;
    case 7: result = VAM(vam_ClearDILatch)(p, s); break;
    case 8: result = VAM(vam_ReadDICNT)(p, s, c, n, &l); break;
    case 9: result = VAM(vam_ClearDICNT)(p, s, c, n); break;
    case 10: result = VAM(vam_WriteAO)(p, s, c, n, -1.5f); break;
    case 11: result = VAM(vam_ReadAO)(p, s, c, n, &v); break;
    case 12: stores_first = true; result = VAM(vam_ReadAI)(p, s, c, n, &v); break;
    case 13: stores_first = true; result = VAM(vam_ReadAIHex)(p, s, c, n, &a); break;
    case 14: stores_first = true; result = VAM(vam_ReadAIAll)(p, s, floats.data()); break;
    case 15: stores_first = true; result = VAM(vam_ReadAIAllHex)(p, s, words.data()); break;
    case 16: result = VAM(vam_ReadCNT)(p, s, c, &a); break;
    case 17: result = VAM(vam_ClearCNT)(p, s, c); break;
    case 18: result = VAM(vam_ReadCNTOverflow)(p, s, c, &a); break;
    default: result = VAM(vam_ClearDIOLatch)(p, s); break;
    }
    const DWORD code = VAM(vam_GetLastError)();

    if (result != 0 && result != 1) std::abort();
    if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) std::abort();
    if (result == 1 && code != 0 && !range_code(code)) std::abort();
    if (result == 0 && !stores_first && (a != kUnset || b != kUnset || l != static_cast<LONG>(kUnset) || v != kUnsetFloat))
        std::abort();
    if (floats[VAM_AI_VALUES_MAX] != kUnsetFloat || words[VAM_AI_VALUES_MAX] != kUnset) std::abort();
    if (tavro::platform::ungranted_port_accesses() != 0) std::abort();
    return 0;
}
