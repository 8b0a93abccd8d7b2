// Counters and status read-backs of one axis. The drivers never refuse these
// requests, so no export reads the status word; results reach the caller
// under the out-pointer guard once the driver has answered.
#include <cmath>
#include <limits>

#include "exports_request.h"

using namespace tavro::lib;

namespace {

// Every read request of one axis names it in the same word, and replies its
// first result in the same word.
constexpr korvx::Word<std::uint16_t> kReadAxis = korvx::cmd_counter_get::Axis;
constexpr unsigned kFirstResult = korvx::cmd_counter_get::Position.index;
static_assert(korvx::motion_done::Axis.index == kReadAxis.index && korvx::speed_get::Axis.index == kReadAxis.index &&
              korvx::mdi_status::Axis.index == kReadAxis.index && korvx::in3::Axis.index == kReadAxis.index &&
              korvx::out1_get::Axis.index == kReadAxis.index && korvx::int_status::Axis.index == kReadAxis.index &&
              korvx::error_status::Axis.index == kReadAxis.index);
static_assert(korvx::speed_get::Speed.index == kFirstResult && korvx::mdi_status::Status.index == kFirstResult &&
              korvx::in3::In3.index == kFirstResult && korvx::out1_get::On.index == kFirstResult &&
              korvx::int_status::Status.index == kFirstResult && korvx::error_status::Errors.index == kFirstResult);

// The axis's read request; on success `reply` holds the driver's answer.
ResultCode read_axis(BYTE slot, WORD axis, KorvxRequest request, ResultCode device_failure, MotionRequest& reply) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    reply = MotionRequest{};
    put(reply, kReadAxis, axis);
    return send_unmapped(slot, request, reply, device_failure);
}

// A read-back scaled by the axis's multiplier needs the axis's range record.
ResultCode read_scaled(BYTE slot, WORD axis, KorvxRequest request, ResultCode device_failure, MotionRequest& reply) {
    if (const auto rc = check_slot_indexed_axis(slot, axis)) return rc;
    return read_axis(slot, axis, request, device_failure, reply);
}

// T is the type the caller's pointer has, so the guarded write covers exactly that many bytes.
// copy_result turns the outcome of the write into the export's result code.
template <typename T>
ResultCode deliver(T* out, T value) {
    return copy_result(guarded_write(out, value));
}

// A register read-back times the axis's multiplier, truncated toward zero;
// at large multipliers the acceleration passes the 32-bit range and is held
// at its end.
LONG physical(BYTE slot, WORD axis, WORD register_value, double factor) {
    const double value = std::trunc(register_value * axis_range(slot, axis).multiplier * factor);
    constexpr double kMax = std::numeric_limits<LONG>::max();
    return value >= kMax ? std::numeric_limits<LONG>::max() : static_cast<LONG>(value);
}

template <typename T>
ResultCode get_low(BYTE slot, WORD axis, KorvxRequest request, ResultCode device_failure, T* out) {
    MotionRequest r;
    if (const auto rc = read_axis(slot, axis, request, device_failure, r)) return rc;
    return deliver(out, static_cast<T>(r.w[kFirstResult]));
}

ResultCode set_counter(BYTE slot, WORD axis, KorvxRequest request, ResultCode device_failure, LONG value) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    static_assert(korvx::cmd_counter_set::Position.index == korvx::pos_counter_set::Position.index);
    MotionRequest r = korvx::record(korvx::cmd_counter_set::Request{.Axes = axis, .Position = value});
    return send_unmapped(slot, request, r, device_failure);
}

}  // namespace

extern "C" {

ResultCode tavro_set_cmdcounter(BYTE slot, WORD axis, LONG position) {
    return set_counter(slot, axis, KORVX_REQ_CMD_COUNTER_SET, ERROR_CMD_COUNTER_SET, position);
}

ResultCode tavro_set_enccounter(BYTE slot, WORD axis, LONG position) {
    return set_counter(slot, axis, KORVX_REQ_POS_COUNTER_SET, ERROR_POS_COUNTER_SET, position);
}

ResultCode tavro_get_cmdcounter(BYTE slot, WORD axis, LONG* position) {
    return get_low(slot, axis, KORVX_REQ_CMD_COUNTER_GET, ERROR_CMD_COUNTER_GET, position);
}

ResultCode tavro_get_enccounter(BYTE slot, WORD axis, LONG* position) {
    return get_low(slot, axis, KORVX_REQ_POS_COUNTER_GET, ERROR_POS_COUNTER_GET, position);
}

ResultCode tavro_motion_done(BYTE slot, WORD axis, BYTE* done, WORD* endStatus) {
    MotionRequest r;
    if (const auto rc = read_axis(slot, axis, KORVX_REQ_MOTION_DONE_GET, ERROR_MOTION_DONE_GET, r)) return rc;
    if (const auto rc = deliver(done, get(r, korvx::motion_done::Done))) return rc;
    return deliver(endStatus, get(r, korvx::motion_done::EndStatus));
}

ResultCode tavro_get_speed(BYTE slot, WORD axis, LONG* speed) {
    MotionRequest r;
    if (const auto rc = read_scaled(slot, axis, KORVX_REQ_SPEED_GET, ERROR_SPEED_GET, r)) return rc;
    return deliver(speed, physical(slot, axis, get(r, korvx::speed_get::Speed), 1.0));
}

ResultCode tavro_get_acc(BYTE slot, WORD axis, LONG* acceleration) {
    MotionRequest r;
    if (const auto rc = read_scaled(slot, axis, KORVX_REQ_ACCELERATION_GET, ERROR_ACCELERATION_GET, r)) return rc;
    return deliver(acceleration, physical(slot, axis, get(r, korvx::acceleration_get::Acceleration), 125.0));
}

ResultCode tavro_get_mdi_status(BYTE slot, WORD axis, WORD* status) {
    return get_low(slot, axis, KORVX_REQ_MDI_STATUS_GET, ERROR_DI_STATUS_GET, status);
}

ResultCode tavro_get_in3(BYTE slot, WORD axis, BYTE* in3) {
    return get_low(slot, axis, KORVX_REQ_IN3_GET, ERROR_IN3_GET, in3);
}

ResultCode tavro_get_out1_status(BYTE slot, WORD axis, BYTE* on) {
    return get_low(slot, axis, KORVX_REQ_OUT1_GET, ERROR_OUT1_GET, on);
}

ResultCode tavro_get_int_status(BYTE slot, WORD axis, WORD* status) {
    return get_low(slot, axis, KORVX_REQ_INT_STATUS_GET, ERROR_INT_STATUS_GET, status);
}

ResultCode tavro_get_error_status(BYTE slot, WORD axis, WORD* status) {
    return get_low(slot, axis, KORVX_REQ_ERROR_STATUS_GET, ERROR_ERROR_STATUS_GET, status);
}

}  // extern "C"
