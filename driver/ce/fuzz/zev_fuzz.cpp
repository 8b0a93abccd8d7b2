// libFuzzer target: device calls on the stream driver's instance of slot 1
// (Selvo) with random codes, record contents, lengths and missing records.
// Each step of the input is one byte of request number (70 and more: a raw
// code from the record's first word), one byte each of input and output
// length (modulo 65), one byte whose low three bits drop the in record, the
// out record and the place for the returned length, one byte of clock advance
// in milliseconds, and a 52-byte record. Aborts when a call fails that the
// transport rules admit or succeeds that they refuse, when a refused call
// writes more than the length and status preset of an unknown code, or when
// a handled request answers a status the driver never writes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/boot/controller.h"
#include "korvx_ioctl.h"
#include "platform/win32/windows.h"

namespace {

constexpr std::size_t kStep = 5 + sizeof(MotionRequest);
constexpr std::uint32_t kRawCode = 70;

bool known_status(std::uint16_t s) {
    return s == DRV_SUCCESS || std::find(std::begin(DRV_REFUSALS), std::end(DRV_REFUSALS), s) != std::end(DRV_REFUSALS);
}

bool untouched(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](auto b) { return b == 0xA5; });
}

HANDLE device() {
    static HANDLE h = [] {
        char pattern[] = "/tmp/zev-fuzz-XXXXXX";
        tavro::platform::BootOptions options;
        options.rig = tavro::hw::default_rig(tavro::hw::PlatformKind::Selvo);
        options.state_dir = mkdtemp(pattern);
        options.manual_clock = true;
        tavro::platform::boot(std::move(options));
        return CreateFileW(u"ZEV2:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }();
    if (h == INVALID_HANDLE_VALUE) std::abort();
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HANDLE h = device();
    for (std::size_t at = 0; at + kStep <= size; at += kStep) {
        const std::uint32_t number = data[at];
        const DWORD in_length = data[at + 1] % 65;
        const DWORD out_length = data[at + 2] % 65;
        const bool with_in = (data[at + 3] & 1) == 0;
        const bool with_out = (data[at + 3] & 2) == 0;
        const bool with_returned = (data[at + 3] & 4) == 0;
        tavro::platform::controller().machine().manual_clock()->advance(tavro::hw::milliseconds(data[at + 4]));
        std::uint8_t in[64] = {};
        std::memcpy(in, data + at + 5, sizeof(MotionRequest));
        std::uint32_t raw = 0;
        std::memcpy(&raw, in, sizeof raw);
        const DWORD code = number >= kRawCode ? raw : korvx_code(KorvxPlatform::Ce, number);
        std::uint8_t out[64];
        std::memset(out, 0xA5, sizeof out);
        DWORD returned = 99;
        const bool transport = with_in && with_out && with_returned && in_length >= 52 && out_length >= 52;
        const bool known = korvx_request_number(KorvxPlatform::Ce, code) >= 0;
        const bool ok = DeviceIoControl(h, code, with_in ? in : nullptr, in_length, with_out ? out : nullptr,
                                        out_length, with_returned ? &returned : nullptr, nullptr) != FALSE;
        if (ok != (transport && known)) std::abort();
        if (ok) {
            MotionRequest reply;
            std::memcpy(&reply, out, sizeof reply);
            if (returned != 52 || !known_status(motion_request_status(reply)) || !untouched(out + 2, 2)) std::abort();
            continue;
        }
        if (GetLastError() != ERROR_INVALID_PARAMETER) std::abort();
        const bool preset = transport && returned == 52 && out[0] == 0x00 && out[1] == 0x80 && untouched(out + 2, 62);
        if (transport ? !preset : (returned != 99 || !untouched(out, sizeof out))) std::abort();
    }
    return 0;
}
