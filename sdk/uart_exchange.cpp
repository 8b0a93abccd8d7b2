// Sending commands and reading replies on a registered port.
#include <cstdio>
#include <cstring>
#include <string>

#include "sdk/last_error.h"
#include "sdk/uart.h"
#include "sdk/uart_table.h"
#include "vam_sdk.h"

namespace {

// The command, its checksum and its terminator together.
constexpr std::size_t kMaxCommand = 2047;
// A reply's characters without the terminating zero.
constexpr std::size_t kMaxReply = VAM_UART_REPLY_SIZE - 1;

std::string checksum_of(const char* text, std::size_t length) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(text[i]);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    return digits;
}

// A reply of `length` characters whose last is the terminator character:
// the two characters before it are the checksum of everything before them.
bool checksum_holds(const char* reply, std::size_t length) {
    if (length < 3) return false;
    const std::size_t text = length - 3;
    return checksum_of(reply, text) == std::string(reply + text, 2);
}

BOOL fail_read(char* reply, DWORD code) {
    reply[0] = '\0';
    return vam::fail(code);
}

}  // namespace

namespace vam {

char reply_end(HANDLE port) {
    const auto record = uart::find(port);
    return record ? record->terminator.c_str()[0] : '\r';
}

BOOL serial_module_answers(HANDLE port, int address) {
    // Two digits name every address a line has.
    if (address < 0 || address > 0xFF) return FALSE;
    char command[8];
    std::snprintf(command, sizeof command, "$%02XM", static_cast<unsigned>(address));
    char reply[VAM_UART_REPLY_SIZE];
    return uart_SendCmd(port, command, reply);
}

}  // namespace vam

extern "C" {

// A write that ends short (its time-out passed with the transmitter full)
// fails like a refused one: the far side got no whole command.
BOOL uart_Write(HANDLE port, const char* text) {
    if (text == nullptr) return FALSE;
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    DWORD written = 0;
    return WriteFile(port, text, length, &written, nullptr) && written == length ? TRUE : FALSE;
}

BOOL uart_Send(HANDLE port, const char* command) {
    const auto record = vam::uart::find(port);
    if (!record || command == nullptr) return FALSE;
    std::string text(command);
    if (record->checksum) text += checksum_of(text.data(), text.size());
    text += record->terminator;
    if (text.size() > kMaxCommand) return FALSE;
    PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
    return uart_Write(port, text.c_str());
}

BOOL uart_Read(HANDLE port, char* reply) {
    vam_SetLastError(0);
    const auto record = vam::uart::find(port);
    if (!record || reply == nullptr) return FALSE;
    const char end = record->terminator.c_str()[0];
    DWORD deadline = GetTickCount() + vam::uart::read_timeout();
    std::size_t length = 0;
    for (;;) {
        const DWORD tried_at = GetTickCount();
        char byte = 0;
        DWORD got = 0;
        if (!ReadFile(port, &byte, 1, &got, nullptr)) return fail_read(reply, VAM_ERR_UART_TIMEOUT);
        if (got == 1) {
            reply[length++] = byte;
            reply[length] = '\0';
            // A reply cut at the buffer's end has no checksum to check.
            if (length == kMaxReply) return record->checksum ? fail_read(reply, VAM_ERR_UART_CHECKSUM) : TRUE;
            if (byte == end) {
                if (!record->checksum || checksum_holds(reply, length)) return TRUE;
                return fail_read(reply, VAM_ERR_UART_CHECKSUM);
            }
            deadline = GetTickCount() + vam::uart::read_timeout();
            continue;
        }
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(now - deadline) >= 0) return fail_read(reply, VAM_ERR_UART_TIMEOUT);
        // A port set to return at once would spin here without time passing.
        if (now == tried_at) Sleep(1);
    }
}

// With the checksum on, the reply is handed over without its two checksum
// characters and still ends with its terminator character.
BOOL uart_Recv(HANDLE port, char* reply) {
    const auto record = vam::uart::find(port);
    if (!record || reply == nullptr) return FALSE;
    if (!uart_Read(port, reply)) return FALSE;
    if (!record->checksum) return TRUE;
    const std::size_t length = std::strlen(reply);
    if (length < 3) return FALSE;
    reply[length - 3] = reply[length - 1];
    reply[length - 2] = '\0';
    return TRUE;
}

BOOL uart_SendCmd(HANDLE port, const char* command, char* reply) {
    PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    uart_Send(port, command);
    return uart_Recv(port, reply);
}

}  // extern "C"
