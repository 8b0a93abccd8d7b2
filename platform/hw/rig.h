#pragma once
// A rig: the controller a process boots on. Platform kind, the module in each
// backplane slot, the Vorbus input words, the machine behind each TavroF axis.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hw/axis_machine.h"

namespace tavro::hw {

enum class PlatformKind { BranoXpe, BranoCe6, Selvo };
// The kinds of module_kinds.def, in its order.
enum class ModuleKind {
#define TAVRO_MODULE_KIND(kind, rig_name, id, device) kind,
#include "platform/hw/module_kinds.def"
};

constexpr unsigned kSlotCount = 8;  // slot 0 holds the CPU
constexpr unsigned kVorbusGroups = 8;

// A serial I/O module: on a remote network at an address, or in a slot on
// the backplane's serial line (where it answers as address 00).
enum class VeskKind { Digital, AnalogIn, AnalogOut, Counter };

struct VeskModuleRig {
    VeskKind kind = VeskKind::Digital;
    unsigned address = 0;
    unsigned inputs = 8;    // digital inputs
    unsigned outputs = 8;   // digital outputs
    unsigned channels = 8;  // analog and counter channels
    bool checksum = false;
    bool hex = false;  // analog input and counter data in hexadecimal
    std::int64_t response_us = 1000;
    std::uint32_t input_value = 0;  // digital inputs at power-on
    std::vector<double> values;     // analog inputs at power-on, channel by channel
};

// Line settings as the comm-state gives them: parity 0 none, 1 odd, 2 even,
// 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two.
struct LineRig {
    std::uint32_t baud = 115200;
    std::uint8_t data_bits = 8;
    std::uint8_t parity = 0;
    std::uint8_t stop_bits = 0;
    bool operator==(const LineRig&) const = default;
};

struct SerialNetworkRig {
    unsigned port = 0;  // COMn
    LineRig line;
    std::vector<VeskModuleRig> modules;
};

struct SerialRig {
    unsigned ports = 2;           // COM1 to COMn
    unsigned backplane_port = 1;  // the COMn wired to the backplane's serial line, 0 for none
    LineRig backplane_line;
    std::vector<SerialNetworkRig> networks;
};

struct SlotRig {
    ModuleKind module = ModuleKind::Empty;
    // Ports between two card offsets as the Windows CE driver key gives them.
    unsigned stride = 1;
    // Whether the installation wrote this slot's registry entries (the CE
    // driver key, or the kernel driver's slot sub-key on Brano XP embedded).
    bool registered = false;
    std::array<std::uint16_t, kVorbusGroups> vorbus_inputs{};  // input groups 8 to 15
    std::array<AxisMachine, 2> axes{};                          // X, Y
    VeskModuleRig serial;                 // module "serial"
    std::uint8_t dio_id = 0x20;           // module "dio": its id byte
    std::uint32_t dio_inputs = 0;         // module "dio": inputs on at power-on
    // The module pulses its interrupt line every this many milliseconds of
    // the controller's clock from boot on (0: never).
    std::uint32_t interrupt_every_ms = 0;
};

// The controller board around the slots: what the backplane registers, the
// Super I/O chip and the hardware description report.
enum class OneWireLine : std::uint8_t { Rom, Absent, Shorted };
struct BoardRig {
    // The registry's processor name; the SDK runs its ports only on this one.
    std::string processor_name = "Geode(TM) Integrated Processor by AMD PCS";
    std::uint8_t hardware_id = 1;     // backplane id byte (0x7000)
    std::uint8_t dip_switch = 0;      // switch value; port 0x7001 reads it inverted
    std::uint8_t slot_code = 7;       // bits 0 to 2 of port 0x7023: 7 for an 8-slot backplane
    std::uint16_t superio_chip_id = 0x8712;
    bool superio_activate_stuck = false;  // logical device 9's activate bit reads 0
    bool superio_base_zero = false;       // logical device 9's base address reads 0
    std::uint8_t rotary_switch = 0;       // 0 to 15
    // The 1-Wire ROM's bytes as read (family, serial, CRC); empty: a valid default.
    std::optional<std::array<std::uint8_t, 8>> serial_rom;
    OneWireLine serial_line = OneWireLine::Rom;  // rig "rom", "absent" (no chip), "shorted" (reads 0)
    // Whether the port-access service creates the slot events "VAM_SLOT_EVENT_<slot>".
    bool slot_events = true;
};

struct Rig {
    PlatformKind kind = PlatformKind::BranoXpe;
    std::string source;  // file name, or "<default:kind>"
    std::array<SlotRig, kSlotCount> slots{};
    BoardRig board{};
    SerialRig serial;
};

class RigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string_view to_string(PlatformKind kind);
std::string_view to_string(ModuleKind kind);

// Parses rig text; `source` names it in error messages ("file:line: key 'k': ...").
Rig parse_rig(std::string_view text, const std::string& source);
Rig load_rig_file(const std::string& path);
// The rig a controller of this kind boots on when no file is named.
Rig default_rig(PlatformKind kind);
std::string_view default_rig_text(PlatformKind kind);

constexpr std::uint16_t kSlotPortBase = 0x2000;
constexpr std::uint16_t kSlotPortStride = 0x800;
constexpr std::uint16_t kSlotWindowLength = 0x80;
constexpr std::uint16_t slot_base(unsigned slot) {
    return static_cast<std::uint16_t>(kSlotPortBase + kSlotPortStride * slot);
}

}  // namespace tavro::hw
