#pragma once
// The switches and sensors of the machine behind an axis, as sets of
// mechanical positions at which an input is active, so that a drive can find
// the step at which it enters one.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/hw/axis_machine.h"
#include "platform/hw/mcx31x.h"

namespace tavro::hw::mcx31x {

struct Region {
    enum class Kind { Never, Always, AtLeast, AtMost, Inside, Outside, Multiples, NonMultiples };
    Kind kind = Kind::Never;
    std::int64_t a = 0, b = 0;  // bounds (inclusive), or the spacing in a

    bool contains(std::int64_t c) const;
    Region complement() const;
    // First coordinate at or after c0, walking in `direction` (+1 or -1), that lies in the region.
    std::optional<std::int64_t> next_entry(std::int64_t c0, int direction) const;
};

constexpr unsigned kMachineInputs = 8;

struct AxisInputs {
    AxisMachine machine;
    std::array<std::optional<bool>, kMachineInputs> forced{};
    double in_position_since = 0;  // seconds; when the in-position output last turned on

    Region actuated_region(MachineInput input) const;
    bool actuated(MachineInput input, std::int64_t mech) const { return actuated_region(input).contains(mech); }
    // Positions at which the input is at its active level: an actuated switch
    // pulls its input low, and level_high selects the active-high logic.
    Region active_region(MachineInput input, bool level_high) const {
        const Region r = actuated_region(input);
        return level_high ? r.complement() : r;
    }
};

}  // namespace tavro::hw::mcx31x
