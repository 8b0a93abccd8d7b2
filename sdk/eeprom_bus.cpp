#include "sdk/eeprom_bus.h"

#include "sdk/eeprom_control.h"
#include "sdk/ports.h"

namespace vam::eeprom {
namespace {

constexpr BYTE kSda = 0x01;
constexpr BYTE kScl = 0x04;
constexpr BYTE kDrive = 0x08;
constexpr BYTE kDeviceWrite = 0xA0;
constexpr BYTE kDeviceRead = 0xA1;
constexpr int kPollAttempts = 10000;

// The level read at the last acknowledge: true when the EEPROM refused. It
// holds the clock where it is until the transfer ends; each transfer starts
// with it clear, so one refusal never reaches the next transfer.
// Guarded by `EEP_Protect`, like the control byte's bus lines.
bool refused = false;

// Every line change goes to the control port and its mirror.
void put(BYTE bit, bool on) {
    std::atomic<BYTE>& control = eeprom_control();
    const BYTE value = on ? static_cast<BYTE>(control | bit) : static_cast<BYTE>(control & ~bit);
    control = value;
    out(kPortEepromControl, value);
    out(kPortEepromMirror, value);
}

void sda(bool high) { put(kSda, high); }
void scl(bool high) {
    if (!refused) put(kScl, high);
}
void drive() { put(kDrive, true); }
void release() { put(kDrive, false); }
bool line() { return (in(kPortEepromControl) & kSda) != 0; }

void start() {
    drive();
    sda(true);
    scl(true);
    refused = false;
    sda(false);
    scl(false);
}

void stop() {
    sda(false);
    scl(true);
    sda(true);
}

void send(BYTE value) {
    for (int bit = 7; bit >= 0; --bit) {
        sda(((value >> bit) & 1) != 0);
        scl(true);
        scl(false);
    }
}

// True when the EEPROM acknowledged.
bool acknowledged() {
    release();
    scl(true);
    refused = line();
    scl(false);
    drive();
    return !refused;
}

BYTE receive() {
    release();
    BYTE value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        scl(true);
        value = static_cast<BYTE>((value << 1) | (line() ? 1 : 0));
        scl(false);
    }
    drive();
    return value;
}

// Ends a refused transfer: the clock down again, then a stop.
bool abandon() {
    refused = false;
    scl(false);
    stop();
    return false;
}

// Repeats the address phase while the EEPROM is busy with an earlier write.
bool poll_device() {
    refused = false;
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        start();
        send(kDeviceWrite);
        if (acknowledged()) return true;
    }
    return false;
}

bool send_address(DWORD address) {
    if (!poll_device()) return false;
    send(static_cast<BYTE>(address >> 8));
    if (!acknowledged()) return false;
    send(static_cast<BYTE>(address));
    return acknowledged();
}

}  // namespace

bool write_byte(DWORD address, BYTE value) {
    if (!send_address(address)) return abandon();
    send(value);
    if (!acknowledged()) return abandon();
    stop();
    return true;
}

bool read_byte(DWORD address, BYTE& value) {
    if (!send_address(address)) return abandon();
    sda(true);
    scl(true);
    start();
    send(kDeviceRead);
    if (!acknowledged()) return abandon();
    value = receive();
    stop();
    return true;
}

}  // namespace vam::eeprom
