// The two watchdogs: type 0 the backplane's at one port, type 1 the Super I/O
// chip's, programmed through its configuration registers. The flags say what
// this process did, not what the hardware is doing.
#include <atomic>
#include <optional>

#include "sdk/last_error.h"
#include "sdk/ports.h"
#include "sdk/superio.h"
#include "vam_sdk.h"

namespace {

namespace sio = vam::superio;

constexpr DWORD kBackplaneMaxTime = 63;
constexpr BYTE kBackplaneEnable = 0x80;
constexpr BYTE kSuperIoArmed = 0x10;
constexpr BYTE kSuperIoSeconds = 0xD0;
constexpr BYTE kSuperIoMinutes = 0x50;
constexpr DWORD kSecondsLimit = 256;
// Times from kSecondsLimit on count whole minutes in one byte.
constexpr DWORD kSuperIoMaxTime = 255 * 60 + 59;

std::atomic<bool> backplane_armed{false};
std::atomic<bool> superio_armed{false};
std::atomic<DWORD> superio_time{60};
std::atomic<WORD> refresh_port{0};

// Register 0x72 and 0x73 for a time in seconds; nothing when the time does not fit.
std::optional<std::pair<BYTE, BYTE>> superio_time_registers(DWORD time) {
    if (time < kSecondsLimit) return std::pair{kSuperIoSeconds, static_cast<BYTE>(time)};
    if (time > kSuperIoMaxTime) return std::nullopt;
    return std::pair{kSuperIoMinutes, static_cast<BYTE>(time / 60)};
}

// Logical device 7 selected, in configuration mode.
void write_superio_time(std::pair<BYTE, BYTE> registers) {
    sio::write(sio::kRegWatchdogConfig, registers.first);
    sio::write(sio::kRegWatchdogTime, registers.second);
}

// A refresh before any arming has no port to read.
void refresh_superio() {
    if (const WORD port = refresh_port.load()) vam::in(port);
}

// A time of 0 would run out the moment it is armed.
bool backplane_time_valid(DWORD time, bool arming) { return time <= kBackplaneMaxTime && (time != 0 || !arming); }

BOOL enable_backplane(DWORD time) {
    if (!backplane_time_valid(time, true)) return vam::fail(VAM_ERR_INVALID_VALUE);
    backplane_armed = true;
    vam::out(vam::kPortWatchdog, static_cast<BYTE>(time + kBackplaneEnable));
    return TRUE;
}

BOOL enable_superio(DWORD time) {
    const auto registers = time == 0 ? std::nullopt : superio_time_registers(time);
    if (!registers) return vam::fail(VAM_ERR_INVALID_VALUE);
    superio_time = time;
    const sio::Session session;
    if (sio::read_word(sio::kRegChipId) != sio::kChipId) return vam::fail(VAM_ERR_WDT_NOT_EXIST);
    sio::select(sio::kDeviceGpio);
    sio::write(sio::kRegActivate, 0x01);
    if ((sio::read(sio::kRegActivate) & 0x01) == 0) return vam::fail(VAM_ERR_WDT_NOT_EXIST);
    const WORD base = sio::read_word(sio::kRegBase);
    if (base == 0) return vam::fail(VAM_ERR_WDT_INIT);
    refresh_port = base;
    superio_armed = true;
    sio::select(sio::kDeviceWatchdog);
    sio::write(sio::kRegWatchdogControl, kSuperIoArmed);
    write_superio_time(*registers);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL vam_EnableWatchDog(int type, DWORD time) {
    if (type == VAM_WATCHDOG_BACKPLANE) return enable_backplane(time);
    if (type != VAM_WATCHDOG_SUPERIO) return FALSE;
    if (!enable_superio(time)) return FALSE;
    // Out of configuration mode before the first refresh.
    refresh_superio();
    return TRUE;
}

void vam_DisableWatchDog(int type) {
    if (type == VAM_WATCHDOG_BACKPLANE) {
        vam::out(vam::kPortWatchdog, 0);
        backplane_armed = false;
        return;
    }
    if (type != VAM_WATCHDOG_SUPERIO) return;
    {
        const sio::Session session;
        sio::select(sio::kDeviceWatchdog);
        sio::write(sio::kRegWatchdogConfig, 0);
        sio::write(sio::kRegWatchdogControl, 0);
        sio::write(sio::kRegWatchdogTime, 0);
    }
    superio_armed = false;
}

void vam_RefreshWatchDog(int type) {
    if (type == VAM_WATCHDOG_BACKPLANE) vam::in(vam::kPortWatchdog);
    if (type == VAM_WATCHDOG_SUPERIO) refresh_superio();
}

BOOL vam_SetWatchDogTime(int type, DWORD time) {
    if (type == VAM_WATCHDOG_BACKPLANE) {
        const bool armed = backplane_armed;
        if (!backplane_time_valid(time, armed)) return vam::fail(VAM_ERR_INVALID_VALUE);
        vam::out(vam::kPortWatchdog, static_cast<BYTE>(armed ? time + kBackplaneEnable : time));
        return TRUE;
    }
    if (type != VAM_WATCHDOG_SUPERIO) return FALSE;
    const auto registers = superio_time_registers(time);
    if (!registers) return vam::fail(VAM_ERR_INVALID_VALUE);
    superio_time = time;
    {
        const sio::Session session;
        sio::select(sio::kDeviceWatchdog);
        write_superio_time(*registers);
    }
    refresh_superio();
    return TRUE;
}

DWORD vam_GetWatchDogTime(int type) {
    if (type == VAM_WATCHDOG_BACKPLANE) return vam::in(vam::kPortWatchdog) & 0x3F;
    if (type == VAM_WATCHDOG_SUPERIO) return superio_time;
    return 1;
}

BOOL vam_GetWatchDogState(int type) {
    if (type == VAM_WATCHDOG_BACKPLANE) return backplane_armed ? TRUE : FALSE;
    if (type == VAM_WATCHDOG_SUPERIO) return superio_armed ? TRUE : FALSE;
    return TRUE;
}

}  // extern "C"
