// The rotary switch, on the port that the Super I/O chip's logical device 7
// names: bits 1 to 4 of the port, inverted and in reverse order.
#include "sdk/ports.h"
#include "sdk/superio.h"
#include "vam_sdk.h"

namespace {

constexpr std::uint8_t kRegRotaryPort = 0x62;  // high byte, low byte at 0x63

std::uint16_t rotary_port() {
    namespace sio = vam::superio;
    sio::Session session;
    sio::select(sio::kDeviceWatchdog);
    return sio::read_word(kRegRotaryPort);
}

}  // namespace

extern "C" DWORD vam_GetRotaryID(void) {
    const BYTE v = vam::in(rotary_port());
    DWORD id = 0;
    for (unsigned k = 0; k < 4; ++k)
        if (((v >> (4 - k)) & 1u) == 0) id |= 1u << k;
    return id;
}
