#pragma once
// The I/O modules that can sit in a backplane slot, as port devices on the
// slot's window of card offsets.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/hw/chip_window.h"
#include "platform/hw/port_bus.h"
#include "platform/hw/rig.h"

namespace tavro::hw {

// The id byte of a kind, from module_kinds.def.
constexpr std::uint8_t module_id(ModuleKind kind) {
    constexpr std::uint8_t kIds[] = {
#define TAVRO_MODULE_KIND(kind, rig_name, id, device) id,
#include "platform/hw/module_kinds.def"
    };
    return kIds[static_cast<std::size_t>(kind)];
}

constexpr std::uint8_t kModuleIdTavroF = module_id(ModuleKind::TavroF);
constexpr std::uint8_t kModuleIdQuemo = module_id(ModuleKind::Quemo);
constexpr std::uint8_t kModuleIdQuemoF = module_id(ModuleKind::QuemoF);
// What an empty slot, or one without an id byte, reads at offset 0.
constexpr std::uint8_t kModuleIdNone = module_id(ModuleKind::Empty);

// Builds the port device of a kind, nullptr for an empty slot.
std::unique_ptr<PortDevice> make_module(ModuleKind kind, const Clock& clock, const SlotRig& rig);

// A module of which only the id byte at offset 0 is modelled.
class IdOnlyModule final : public PortDevice {
public:
    explicit IdOnlyModule(std::uint8_t id) : id_(id) {}
    std::uint8_t read(std::uint16_t offset) override { return offset == 0 ? id_ : 0xFF; }
    void write(std::uint16_t, std::uint8_t) override {}

private:
    std::uint8_t id_;
};

// A parallel digital I/O module: the id byte at offset 0, output bytes 0 to 3
// (outputs 8k to 8k + 7) written at offsets 0 to 3, input bytes read at
// offsets 1 to 4, active low: an input that is on reads as a 0 bit.
class ParallelDioModule final : public PortDevice {
public:
    static constexpr unsigned kOutputOffsets = 4;
    static constexpr unsigned kFirstInputOffset = 1;

    explicit ParallelDioModule(const SlotRig& rig) : id_(rig.dio_id), inputs_(rig.dio_inputs) {}
    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;

    std::uint8_t id() const { return id_; }
    // The outputs as last written, byte k from offset k.
    std::uint32_t outputs() const { return outputs_.load(); }
    // Bit n on: input n is on.
    void set_inputs(std::uint32_t on) { inputs_.store(on); }
    std::uint32_t inputs() const { return inputs_.load(); }

private:
    const std::uint8_t id_;
    std::atomic<std::uint32_t> outputs_{0};
    std::atomic<std::uint32_t> inputs_;
};

// The TavroF card: id byte, Vorbus input words (groups 8 to 15 at offsets
// 16 + 2g / 17 + 2g), Vorbus output words (groups 0 to 7 at 32 + 2g / 33 + 2g)
// and the motion chip at offsets 48 to 63.
class TavroFModule final : public PortDevice {
public:
    static constexpr unsigned kFirstInputGroup = 8;
    static constexpr unsigned kChipOffset = 48;
    static constexpr unsigned kChipPorts = 16;

    TavroFModule(const Clock& clock, const SlotRig& rig);

    std::uint8_t read(std::uint16_t offset) override;
    void write(std::uint16_t offset, std::uint8_t value) override;

    void set_vorbus_input(unsigned group, std::uint16_t word);  // group 8 to 15
    std::uint16_t vorbus_input(unsigned group) const;
    std::uint16_t vorbus_output(unsigned group) const;           // group 0 to 7
    PortDevice& chip() { return *chip_; }

private:
    std::array<std::uint16_t, kVorbusGroups> inputs_{};
    std::array<std::uint16_t, kVorbusGroups> outputs_{};
    std::unique_ptr<PortDevice> chip_;
};

}  // namespace tavro::hw
