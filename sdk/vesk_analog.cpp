// The analog and counter exports, on serial modules only: a parallel module
// refuses them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "sdk/last_error.h"
#include "sdk/uart.h"
#include "sdk/vesk_reply.h"
#include "sdk/vesk_route.h"
#include "vam_sdk.h"

namespace {

using vam::Route;
using vam::Target;
using vam::fail;
using vam::fits;
using vam::kEither;
using vam::kMustAck;
using vam::kMustData;
using vam::kRemoteAck;
using vam::kRemoteData;



// A serial module's target, or false with the reason stored.
bool serial_target(int slot, Target& t) { return vam::route_of(slot, false, t); }

bool starts(const char* text, std::string_view prefix) { return std::string_view(text).starts_with(prefix); }

// The reply without its terminator character.
std::string_view body_of(HANDLE port, const char* reply) {
    std::string_view text(reply);
    // A reply cut at the buffer's end may lack the terminator, so the last character goes only if
    // it matches. back() on an empty view is undefined, hence the order of the tests.
    if (!text.empty() && text.back() == vam::reply_end(port)) text.remove_suffix(1);
    return text;
}

// "!" replies: longer than 8 characters is no value.
bool ack_value(const char* reply, double& value) {
    // The length takes in "!" and the terminator character: "!+1.234" with its terminator makes
    // exactly 8 and passes.
    return std::strlen(reply) <= 8 && vam::decimal(reply + 1, value);
}

// The analog-input command of a remote module: its channel field by channel count.
std::string remote_ai_command(unsigned address, int channel, int count, bool lower) {
    // Address 1A and channel 3 give "#1A" for a count of 1, "#1A3" for 8 and "#1A03" for 16;
    // `lower` turns the first into "#1a".
    if (count <= 1 || count > 20) return vam::format(lower ? "#%02x" : "#%02X", address);
    if (count <= 10) return vam::format(lower ? "#%02x%01x" : "#%02X%01X", address, channel);
    return vam::format(lower ? "#%02x%02x" : "#%02X%02X", address, channel);
}

bool ai_exchange(HANDLE port, int slot, int channel, int count, bool lower, char* reply) {
    Target t;
    if (!serial_target(slot, t)) return false;
    const bool local = t.route != Route::Remote;
    // The limit follows the width of the channel field: one decimal digit for a module in a slot,
    // one or two hexadecimal digits for a remote one.
    if (!fits(channel, local ? 10 : count <= 10 ? 16 : 256)) return fail(VAM_ERR_CHANNEL_RANGE);
    // For a module in a slot the text carries address 00 whatever the slot is; exchange gets the
    // target itself through `t`.
    const std::string command =
        local ? vam::format("#00%01d", channel) : remote_ai_command(t.address, channel, count, lower);
    return vam::exchange(port, t, command, reply, kEither);
}

// `pattern` must take the address first and the channel second. The channel is one hexadecimal
// digit in the patterns used here, hence the limit of 16.
BOOL counter_command(HANDLE port, int slot, const char* pattern, int channel, vam::ReplyRule rule, char* reply) {
    Target t;
    if (!serial_target(slot, t)) return FALSE;
    if (!fits(channel, 16)) return fail(VAM_ERR_CHANNEL_RANGE);
    return vam::exchange(port, t, vam::format(pattern, t.address, channel), reply, rule);
}

}  // namespace

extern "C" {

BOOL vam_WriteAO(HANDLE port, int slot, int channel, int count, float value) {
    Target t;
    if (!serial_target(slot, t)) return FALSE;
    // Ten channels, because the commands below write the channel as a single decimal digit.
    if (!fits(channel, 10)) return fail(VAM_ERR_CHANNEL_RANGE);
    const double v = value;
    const bool remote = t.route == Route::Remote;
    std::string command;
    if (remote && count == 1) {
        // Address 1 and value 2.5 give "#0102.500"; the channel has been checked but is not part
        // of this form.
        command = vam::format("#%02X%06.3f", t.address, v);
    } else if (count < 3) {
        command = vam::format("#%02X%01d%06.3f", t.address, channel, v);
    } else {
        // The sign of 0: a remote module takes "+", a module in a slot "-".
        const bool plus = remote ? v >= 0 : v > 0;
        // The sign is written on its own and fabs takes it out of the number, so the number keeps
        // two integer digits: -2.5 on channel 2 of address 1 gives "#012-02.500", where "%06.3f"
        // alone would print "-2.500".
        command = vam::format(plus ? "#%02X%01d+%06.3f" : "#%02X%01d-%06.3f", t.address, channel, std::fabs(v));
    }
    char reply[VAM_UART_REPLY_SIZE];
    return vam::exchange(port, t, command, reply, kRemoteData);
}

BOOL vam_ReadAO(HANDLE port, int slot, int channel, int count, float* value) {
    Target t;
    if (!serial_target(slot, t)) return FALSE;
    if (!fits(channel, 16)) return fail(VAM_ERR_CHANNEL_RANGE);
    // A remote module with one output is asked without a channel digit; the other cases name the
    // channel in hexadecimal.
    const bool single = t.route == Route::Remote && count == 1;
    const std::string command = single ? vam::format("$%02X6", t.address) : vam::format("$%02X6%01X", t.address, channel);
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, command, reply, kMustAck)) return FALSE;
    double v = 0;
    // The number starts after the lead character and two address digits, as in "!01+05.000". The
    // length test comes first so that `reply + 3` cannot point past the terminating zero.
    if (std::strlen(reply) < 4 || !vam::decimal(reply + 3, v)) return fail(VAM_ERR_UART_RESPONSE);
    if (value) *value = static_cast<float>(v);
    return TRUE;
}

