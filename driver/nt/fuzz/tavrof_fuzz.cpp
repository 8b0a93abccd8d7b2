// libFuzzer target: device calls on the kernel driver's device of slot 1 with
// random codes, record contents and buffer lengths. Each step of the input is
// one byte of request number (70 and more: a raw code from the record's first
// word), one byte each of input and output length (modulo 65), one byte of
// clock advance in milliseconds, and a 52-byte record. Aborts when a call
// fails that the transport rules admit or succeeds that they refuse, when a
// refused call returns bytes or writes the caller's buffer, or when a
// handled request answers a status the driver never writes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/boot/controller.h"
#include "korvx_ioctl.h"
#include "platform/win32/windows.h"

namespace {

constexpr std::size_t kStep = 4 + sizeof(MotionRequest);
constexpr std::uint32_t kRawCode = 70;

bool known_status(std::uint16_t s) {
    return s == DRV_SUCCESS || std::find(std::begin(DRV_REFUSALS), std::end(DRV_REFUSALS), s) != std::end(DRV_REFUSALS);
}

HANDLE device() {
    static HANDLE h = [] {
        char pattern[] = "/tmp/tavrof-fuzz-XXXXXX";
        tavro::platform::BootOptions options;
        options.rig = tavro::hw::default_rig(tavro::hw::PlatformKind::BranoXpe);
        options.state_dir = mkdtemp(pattern);
        options.manual_clock = true;
        tavro::platform::boot(std::move(options));
        return CreateFileA("\\\\.\\tavrof-1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
        tavro::platform::controller().machine().manual_clock()->advance(tavro::hw::milliseconds(data[at + 3]));
        std::uint8_t in[64] = {};
        std::memcpy(in, data + at + 4, sizeof(MotionRequest));
        std::uint32_t raw = 0;
        std::memcpy(&raw, in, sizeof raw);
        const DWORD code = number >= kRawCode ? raw : korvx_code(KorvxPlatform::Xp, number);
        std::uint8_t out[64];
        std::memset(out, 0xA5, sizeof out);
        DWORD returned = 99;
        const bool valid = korvx_request_number(KorvxPlatform::Xp, code) >= 0 && in_length >= 52 && out_length >= 52;
        const bool ok = DeviceIoControl(h, code, in, in_length, out, out_length, &returned, nullptr) != FALSE;
        if (ok != valid) std::abort();
        if (!ok && (returned != 0 || std::any_of(std::begin(out), std::end(out), [](auto b) { return b != 0xA5; })))
            std::abort();
        if (ok) {
            MotionRequest reply;
            std::memcpy(&reply, out, sizeof reply);
            if (returned != 52 || !known_status(motion_request_status(reply))) std::abort();
            if (std::memcmp(out + 2, in + 2, 2) != 0) std::abort();  // bytes 2-3 of w0 are the caller's
        }
    }
    return 0;
}
