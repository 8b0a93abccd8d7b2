#pragma once
// The machine behind one axis of a TavroF card: where its switches sit and
// which inputs are active. Positions are in output pulses (logical position).
#include <cstdint>
#include <optional>

namespace tavro::hw {

struct AxisMachine {
    std::optional<std::int32_t> limit_positive;  // +limit switch active at and beyond this position
    std::optional<std::int32_t> limit_negative;  // -limit switch active at and below this position
    std::optional<std::int32_t> near_home;       // near-home (IN0) active within near_home_width of it
    std::int32_t near_home_width = 500;
    std::optional<std::int32_t> home;            // home (IN1) active within home_width of it
    std::int32_t home_width = 20;
    std::int32_t index_spacing = 1000;           // index pulse (IN2) every index_spacing pulses
    double encoder_ratio = 1.0;                  // encoder counts per output pulse
    bool alarm = false;                          // alarm input active
    bool emergency = false;                      // emergency-stop input active
    bool in_position = true;                     // drive's in-position output
    std::int64_t in_position_delay_us = 0;       // in-position settles this long after the last pulse
    std::int32_t position = 0;                   // mechanical position at power-on
};

}  // namespace tavro::hw
