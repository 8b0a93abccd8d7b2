#pragma once
// The SDK's port instructions, its slot arithmetic and the ports of the
// backplane registers it programs. Shared by BranoSDK and the Windows CE
// builds of the port contract, so every build computes slots and the slot
// count the same way.
#include <cstdint>

#include "platform/win32/port_access.h"

namespace vam {

// One port instruction each.
inline std::uint8_t in(std::uint16_t port) { return tavro::platform::user_port_in(port); }
inline void out(std::uint16_t port, std::uint8_t value) { tavro::platform::user_port_out(port, value); }
inline std::uint16_t in_word(std::uint16_t port) { return tavro::platform::user_port_in_word(port); }
inline void out_word(std::uint16_t port, std::uint16_t value) { tavro::platform::user_port_out_word(port, value); }

// Slot s owns the ports from (s + 4) x 0x800 upwards; the slot is taken
// modulo 256 by its type.
constexpr std::uint32_t slot_offset(std::uint8_t slot) { return (static_cast<std::uint32_t>(slot) + 4) * 0x800; }
constexpr std::uint32_t slot_address(std::uint8_t slot, int offset) {
    return slot_offset(slot) + static_cast<std::uint32_t>(offset);
}
// The port a slot address reaches: its low 16 bits.
constexpr std::uint16_t slot_port(std::uint8_t slot, int offset) {
    return static_cast<std::uint16_t>(slot_address(slot, offset));
}

// The number of I/O slots without the CPU slot from the slot code port's
// byte: code 7 means an 8-slot backplane, codes 1 to 6 that many slots, and
// code 0 gives 255 (0 - 1 as a byte), as every build has always reported.
constexpr std::uint8_t slot_count(std::uint8_t code_byte) {
    const unsigned code = code_byte & 7u;
    const unsigned slots = code == 7 ? 8 : code;
    return static_cast<std::uint8_t>(slots - 1);
}

// Slots with a presence bit and an entry in the SDK's per-slot tables.
inline constexpr unsigned kSlots = 8;

// Backplane registers.
inline constexpr std::uint16_t kPortHardwareId = 0x7000;
inline constexpr std::uint16_t kPortDipSwitch = 0x7001;
inline constexpr std::uint16_t kPortRouting = 0x7002;
inline constexpr std::uint16_t kPortEoi = 0x7003;
inline constexpr std::uint16_t kPortPresence = 0x7004;
inline constexpr std::uint16_t kPortRetrigger = 0x7006;
inline constexpr std::uint16_t kPortEnable0 = 0x7008;
inline constexpr std::uint16_t kPortClear0 = 0x7009;
inline constexpr std::uint16_t kPortBatteries = 0x700E;
inline constexpr std::uint16_t kPortSramPage = 0x700F;
inline constexpr std::uint16_t kPortSramWindow = 0x7800;
inline constexpr std::uint16_t kPortMasterEnable = 0x7022;
inline constexpr std::uint16_t kPortSlotCode = 0x7023;
inline constexpr std::uint16_t kPortEepromControl = 0xD800;
inline constexpr std::uint16_t kPortEepromMirror = 0xD8FF;
inline constexpr std::uint16_t kPortWatchdog = 0xD80A;
inline constexpr std::uint16_t kPortSuperIoIndex = 0x2E;
inline constexpr std::uint16_t kPortSuperIoData = 0x2F;

}  // namespace vam
