/*
 * Reaches the chip's registers through an index port and a data port: the register number goes out
 * first, then the byte moves through the other port. select() decides which device's registers the
 * later reads and writes touch, so a sequence runs enter(), select(), accesses, leave().
 */
#include "sdk/superio.h"

#include "sdk/ports.h"

namespace vam::superio {
namespace {

constexpr std::uint8_t kEnterKey[] = {0x87, 0x01, 0x55, 0x55};
constexpr std::uint8_t kRegConfigControl = 0x02;
constexpr std::uint8_t kLeaveConfig = 0x02;
constexpr std::uint8_t kRegDevice = 0x07;

}  // namespace

void enter() {
    for (const auto byte : kEnterKey) out(kPortSuperIoIndex, byte);
}

void leave() { write(kRegConfigControl, kLeaveConfig); }

void select(std::uint8_t device) { write(kRegDevice, device); }

std::uint8_t read(std::uint8_t index) {
    out(kPortSuperIoIndex, index);
    return vam::in(kPortSuperIoData);
}

void write(std::uint8_t index, std::uint8_t value) {
    out(kPortSuperIoIndex, index);
    out(kPortSuperIoData, value);
}

std::uint16_t read_word(std::uint8_t index) {
    // The register at `index` supplies the upper half: 0x87 there and 0x12 at the next index
    // combine to 0x8712.
    const std::uint8_t high = read(index);
    const std::uint8_t low = read(static_cast<std::uint8_t>(index + 1));
    return static_cast<std::uint16_t>(high << 8 | low);
}

}  // namespace vam::superio
