// The pre-checks that every start, search and several-axis check runs before
// it touches the chip, and the stop bookkeeping behind the drive end status.
#pragma once

#include <array>
#include <cstdint>

#include "core.h"

namespace tavro::core {

// RR2 & 0x3F of the first named axis whose RR0 error bit is set, else 0
// (RR2 is then not read).
std::uint16_t read_error_status(DeviceContext& ctx, std::uint16_t axes);

// The RR2 error bits that count for a drive in `direction`.
std::uint16_t counted_error_bits(std::uint8_t direction);

// Fixed-pulse form, one direction for every named axis: 0 when they all pass
// (or the direction is DIR_UNCHECKED), else the request's mask unchanged.
std::uint16_t check_axis_errors(DeviceContext& ctx, std::uint16_t axes, std::uint8_t direction);
// Per-axis form: byte 0 is X's direction, byte 1 Y's; returns the failing axes.
std::uint16_t check_axes_errors(DeviceContext& ctx, std::uint16_t axes, const std::array<std::uint8_t, 4>& dirs);
std::uint16_t check_axes_idle(DeviceContext& ctx, std::uint16_t axes);
std::uint16_t check_external_drive(DeviceContext& ctx, std::uint16_t axes, std::uint8_t direction);

// The three checks in order; `failing` is the result of the error pre-check
// already run. On 0x800C the failing axes go into the reply's FailingAxes.
std::uint16_t finish_prechecks(DeviceContext& ctx, MotionRequest& out, std::uint16_t failing,
                               std::uint16_t axes, std::uint8_t external_direction);

void enable_drive_end_interrupt(DeviceContext& ctx, std::uint16_t axes, bool on);
void record_stop_reason(DeviceContext& ctx, std::uint16_t axes, std::uint32_t reason);
void clear_stop_flags(DeviceContext& ctx, std::uint16_t axes);

}  // namespace tavro::core
