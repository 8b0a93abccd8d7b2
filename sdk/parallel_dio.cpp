// Parallel digital I/O modules: the slot's ports, the process's output shadow.
#include "sdk/parallel_dio.h"

#include <array>
#include <atomic>

#include "sdk/ports.h"

namespace vam::parallel {
namespace {

// The output value this process last wrote to each slot, and whether it has
// written the slot since the library was loaded. The module's outputs are
// never read back.
struct Shadow {
    std::atomic<DWORD> value{0};
    std::atomic<bool> written{false};
};
std::array<Shadow, kSlots> shadows;

// Output bytes written for a channel count: byte k goes to offset k. A
// 7-output module is written as a byte-wide one, like 4, 5, 6 and 8.
struct WriteRow {
    int count;
    unsigned bytes;
};
constexpr WriteRow kWrites[] = {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {16, 2}, {32, 4}};

unsigned bytes_for(int count) {
    for (const WriteRow& r : kWrites)
        if (r.count == count) return r.bytes;
    return 0;
}

void write_bytes(std::uint8_t slot, unsigned bytes, DWORD value) {
    for (unsigned k = 0; k < bytes; ++k) out(slot_port(slot, static_cast<int>(k)), static_cast<std::uint8_t>(value >> (8 * k)));
}

std::uint8_t input_byte(std::uint8_t slot, int offset) { return in(slot_port(slot, offset)); }

}  // namespace

BOOL write_outputs(std::uint8_t slot, int count, DWORD value) {
    const unsigned bytes = bytes_for(count);
    if (bytes == 0) return FALSE;
    write_bytes(slot, bytes, value);
    shadows[slot].value = value;
    shadows[slot].written = true;
    return TRUE;
}

BOOL write_output_bit(std::uint8_t slot, int count, int channel, int bit) {
    Shadow& s = shadows[slot];
    DWORD value = s.written.exchange(true) ? s.value.load() : 0;
    const DWORD mask = DWORD{1} << channel;
    value = bit ? value | mask : value & ~mask;
    const unsigned bytes = bytes_for(count);
    if (bytes == 0) return FALSE;
    write_bytes(slot, bytes, value);
    s.value = value;
    return TRUE;
}

DWORD outputs(std::uint8_t slot) { return shadows[slot].value; }

// Inputs are active low; wider reads take the high bytes first.
DWORD inputs(std::uint8_t slot, int count) {
    if (count < 0) return 0;
    if (count <= 4) return ~input_byte(slot, 1) & 0x0Fu;
    if (count <= 8) return ~input_byte(slot, 1) & 0xFFu;
    if (count <= 16) {
        const DWORD high = input_byte(slot, 2);
        return ~((high << 8) | input_byte(slot, 1)) & 0xFFFFu;
    }
    DWORD value = 0;
    for (int offset = 4; offset >= 1; --offset) value |= DWORD{input_byte(slot, offset)} << (8 * (offset - 1));
    return ~value;
}

}  // namespace vam::parallel
