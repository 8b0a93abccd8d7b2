#include "platform/hw/modules.h"

#include <stdexcept>
#include <type_traits>

namespace tavro::hw {
namespace {

using ModuleFactory = std::unique_ptr<PortDevice> (*)(const Clock& clock, const SlotRig& rig, std::uint8_t id);

// A device class built from whichever of its constructors the catalogue's
// facts fit.
template <class Device>
std::unique_ptr<PortDevice> build(const Clock& clock, const SlotRig& rig, std::uint8_t id) {
    if constexpr (std::is_constructible_v<Device, const Clock&, const SlotRig&>)
        return std::make_unique<Device>(clock, rig);
    else if constexpr (std::is_constructible_v<Device, const SlotRig&>)
        return std::make_unique<Device>(rig);
    else
        return std::make_unique<Device>(id);
}

template <class Device>
constexpr ModuleFactory factory_of() {
    if constexpr (std::is_void_v<Device>)
        return nullptr;
    else
        return &build<Device>;
}

constexpr ModuleFactory kFactories[] = {
#define TAVRO_MODULE_KIND(kind, rig_name, id, device) factory_of<device>(),
#include "platform/hw/module_kinds.def"
};

}  // namespace

std::unique_ptr<PortDevice> make_module(ModuleKind kind, const Clock& clock, const SlotRig& rig) {
    const ModuleFactory factory = kFactories[static_cast<std::size_t>(kind)];
    return factory ? factory(clock, rig, module_id(kind)) : nullptr;
}

std::uint8_t ParallelDioModule::read(std::uint16_t offset) {
    if (offset == 0) return id_;
    if (offset < kFirstInputOffset + 4) {
        const unsigned shift = 8u * (offset - kFirstInputOffset);
        return static_cast<std::uint8_t>(~(inputs_.load() >> shift));
    }
    return 0xFF;
}

void ParallelDioModule::write(std::uint16_t offset, std::uint8_t value) {
    if (offset >= kOutputOffsets) return;
    const unsigned shift = 8u * offset;
    std::uint32_t old = outputs_.load();
    while (!outputs_.compare_exchange_weak(old, (old & ~(0xFFu << shift)) | (std::uint32_t{value} << shift))) {
    }
}

TavroFModule::TavroFModule(const Clock& clock, const SlotRig& rig)
    : inputs_(rig.vorbus_inputs), chip_(make_chip(clock, rig.axes)) {}

std::uint8_t TavroFModule::read(std::uint16_t offset) {
    if (offset == 0) return kModuleIdTavroF;
    if (offset >= kChipOffset && offset < kChipOffset + kChipPorts) return chip_->read(offset - kChipOffset);
    if (offset >= 32 && offset < 48) {
        // Offsets 16 + 2g and 17 + 2g for input groups g = 8 to 15.
        const unsigned group = (offset - 16) / 2;
        // Offset 33 gives group 8, hence index 0, and being odd returns the high byte.
        const std::uint16_t word = inputs_[group - kFirstInputGroup];
        return static_cast<std::uint8_t>((offset & 1) ? word >> 8 : word);
    }
    return 0xFF;
}

void TavroFModule::write(std::uint16_t offset, std::uint8_t value) {
    if (offset >= kChipOffset && offset < kChipOffset + kChipPorts) {
        chip_->write(offset - kChipOffset, value);
        return;
    }
    if (offset >= 32 && offset < 48) {
        // Writes land in the outputs while reads at these same offsets return inputs, so a port
        // read does not give back what was written.
        std::uint16_t& word = outputs_[(offset - 32) / 2];
        // Only the addressed half changes: 0xAB written to an odd offset turns 0x1234 into 0xAB34.
        word = (offset & 1) ? static_cast<std::uint16_t>((word & 0x00FF) | (value << 8))
                            : static_cast<std::uint16_t>((word & 0xFF00) | value);
    }
}

void TavroFModule::set_vorbus_input(unsigned group, std::uint16_t word) {
    if (group < kFirstInputGroup || group >= kFirstInputGroup + kVorbusGroups)
        throw std::out_of_range("Vorbus input groups are 8 to 15");
    inputs_[group - kFirstInputGroup] = word;
}

std::uint16_t TavroFModule::vorbus_input(unsigned group) const {
    if (group < kFirstInputGroup || group >= kFirstInputGroup + kVorbusGroups)
        throw std::out_of_range("Vorbus input groups are 8 to 15");
    return inputs_[group - kFirstInputGroup];
}

std::uint16_t TavroFModule::vorbus_output(unsigned group) const {
    if (group >= kVorbusGroups) throw std::out_of_range("Vorbus output groups are 0 to 7");
    return outputs_[group];
}

}  // namespace tavro::hw