// The value is stored before the range patterns are looked at.
BOOL vam_ReadAI(HANDLE port, int slot, int channel, int count, float* value) {
    char reply[VAM_UART_REPLY_SIZE];
    if (!ai_exchange(port, slot, channel, count, false, reply)) return FALSE;
    double v = 0;
    // A "!" reply goes through the length limit of ack_value and skips the range patterns, which
    // all begin with ">".
    if (reply[0] == '!') {
        if (!ack_value(reply, v)) return fail(VAM_ERR_UART_RESPONSE);
        if (value) *value = static_cast<float>(v);
        return TRUE;
    }
    if (!vam::decimal(reply + 1, v)) return fail(VAM_ERR_UART_RESPONSE);
    if (value) *value = static_cast<float>(v);
    // The length includes the terminator character: ">-0000" with its terminator is 7 long and
    // counts as under range, while a reply of 8 characters with the same start is taken as a
    // value.
    if (starts(reply, ">-0000") && std::strlen(reply) != 8) return fail(VAM_ERR_UART_UNDER_RANGE);
    if (starts(reply, ">+9999") || starts(reply, ">+999.99")) return fail(VAM_ERR_UART_OVER_RANGE);
    return TRUE;
}

BOOL vam_ReadAIHex(HANDLE port, int slot, int channel, int count, DWORD* value) {
    char reply[VAM_UART_REPLY_SIZE];
    if (!ai_exchange(port, slot, channel, count, true, reply)) return FALSE;
    if (reply[0] == '!') {
        unsigned v = 0;
        // "%4X" reads at most four hexadecimal digits, so anything after them is left unread; only
        // the length test limits the rest.
        if (std::strlen(reply) > 8 || std::sscanf(reply + 1, "%4X", &v) != 1) return fail(VAM_ERR_UART_RESPONSE);
        if (value) *value = v;
        return TRUE;
    }
    unsigned v = 0;
    if (std::sscanf(reply + 1, "%4X", &v) != 1) return fail(VAM_ERR_UART_RESPONSE);
    // "%4X" also accepts a sign, and a negative number would set the upper half: "-001" converts
    // to 0xFFFFFFFF and is stored as 0xFFFF. As in vam_ReadAI, the store precedes the range
    // checks, so a range error still leaves a value.
    if (value) *value = v & 0xFFFFu;
    // 8000 and 7FFF are the two ends of the signed 16-bit range; the signed patterns are the
    // decimal counterparts.
    if (starts(reply, ">-0000") || starts(reply, ">8000")) return fail(VAM_ERR_UART_UNDER_RANGE);
    if (starts(reply, ">+9999") || starts(reply, ">7FFF")) return fail(VAM_ERR_UART_OVER_RANGE);
    return TRUE;
}

// Tokens begin at a sign, or at a space in every seventh column; a token out
// of range stores its code and the parse goes on, so the caller tells an
// out-of-range channel by the error code after a successful call.
BOOL vam_ReadAIAll(HANDLE port, int slot, float* values) {
    Target t;
    if (!serial_target(slot, t)) return FALSE;
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, vam::format("#%02X", t.address), reply, kRemoteData)) return FALSE;
    const std::string_view text = body_of(port, reply);
    const std::size_t length = text.size();
    std::size_t start = 1;
    DWORD written = 0;
    // `values` needs room for VAM_AI_VALUES_MAX entries, as the number of values comes from the
    // reply and not from the caller. The loop runs to `p == length` so that the end of the text
    // closes the last token.
    for (std::size_t p = 1; p <= length && written < VAM_AI_VALUES_MAX; ++p) {
        const bool ends = p == length || text[p] == '+' || text[p] == '-' || (text[p] == ' ' && (p - 1) % 7 == 0);
        // Position 1 is where the first token starts, so a sign there closes nothing. In
        // ">+05.123+04.153" the sign at position 8 closes "+05.123", and the end at 15 closes
        // "+04.153".
        if (!ends || (p == 1 && length > 1)) continue;
        std::string token(text.substr(start, p - start));
        // The next token starts at the sign itself, which keeps the sign with its number.
        start = p;
        if (token.empty()) continue;
        if (token == "-0000") {
            // The caller gets -9999 for this channel, since -0000 would convert to a plain zero.
            token = "-9999";
            vam_SetLastError(VAM_ERR_UART_UNDER_RANGE);
        } else if (token.starts_with("+9999") || token.starts_with("+999.99")) {
            vam_SetLastError(VAM_ERR_UART_OVER_RANGE);
        } else if (token.starts_with("-999.99") || token.starts_with("-9999.9")) {
            vam_SetLastError(VAM_ERR_UART_UNDER_RANGE);
        }
        double v = 0;
        // Values of earlier tokens are already in the caller's array when a later token fails.
        if (!vam::decimal(token.c_str(), v)) return fail(VAM_ERR_UART_RESPONSE);
        if (values) values[written] = static_cast<float>(v);
        ++written;
    }
    return TRUE;
}

