/*
 * Describes each input as a set of mechanical positions and finds where a moving axis first enters
 * it. actuated_region() builds a Region from the machine's switch positions or a forced state;
 * contains(), complement() and next_entry() then work on that value alone. The kind decides how a
 * and b are read, so a new kind needs a case in all three switches.
 */
#include "platform/hw/mcx31x_inputs.h"

namespace tavro::hw::mcx31x {
namespace {

// Rounds towards minus infinity, where plain division truncates towards zero. For x = -7, n = 4 it
// gives -2, so next_entry() finds -4 going up and -8 going down; truncating to -1 would skip -4.
std::int64_t floor_div(std::int64_t x, std::int64_t n) {
    const std::int64_t q = x / n;
    return (x % n != 0 && (x < 0) != (n < 0)) ? q - 1 : q;
}

bool multiple(std::int64_t c, std::int64_t n) { return c % n == 0; }

}  // namespace

bool Region::contains(std::int64_t c) const {
    switch (kind) {
    case Kind::Never: return false;
    case Kind::Always: return true;
    case Kind::AtLeast: return c >= a;
    case Kind::AtMost: return c <= a;
    case Kind::Inside: return c >= a && c <= b;
    case Kind::Outside: return c < a || c > b;
    case Kind::Multiples: return multiple(c, a);
    case Kind::NonMultiples: return !multiple(c, a);
    }
    return false;
}

Region Region::complement() const {
    switch (kind) {
    case Kind::Never: return {Kind::Always};
    case Kind::Always: return {Kind::Never};
    case Kind::AtLeast: return {Kind::AtMost, a - 1};
    case Kind::AtMost: return {Kind::AtLeast, a + 1};
    case Kind::Inside: return {Kind::Outside, a, b};
    case Kind::Outside: return {Kind::Inside, a, b};
    // Every coordinate is a multiple of 1, so nothing is left over. NonMultiples with a = 1 would
    // make next_entry() return a neighbour outside the region.
    case Kind::Multiples: return a == 1 ? Region{Kind::Never} : Region{Kind::NonMultiples, a};
    case Kind::NonMultiples: return {Kind::Multiples, a};
    }
    return {};
}

std::optional<std::int64_t> Region::next_entry(std::int64_t c0, int direction) const {
    if (contains(c0)) return c0;
    switch (kind) {
    case Kind::Never:
    case Kind::Always: return std::nullopt;
    case Kind::AtLeast: return direction > 0 ? std::optional(a) : std::nullopt;
    case Kind::AtMost: return direction < 0 ? std::optional(a) : std::nullopt;
    case Kind::Inside:
        if (direction > 0 && c0 < a) return a;
        if (direction < 0 && c0 > b) return b;
        return std::nullopt;
    // c0 lies within [a, b] here, so the region starts one past the bound ahead.
    case Kind::Outside: return direction > 0 ? b + 1 : a - 1;
    case Kind::Multiples: return (floor_div(c0, a) + (direction > 0 ? 1 : 0)) * a;
    case Kind::NonMultiples: return c0 + direction;
    }
    return std::nullopt;
}

Region AxisInputs::actuated_region(MachineInput input) const {
    using K = Region::Kind;
    // A forced state wins even for a switch the machine lacks. The condition asks whether a state
    // is forced, *f which one.
    if (const auto& f = forced[static_cast<unsigned>(input)]) return {*f ? K::Always : K::Never};
    const AxisMachine& m = machine;
    switch (input) {
    case MachineInput::NearHome:
        if (!m.near_home) return {K::Never};
        return {K::Inside, std::int64_t{*m.near_home} - m.near_home_width, std::int64_t{*m.near_home} + m.near_home_width};
    case MachineInput::Home:
        if (!m.home) return {K::Never};
        return {K::Inside, std::int64_t{*m.home} - m.home_width, std::int64_t{*m.home} + m.home_width};
    case MachineInput::Index:
        // contains() takes a remainder by the spacing, so zero must not reach a Multiples region.
        if (m.index_spacing <= 0) return {K::Never};
        return {K::Multiples, m.index_spacing};
    case MachineInput::LimitPositive:
        if (!m.limit_positive) return {K::Never};
        return {K::AtLeast, *m.limit_positive};
    case MachineInput::LimitNegative:
        if (!m.limit_negative) return {K::Never};
        return {K::AtMost, *m.limit_negative};
    case MachineInput::In3:
    case MachineInput::ExpPlus:
    case MachineInput::ExpMinus: return {K::Never};
    }
    return {K::Never};
}

}  // namespace tavro::hw::mcx31x
