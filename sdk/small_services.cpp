// The SDK's version, the backup batteries, the uncalibrated delay loop and
// the string conversions that do nothing in this build.
#include <cstring>

#include "sdk/ports.h"
#include "vam_sdk.h"

namespace {

constexpr char kVersionText[] = "1.0.3.3";
constexpr DWORD kVersion = 0x01000303;
constexpr unsigned kDelayLoop = 48;

struct Battery {
    int number;
    BYTE bit;  // 0 = good
};
constexpr Battery kBatteries[] = {{1, 0x02}, {2, 0x04}};

}  // namespace

extern "C" {

void vam_GetSDKVersion(char* text) { std::memcpy(text, kVersionText, sizeof kVersionText); }

BOOL vam_CheckSDKVersion(DWORD version) { return version <= kVersion ? TRUE : FALSE; }

BOOL vam_GetBatteryLevel(int battery) {
    for (const Battery& b : kBatteries)
        if (b.number == battery) return (vam::in(vam::kPortBatteries) & b.bit) == 0 ? TRUE : FALSE;
    return FALSE;
}

void _vam_us_delay(DWORD count) {
    for (DWORD n = 0; n < count; ++n) {
        // The empty asm keeps the loop: it is the delay.
        for (unsigned i = 0; i < kDelayLoop; ++i) asm volatile("");
    }
}

}  // extern "C"

void vam_AnsiToWideString(const char*, char*) {}
void vam_WideStringToAnsi(const char*, char*) __attribute__((alias("_Z20vam_AnsiToWideStringPKcPc")));
