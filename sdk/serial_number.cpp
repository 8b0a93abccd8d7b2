// The controller's serial number: the 1-Wire ROM chip's 8 bytes, read with
// Read ROM and checked with the 1-Wire CRC-8. The slots are timed by
// accesses of the 1-Wire port alone (no timer, no other device).
#include <cstdio>

#include "platform/win32/windows.h"
#include "sdk/ports.h"
#include "vam_sdk.h"

namespace {

constexpr WORD kPortOneWire = 0xD802;
constexpr BYTE kRelease = 1;
constexpr BYTE kLow = 2;
constexpr BYTE kSlotStart[] = {1, 1, 1, 3, 3, 3, 2, 2, 2};
constexpr BYTE kReadRom = 0x33;
constexpr BYTE kCrcPolynomial = 0x8C;
constexpr int kAttempts = 100;
constexpr DWORD kPauseMs = 10;
constexpr std::size_t kRomBytes = 8;

// The level the controller drives now: the delay step writes it again.
BYTE driven = kRelease;

void drive(BYTE value) {
    driven = value;
    vam::out(kPortOneWire, value);
}

// One delay step, about three port writes long. It rewrites the line's own
// level, so it changes nothing on the line and touches no other device.
void steps(int count) {
    for (int i = 0; i < 3 * count; ++i) vam::out(kPortOneWire, driven);
}

void slot_start() {
    for (BYTE v : kSlotStart) drive(v);
}

void reset() {
    drive(kRelease);
    steps(2);
    slot_start();
    steps(96);
    drive(kRelease);
    steps(16);
    steps(80);
}

void send(BYTE value) {
    for (int bit = 0; bit < 8; ++bit) {
        slot_start();
        if ((value >> bit) & 1) {
            steps(1);
            drive(kRelease);
            steps(12);
        } else {
            steps(12);
            drive(kRelease);
        }
    }
}

BYTE receive() {
    BYTE value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        slot_start();
        drive(kRelease);
        steps(1);
        if (vam::in(kPortOneWire) & 1) value = static_cast<BYTE>(value | (1u << bit));
        steps(12);
    }
    return value;
}

BYTE crc8(const BYTE* bytes, std::size_t count) {
    BYTE crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        BYTE b = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ b) & 1) != 0;
            crc = static_cast<BYTE>(crc >> 1);
            if (mix) crc ^= kCrcPolynomial;
            b = static_cast<BYTE>(b >> 1);
        }
    }
    return crc;
}

// A shorted line reads all zeros, whose CRC is 0 as well: no chip has family
// code 0, so such a ROM is no serial number.
bool valid(const BYTE (&rom)[kRomBytes]) { return rom[0] != 0 && crc8(rom, kRomBytes) == 0; }

bool read_rom(BYTE (&rom)[kRomBytes]) {
    reset();
    send(kReadRom);
    for (BYTE& b : rom) b = receive();
    return valid(rom);
}

}  // namespace

extern "C" void vam_GetSerialNumber(char* text) {
    text[0] = 0;
    BYTE rom[kRomBytes] = {};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (read_rom(rom)) {
            std::snprintf(text, 2 * kRomBytes + 1, "%02X%02X%02X%02X%02X%02X%02X%02X", rom[0], rom[1], rom[2],
                          rom[3], rom[4], rom[5], rom[6], rom[7]);
            return;
        }
        Sleep(kPauseMs);
    }
}