BOOL vam_ReadAIAllHex(HANDLE port, int slot, DWORD* values) {
    Target t;
    if (!serial_target(slot, t)) return FALSE;
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, vam::format("#%02X", t.address), reply, kRemoteData)) return FALSE;
    // body_of removes at most one character, so two are needed for substr(1) to stay within the
    // text; it throws when its start lies beyond the end.
    if (std::strlen(reply) < 2) return fail(VAM_ERR_UART_RESPONSE);
    const std::string_view text = body_of(port, reply).substr(1);
    DWORD written = 0;
    for (std::size_t at = 0; at < text.size() && written < VAM_AI_VALUES_MAX;) {
        std::uint32_t v = 0;
        if (text[at] == '+' || text[at] == '-') {
            // A signed group marks a channel out of range and takes five characters instead of
            // four: ">1234+9999" yields 0x1234 and 0x7FFF. The last error is not set here, so the
            // caller tells such a channel by the value.
            v = text[at] == '+' ? 0x7FFF : 0x8000;
            at += 5;
        } else {
            const std::string group(text.substr(at, 4));
            // Fewer than four characters left over means a broken group; the values before it have
            // been stored.
            if (group.size() < 4 || !vam::hex_field(group.c_str(), 4, v)) return fail(VAM_ERR_UART_RESPONSE);
            at += 4;
        }
        if (values) values[written] = v;
        ++written;
    }
    return TRUE;
}

// Ten decimal digits, or up to eight hexadecimal ones.
BOOL vam_ReadCNT(HANDLE port, int slot, int channel, DWORD* value) {
    char reply[VAM_UART_REPLY_SIZE];
    if (!counter_command(port, slot, "#%02X%01X", channel, kMustData, reply)) return FALSE;
    std::uint32_t v = 0;
    // Lead character, ten digits and terminator make 12. Ten digits can exceed 32 bits, so they
    // are read into a long long.
    if (std::strlen(reply) == 12) {
        long long n = 0;
        if (std::sscanf(reply + 1, "%10lld", &n) != 1) return fail(VAM_ERR_UART_RESPONSE);
        // Keeps the low 32 bits: 4294967295 is stored as it is, 4294967296 becomes 0.
        v = static_cast<std::uint32_t>(n);
    } else if (!vam::hex_number(reply + 1, 8, v)) {
        return fail(VAM_ERR_UART_RESPONSE);
    }
    if (value) *value = v;
    return TRUE;
}

BOOL vam_ClearCNT(HANDLE port, int slot, int channel) {
    char reply[VAM_UART_REPLY_SIZE];
    // The reply is used only for the check made by exchange; nothing is read out of it.
    return counter_command(port, slot, "$%02X6%01X", channel, kRemoteAck, reply);
}

// By the reply's length: one decimal digit, a decimal number, or up to four
// hexadecimal digits, each from the fourth character. A reply of another
// length, or one without the number, carries no value and fails.
BOOL vam_ReadCNTOverflow(HANDLE port, int slot, int channel, DWORD* value) {
    char reply[VAM_UART_REPLY_SIZE];
    if (!counter_command(port, slot, "$%02X7%01X", channel, kMustAck, reply)) return FALSE;
    const std::size_t length = std::strlen(reply);
    std::uint32_t v = 0;
    long n = 0;
    bool ok = false;
    if (length == 4) {
        // A hexadecimal field also takes A to F, so the second test holds it to a decimal digit.
        ok = vam::hex_field(reply + 3, 1, v) && v <= 9;
    } else if (length == 9) {
        ok = vam::decimal_integer(reply + 3, n);
        v = static_cast<std::uint32_t>(n);
    } else if (length == 7) {
        ok = vam::hex_number(reply + 3, 4, v);
    }
    // `value` is written only after this test, so a failed call leaves the caller's variable as it
    // was.
    if (!ok) return fail(VAM_ERR_UART_RESPONSE);
    if (value) *value = v;
    return TRUE;
}

}  // extern "C"
