// The digital I/O exports: outputs, inputs, latches and input counters, on
// serial modules (remote or in a slot) and, for the five plain ones, on
// parallel modules.
#include <cstring>

#include "sdk/last_error.h"
#include "sdk/parallel_dio.h"
#include "sdk/vesk_reply.h"
#include "sdk/vesk_route.h"
#include "vam_sdk.h"

namespace {

using vam::Route;
using vam::Target;
using vam::channel_bytes;
using vam::channel_mask;
using vam::fail;
using vam::fits;
using vam::kEither;
using vam::kMustAck;
using vam::kRemoteAck;
using vam::kRemoteData;

constexpr int kMaxChannels = 32;

// A count of 1 to 32 channels (0 allowed where the other part carries the read).
bool count_ok(int n, int lowest = 1) { return n >= lowest && n <= kMaxChannels; }

// The output part, then the input part of a digital reply, each as many
// hexadecimal digits as its byte count and masked by its channel count.
bool digital_values(const char* reply, bool di_form, int i, int o, DWORD* input, DWORD* output) {
    // The data normally follows the lead character. A reply to the "DI" form may instead carry two
    // address digits and a "0" first, and then the data starts at the fifth character.
    const char* data = reply + 1;
    if (di_form && std::strlen(reply) >= 4 && reply[3] == '0') data = reply + 4;
    const std::size_t out_digits = 2 * channel_bytes(o);
    std::uint32_t out_value = 0;
    std::uint32_t in_value = 0;
    // The length is tested before either field is read, because the input field starts at an
    // offset that a short reply would not reach. With one byte each, ">0F03" gives outputs 0x0F
    // and inputs 0x03.
    if (std::strlen(data) < out_digits + 2 * channel_bytes(i) || !vam::hex_field(data, out_digits, out_value) ||
        !vam::hex_field(data + out_digits, 2 * channel_bytes(i), in_value))
        return fail(VAM_ERR_UART_RESPONSE);
    if (input) *input = in_value & channel_mask(i);
    if (output) *output = out_value & channel_mask(o);
    return true;
}

// Latched values, laid out by the counts of inputs and outputs.
bool latched_values(const char* reply, int i, int o, DWORD* input, DWORD* output) {
    // `length` counts from here, without the lead character but with the terminator character.
    const char* data = reply + 1;
    const std::size_t length = std::strlen(data);
    std::uint32_t in_value = 0;
    std::uint32_t out_value = 0;
    std::uint32_t v = 0;
    bool ok = true;
    if (o == 0 || i == 0) {
        const int n = i == 0 ? o : i;
        // With only inputs or only outputs the reply is one number, read from up to eight
        // hexadecimal digits.
        ok = vam::hex_number(data, 8, v);
        // Replies shorter than eight digits carry the value in their high digits.
        const bool whole = i == 0 ? length > 7 : length >= 8;
        // For 8 channels "0F0000" is shifted by 16 and gives 0x0F; for 16 channels "123400" is
        // shifted by 8 and gives 0x1234.
        const std::uint32_t value = whole ? v : n <= 8 ? v >> 16 : v >> 8;
        (i == 0 ? out_value : in_value) = value;
    } else if (i + o <= 8) {
        // One digit for each part, outputs before inputs: "0F03" gives outputs 0xF and inputs 0x3.
        ok = length >= 4 && vam::hex_field(data + 3, 1, in_value) && vam::hex_field(data + 1, 1, out_value);
    } else if (i + o <= 16) {
        // Two digits for each part, again outputs first: "0F03" gives outputs 0x0F and inputs
        // 0x03.
        ok = length >= 4 && vam::hex_field(data + 2, 2, in_value) && vam::hex_field(data, 2, out_value);
    } else {
        // The number starts one character later than in the other layouts. Its upper 16 bits are
        // the outputs and its lower 16 the inputs: 12345678 gives 0x1234 and 0x5678.
        ok = length > 1 && vam::hex_number(data + 1, 8, v);
        in_value = v & 0xFFFF;
        out_value = v >> 16;
    }
    if (!ok) return fail(VAM_ERR_UART_RESPONSE);
    // The values go out as parsed; unlike digital_values, nothing here masks them by the channel
    // counts.
    if (input) *input = in_value;
    if (output) *output = out_value;
    return true;
}


// vam_ReadDO passes no input pointer, vam_ReadDI no output pointer.
BOOL read_dio(HANDLE port, int slot, int i, int o, DWORD* input, DWORD* output) {
    Target t;
    if (!vam::route_of(slot, true, t)) return FALSE;
    // A parallel module is read directly, without the port and before the count checks, which
    // apply to the serial forms only.
    if (t.route == Route::Parallel) {
        if (output) *output = vam::parallel::outputs(t.slot);
        if (input) *input = vam::parallel::inputs(t.slot, i);
        return TRUE;
    }
    // Either count may be 0, but not both, since the reply would then have no part to read.
    if (!count_ok(i, 0) || !count_ok(o, 0) || i + o == 0) return fail(VAM_ERR_CHANNEL_RANGE);
    // A remote module with exactly one input gets "@01DI" instead of "@01" (address 1), and
    // digital_values must know this to find where the data begins.
    const bool di_form = t.route == Route::Remote && i == 1;
    const std::string command = di_form ? vam::format("@%02XDI", t.address) : vam::format("@%02X", t.address);
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, command, reply, kEither)) return FALSE;
    return digital_values(reply, di_form, i, o, input, output);
}

