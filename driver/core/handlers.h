// Request handlers: one per request, reading the request words from `in` and
// writing the reply words into `out`. Each returns DRV_SUCCESS or its refusal;
// the dispatcher puts that into the status word.
#pragma once

#include <cstdint>

#include "core.h"

namespace tavro::core {
// Fixes the contract between the dispatcher and the handlers: one function type for all of them,
// so they fit one table, and small readers for the request words. A handler gets the card's state,
// its own copy of the request and the caller's reply record, so it may write reply words while it
// still reads request words. It returns its status instead of writing word 0. Reply words it
// leaves alone keep what the record held before. A new handler also needs a row in the
// dispatcher's route list.
inline namespace TAVRO_CORE_BUILD_NS {

using Handler = std::uint16_t (*)(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out);

// Word forms of the record.
inline constexpr std::uint16_t u16(const MotionRequest& r, unsigned k) { return r.w[k] & 0xFFFF; }
// Keeps bits 0 to 7 and ignores the rest: 0x1234 reads as 0x34.
inline constexpr std::uint8_t byte(const MotionRequest& r, unsigned k) { return r.w[k] & 0xFF; }
// Passes the whole word on, so a negative position keeps its two's complement bits: -1 arrives as
// 0xFFFFFFFF. As in the other readers, k is not checked against the record's length.
inline constexpr std::uint32_t u32(const MotionRequest& r, unsigned k) { return r.w[k]; }

// Card, ranges, axis configuration, Vorbus words.
std::uint16_t handle_card_type_get(DeviceContext&, const MotionRequest&, MotionRequest&);
// Replies for both axes, X in word 1 and Y in word 2, whatever the request names.
std::uint16_t handle_ranges_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_range_change(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_pulse_mode_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_encoder_mode_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_limit_sensor_set(DeviceContext&, const MotionRequest&, MotionRequest&);
// Word 3 selects how the bits in word 2 are applied: stored and written, written only, or left out
// in favour of the stored value.
std::uint16_t handle_inp_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_alarm_set(DeviceContext&, const MotionRequest&, MotionRequest&);
// Answers from the state that handle_out1_set records, not from a chip read, and with 0 when no
// axis is named.
std::uint16_t handle_out1_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_out1_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_in3_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_filter_set(DeviceContext&, const MotionRequest&, MotionRequest&);
// Refused before its own register writes when the comparators have an owner that
// check_comparator_owner does not accept; handle_vring_set follows the same rule.
std::uint16_t handle_sw_limit_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_home_cfg_set(DeviceContext&, const MotionRequest&, MotionRequest&);
// Switching the ring on also sets the logical and real position to 0, so a caller must not rely on
// earlier counts.
std::uint16_t handle_vring_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_mpg_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_int_factor_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_t_avoid_triangle_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_vorbus_output(DeviceContext&, const MotionRequest&, MotionRequest&);
// The only Vorbus direction that uses the reply: the word read comes back in word 1.
std::uint16_t handle_vorbus_input(DeviceContext&, const MotionRequest&, MotionRequest&);

// Single-axis drives, stops, holds and checks.
std::uint16_t handle_conti_move_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_const_move_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_t_move_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_s_move_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_axes_move_check(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_motion_stop_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_motion_stop_all_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_drive_hold(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_drive_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_t_driving_speed_change(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_output_pulse_change(DeviceContext&, const MotionRequest&, MotionRequest&);

// Two-axis and continuous interpolation.
std::uint16_t handle_t_line2_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_s_line2_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_t_arc2_start(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_conti_interp_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_conti_interp_clear(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_conti_interp_next_ready(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_conti_interp_line2_move(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_conti_interp_arc2_move(DeviceContext&, const MotionRequest&, MotionRequest&);

// Searches, status, counters, reset.
std::uint16_t handle_near_home_search(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_home_search(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_z_phase_search(DeviceContext&, const MotionRequest&, MotionRequest&);
// With kDoneClearsSearchEnables set, this query can also change WR1, so it is not a pure read in
// that build.
std::uint16_t handle_motion_done_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_error_status_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_mdi_status_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_int_status_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_cmd_counter_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_cmd_counter_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_pos_counter_set(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_pos_counter_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_speed_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_acceleration_get(DeviceContext&, const MotionRequest&, MotionRequest&);
std::uint16_t handle_mcx31x_reset(DeviceContext&, const MotionRequest&, MotionRequest&);

}  // namespace TAVRO_CORE_BUILD_NS
}  // namespace tavro::core
