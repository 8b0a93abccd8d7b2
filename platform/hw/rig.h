#pragma once
// A rig: the controller a process boots on. Platform kind, the module in each
// backplane slot, the Vorbus input words, the machine behind each TavroF axis.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/hw/axis_machine.h"

namespace tavro::hw {

enum class PlatformKind { BranoXpe, BranoCe6, Selvo };
enum class ModuleKind { Empty, TavroF, Quemo, QuemoF };

constexpr unsigned kSlotCount = 8;  // slot 0 holds the CPU
constexpr unsigned kVorbusGroups = 8;

struct SlotRig {
    ModuleKind module = ModuleKind::Empty;
    // Ports between two card offsets as the Windows CE driver key gives them.
    unsigned stride = 1;
    // Whether the installation wrote this slot's registry entries (the CE
    // driver key, or the kernel driver's slot sub-key on Brano XP embedded).
    bool registered = false;
    std::array<std::uint16_t, kVorbusGroups> vorbus_inputs{};  // input groups 8 to 15
    std::array<AxisMachine, 2> axes{};                          // X, Y
};

// The controller board around the slots: what the backplane registers, the
// Super I/O chip and the hardware description report.
struct BoardRig {
    // The registry's processor name; the SDK runs its ports only on this one.
    std::string processor_name = "Geode(TM) Integrated Processor by AMD PCS";
    std::uint8_t hardware_id = 1;     // backplane id byte (0x7000)
    std::uint8_t dip_switch = 0;      // switch value; port 0x7001 reads it inverted
    std::uint8_t slot_code = 7;       // bits 0 to 2 of port 0x7023: 7 for an 8-slot backplane
    std::uint16_t superio_chip_id = 0x8712;
    bool superio_activate_stuck = false;  // logical device 9's activate bit reads 0
    bool superio_base_zero = false;       // logical device 9's base address reads 0
};

struct Rig {
    PlatformKind kind = PlatformKind::BranoXpe;
    std::string source;  // file name, or "<default:kind>"
    std::array<SlotRig, kSlotCount> slots{};
    BoardRig board{};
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
