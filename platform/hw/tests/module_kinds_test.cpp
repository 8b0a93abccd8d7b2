// Each module kind of the catalogue, through a rig file to the slot's window:
// its rig name selects it, and the card answers with its id byte at offset 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hw/machine.h"
#include "platform/hw/modules.h"
#include "platform/hw/rig.h"

using namespace tavro::hw;

namespace {

struct Kind {
    ModuleKind kind;
    const char* rig_name;
    std::uint8_t id;  // what offset 0 of the slot reads
};

// The ids the system relies on, written out rather than taken from the
// catalogue, so that a row that changes one shows here.
constexpr Kind kKinds[] = {
    {ModuleKind::Empty, "empty", 0xFF},   {ModuleKind::TavroF, "tavrof", 0x52}, {ModuleKind::Quemo, "quemo", 0x45},
    {ModuleKind::QuemoF, "quemof", 0x53}, {ModuleKind::Serial, "serial", 0xFF}, {ModuleKind::ParallelDio, "dio", 0x20},
};

TEST(ModuleKinds, EachRigNameBuildsItsModuleWithItsIdByte) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.rig_name);
        const std::string text = std::string("platform = \"brano-xpe\"\n[slot.3]\nmodule = \"") + k.rig_name + "\"\n";
        Machine machine(parse_rig(text, "kinds.toml"), std::make_unique<ManualClock>());
        EXPECT_EQ(machine.rig().slots[3].module, k.kind);
        EXPECT_EQ(to_string(k.kind), k.rig_name);
        EXPECT_EQ(machine.module(3) != nullptr, k.kind != ModuleKind::Empty);
        EXPECT_EQ(machine.bus().in(slot_base(3)), k.id);
    }
    EXPECT_EQ(kModuleIdTavroF, 0x52);
}

}  // namespace
