// What the configuration loader applies for one axis of a configuration
// record: the setter calls in their order, with the words each one gets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tavro_config_file.h"

namespace tavro::config {

enum class Setter : std::uint8_t { PulseMode, EncoderMode, Limit, HomeCfg, SoftLimit, Inp, Alarm, Filter };

struct SetterCall {
    Setter setter;
    std::array<std::uint16_t, 4> words{};  // the configuration words after slot and axis
    std::int32_t plusLimit = 0;           // software limits only
    std::int32_t minusLimit = 0;
};

// At most one call per setter; fields with values outside their list give no
// call at all.
struct AxisPlan {
    std::array<SetterCall, 8> calls{};
    std::size_t count = 0;
};

AxisPlan plan_axis(const AxisConfigEntry& entry);

}  // namespace tavro::config