BOOL read_latch(HANDLE port, int slot, int i, int o, int type, DWORD* input, DWORD* output) {
    Target t;
    if (!vam::route_of(slot, false, t)) return FALSE;
    // The latch type is sent as one decimal digit, hence the limit of 10. Passing false to
    // route_of above keeps parallel modules out, as latches exist here for serial modules only.
    if (!count_ok(i, 0) || !count_ok(o, 0) || i + o == 0 || !fits(type, 10)) return fail(VAM_ERR_CHANNEL_RANGE);
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, vam::format("$%02XL%01d", t.address, type), reply, kMustAck)) return FALSE;
    return latched_values(reply, i, o, input, output);
}

// For commands that carry nothing but the address: `pattern` must hold exactly one field for it.
BOOL simple_command(HANDLE port, int slot, const char* pattern, vam::ReplyRule rule) {
    Target t;
    if (!vam::route_of(slot, false, t)) return FALSE;
    char reply[VAM_UART_REPLY_SIZE];
    return vam::exchange(port, t, vam::format(pattern, t.address), reply, rule);
}

}  // namespace

extern "C" {

BOOL vam_WriteDO(HANDLE port, int slot, int count, DWORD value) {
    Target t;
    if (!vam::route_of(slot, true, t)) return FALSE;
    // The count and value go on as the caller gave them; the check and the mask below belong to
    // the serial commands.
    if (t.route == Route::Parallel) return vam::parallel::write_outputs(t.slot, count, value);
    if (!count_ok(count)) return fail(VAM_ERR_CHANNEL_RANGE);
    // The widths below are minimum widths, so a stray high bit would lengthen the command. With a
    // count of 8, 0x1FF is cut to 0xFF and sent as "@01FF" to address 1.
    const DWORD v = value & channel_mask(count);
    std::string command;
    // The number of digits follows the count: 1, 2, 4 or 8 hexadecimal digits for up to 4, 8, 16
    // or 32 channels.
    if (count <= 4) command = vam::format("@%02X%01X", t.address, v);
    else if (count <= 8) command = vam::format("@%02X%02X", t.address, v);
    else if (count <= 16) command = vam::format("@%02X%04X", t.address, v);
    else command = vam::format("@%02X%08X", t.address, v);
    char reply[VAM_UART_REPLY_SIZE];
    return vam::exchange(port, t, command, reply, kRemoteData);
}

BOOL vam_WriteDOBit(HANDLE port, int slot, int count, int channel, int value) {
    // Channels beyond the four groups of eight have no command.
    if (channel < 0 || channel >= count || channel >= kMaxChannels) return fail(VAM_ERR_INPUT_CHANNEL_RANGE);
    // Like the channel test, this comes before routing, so parallel and serial modules refuse the
    // same arguments.
    if (value != 0 && value != 1) return fail(VAM_ERR_VALUE_RANGE);
    Target t;
    if (!vam::route_of(slot, true, t)) return FALSE;
    if (t.route == Route::Parallel) return vam::parallel::write_output_bit(t.slot, count, channel, value);
    // Groups of eight: A for channels 0 to 7, then B, C and D.
    const int group = channel / 8;
    const char letter = static_cast<char>('A' + group);
    const int digit = channel - 8 * group;
    char reply[VAM_UART_REPLY_SIZE];
    // Channel 10 falls in group 1 as digit 2, so setting it to 1 at address 1 sends "#01B201".
    const std::string command = vam::format("#%02X%c%01d%02d", t.address, letter, digit, value);
    return vam::exchange(port, t, command, reply, kRemoteData);
}

BOOL vam_ReadDO(HANDLE port, int slot, int count, DWORD* value) {
    return read_dio(port, slot, 0, count, nullptr, value);
}

BOOL vam_ReadDI(HANDLE port, int slot, int count, DWORD* value) {
    return read_dio(port, slot, count, 0, value, nullptr);
}

BOOL vam_ReadDIO(HANDLE port, int slot, int input_count, int output_count, DWORD* input, DWORD* output) {
    return read_dio(port, slot, input_count, output_count, input, output);
}

BOOL vam_ReadDILatch(HANDLE port, int slot, int input_count, int latch_type, DWORD* input) {
    return read_latch(port, slot, input_count, 0, latch_type, input, nullptr);
}

BOOL vam_ReadDIOLatch(HANDLE port, int slot, int input_count, int output_count, int latch_type, DWORD* input,
                      DWORD* output) {
    return read_latch(port, slot, input_count, output_count, latch_type, input, output);
}

// The command has no channel or type field, unlike the "C" command of vam_ClearDICNT, which adds
// the channel.
BOOL vam_ClearDILatch(HANDLE port, int slot) { return simple_command(port, slot, "$%02XC", kRemoteAck); }

// Sends the same command as vam_ClearDILatch; the two exports do not differ in effect.
BOOL vam_ClearDIOLatch(HANDLE port, int slot) { return simple_command(port, slot, "$%02XC", kRemoteAck); }

BOOL vam_ReadDICNT(HANDLE port, int slot, int channel, int count, LONG* value) {
    Target t;
    if (!vam::route_of(slot, false, t)) return FALSE;
    // One hexadecimal digit holds 16 channels and two hold 256. The choice depends on the count,
    // not the channel: channel 15 at address 1 is "#01F" with a count of 16 and "#010F" with 32.
    if (!fits(channel, count <= 16 ? 16 : 256)) return fail(VAM_ERR_CHANNEL_RANGE);
    const std::string command =
        count <= 16 ? vam::format("#%02X%01X", t.address, channel) : vam::format("#%02X%02X", t.address, channel);
    char reply[VAM_UART_REPLY_SIZE];
    if (!vam::exchange(port, t, command, reply, kMustAck)) return FALSE;
    long n = 0;
    // The number follows the lead character and two address digits; a reply shorter than 4 has
    // nothing at that place.
    if (std::strlen(reply) < 4 || !vam::decimal_integer(reply + 3, n)) return fail(VAM_ERR_UART_RESPONSE);
    if (value) *value = static_cast<LONG>(n);
    return TRUE;
}

BOOL vam_ClearDICNT(HANDLE port, int slot, int channel, int count) {
    Target t;
    if (!vam::route_of(slot, false, t)) return FALSE;
    // The count must be the one used with vam_ReadDICNT, because it sets the width of the channel
    // field here too: channel 5 at address 1 is "$01C5" or "$01C05".
    if (!fits(channel, count <= 16 ? 16 : 256)) return fail(VAM_ERR_CHANNEL_RANGE);
    const std::string command =
        count <= 16 ? vam::format("$%02XC%01X", t.address, channel) : vam::format("$%02XC%02X", t.address, channel);
    char reply[VAM_UART_REPLY_SIZE];
    return vam::exchange(port, t, command, reply, kRemoteAck);
}

}  // extern "C"
