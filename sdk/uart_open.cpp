// Opening serial ports from a connection string, closing them, and their
// per-port settings.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/last_error.h"
#include "sdk/uart_table.h"
#include "vam_sdk.h"

namespace {

constexpr char kDefaultConnection[] = "COM1,115200,N,8,1";
constexpr std::size_t kMaxConnection = 63;
constexpr std::size_t kMaxField = 19;
constexpr std::size_t kMaxPortName = 15;

enum Field { kPort, kBaud, kParity, kDataBits, kStopBits, kFields };
using Fields = std::array<std::string, kFields>;

struct ParityCode {
    char letter;
    BYTE parity;
};
constexpr ParityCode kParities[] = {
    {'E', EVENPARITY}, {'M', MARKPARITY}, {'N', NOPARITY}, {'O', ODDPARITY}, {'S', SPACEPARITY},
};
struct StopCode {
    std::string_view text;
    BYTE stop_bits;
};
constexpr StopCode kStopCodes[] = {{"1", ONESTOPBIT}, {"2", TWOSTOPBITS}, {"1.5", ONE5STOPBITS}};

// The five fields of a connection string: defaults, replaced in order by the
// non-empty pieces between commas; later pieces are ignored. False for a
// string or a field longer than its limit.
bool split(const char* connection, Fields& fields) {
    const std::string_view text = connection ? connection : kDefaultConnection;
    if (text.size() > kMaxConnection) return false;
    fields = {"COM1", "115200", "N", "8", "1"};
    std::size_t next = 0;
    std::size_t start = 0;
    while (start <= text.size() && next < kFields) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (piece.size() > kMaxField) return false;
        fields[next++] = std::string(piece);
    }
    return fields[kPort].size() <= kMaxPortName;
}

// The decimal number at the start of the text; no digits give 0.
DWORD leading_number(const std::string& text) {
    DWORD value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<DWORD>(c - '0');
    }
    return value;
}

bool set_line(HANDLE port, const Fields& f) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(port, &dcb)) return false;
    dcb.BaudRate = leading_number(f[kBaud]);
    dcb.ByteSize = static_cast<BYTE>(leading_number(f[kDataBits]));
    for (const ParityCode& p : kParities)
        if (f[kParity][0] == p.letter) dcb.Parity = p.parity;
    for (const StopCode& s : kStopCodes)
        if (f[kStopBits] == s.text) dcb.StopBits = s.stop_bits;
    dcb.fParity = 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    return SetCommState(port, &dcb) != FALSE;
}

bool set_timeouts(HANDLE port) {
    COMMTIMEOUTS t{};
    if (!GetCommTimeouts(port, &t)) return false;
    t.ReadTotalTimeoutConstant = vam::uart::kDefaultReadTimeout;
    t.WriteTotalTimeoutConstant = vam::uart::kDefaultReadTimeout;
    return SetCommTimeouts(port, &t) != FALSE;
}

// Whatever fails after the port is open closes it again: no half-set-up
// port stays behind, and the caller gets the invalid handle.
HANDLE open_fields(const Fields& f) {
    const std::string device = "\\\\.\\" + f[kPort];
    HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        vam::fail(VAM_ERR_UART_OPEN);
        return INVALID_HANDLE_VALUE;
    }
    if (!set_line(port, f) || !set_timeouts(port) || !vam::uart::add(port)) {
        CloseHandle(port);
        vam::fail(VAM_ERR_UART_OPEN);
        return INVALID_HANDLE_VALUE;
    }
    vam::uart::set_read_timeout(vam::uart::kDefaultReadTimeout);
    return port;
}

HANDLE refuse() {
    vam::fail(VAM_ERR_UART_OPEN);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

extern "C" {

// The defaults filled in and the string rebuilt from its five fields gives
// back the same five fields, which are opened as uart_OpenEx opens them.
HANDLE uart_Open(const char* connection) { return uart_OpenEx(connection); }

HANDLE uart_OpenEx(const char* connection) {
    Fields f;
    if (!split(connection, f)) return refuse();
    return open_fields(f);
}

BOOL uart_Close(HANDLE port) {
    const bool registered = vam::uart::remove(port);
    CloseHandle(port);
    return registered ? TRUE : FALSE;
}

BOOL uart_SetTerminator(HANDLE port, const char* terminator) {
    return vam::uart::set_terminator(port, terminator) ? TRUE : FALSE;
}

BOOL uart_EnableCheckSum(HANDLE port, int enable) { return vam::uart::set_checksum(port, enable) ? TRUE : FALSE; }

BOOL uart_SetTimeOut(HANDLE port, DWORD milliseconds, int type) {
    COMMTIMEOUTS t{};
    if (!GetCommTimeouts(port, &t)) return FALSE;
    switch (type) {
    case 0:
        vam::uart::set_read_timeout(milliseconds);
        t.ReadTotalTimeoutConstant = milliseconds;
        t.WriteTotalTimeoutConstant = milliseconds;
        break;
    case 1: vam::uart::set_read_timeout(milliseconds); break;
    case 2: t.ReadTotalTimeoutConstant = milliseconds; break;
    case 3: t.WriteTotalTimeoutConstant = milliseconds; break;
    default: break;
    }
    return SetCommTimeouts(port, &t);
}

}  // extern "C"
