// libFuzzer target of the rig parser: each input is the text of a rig file.
// A refusal must be a RigError; a rig that parses must build its machine.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/hw/machine.h"
#include "platform/hw/rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tavro::hw::Rig rig;
    try {
        rig = tavro::hw::parse_rig(text, "fuzz.toml");
    } catch (const tavro::hw::RigError&) {
        return 0;
    }
    tavro::hw::Machine machine(std::move(rig), std::make_unique<tavro::hw::ManualClock>());
    return 0;
}
