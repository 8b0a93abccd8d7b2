// The axis configuration setters: slot and single axis first, then the
// configuration words in argument order, then one request whose words are
// bit fields of the chip's mode registers, unconverted.
#include "exports_request.h"

using namespace tavro::lib;

namespace {

// These values repeat literals of the rule table in checks.cpp, where they are both allowed words
// and the conditions of dependent rules. Change them together, or a setter will merge a word that
// the table did not examine.
constexpr WORD kPulseDirectionMode = 0x40;
constexpr WORD kInpOn = 0x8000;
constexpr WORD kAlarmOn = 0x2000;
constexpr WORD kFilterOn = 1;
constexpr WORD kSoftLimitsOn = 3;
// Indexed by axis, 0 for X and 1 for Y; the two bits lie eight places apart.
constexpr WORD kOut1Bit[2] = {0x0002, 0x0200};  // WR4 bit of X, of Y

}  // namespace

extern "C" {

// The direction word takes part only in pulse and direction mode, the one mode in which the table
// examines it. Mode 0x40 with 0x80 and 0x100 gives 0x1C0; mode 0 with the same two words gives
// 0x80.
ResultCode tavro_set_pls_cfg(BYTE slot, WORD axis, WORD mode, WORD pulseLogic, WORD dirLogic) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_PULSE_MODE_SET, mode, pulseLogic, dirLogic, 0)) return rc;
    // The direction logic means nothing with two pulse outputs.
    const WORD bits = mode == kPulseDirectionMode ? (kPulseDirectionMode | pulseLogic | dirLogic) : (mode | pulseLogic);
    MotionRequest r = korvx::record(korvx::pulse_mode::Request{.Axes = axis, .Bits = bits});
    return send_unmapped(slot, KORVX_REQ_PULSE_MODE_SET, r, ERROR_PULSE_MODE_SET);
}

ResultCode tavro_set_enc_cfg(BYTE slot, WORD axis, WORD mode, WORD /*unused*/) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_ENCODER_MODE_SET, mode, 0, 0, 0)) return rc;
    MotionRequest r = korvx::record(korvx::encoder_mode::Request{.Axes = axis, .Bits = mode});
    return send_unmapped(slot, KORVX_REQ_ENCODER_MODE_SET, r, ERROR_ENCODER_MODE_SET);
}

ResultCode tavro_set_limit(BYTE slot, WORD axis, WORD logic, WORD stopMode) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_LIMIT_SENSOR_SET, logic, stopMode, 0, 0)) return rc;
    // Both words always count, so no enable decides here: 0x18 with stop mode 4 gives 0x1C. The
    // cast is needed because the OR yields an int, which braces will not narrow to WORD.
    MotionRequest r =
        korvx::record(korvx::limit_sensor::Request{.Axes = axis, .Bits = static_cast<WORD>(logic | stopMode)});
    return send_unmapped(slot, KORVX_REQ_LIMIT_SENSOR_SET, r, ERROR_LIMIT_SENSOR_SET);
}

ResultCode tavro_set_inp(BYTE slot, WORD axis, WORD enable, WORD level) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_INP_SET, enable, level, 0, 0)) return rc;
    // The level is examined only while the input is enabled, so a disabled input sends 0 and drops
    // whatever level was passed. Enabled with level 0x4000 gives 0xC000.
    const WORD bits = enable == kInpOn ? (kInpOn | level) : 0;
    MotionRequest r = korvx::record(korvx::inp::Request{.Axes = axis, .Bits = bits, .Control = 0});
    return send_unmapped(slot, KORVX_REQ_INP_SET, r, ERROR_INP_SIGNAL_SET);
}

ResultCode tavro_set_alarm(BYTE slot, WORD axis, WORD enable, WORD level) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_ALARM_SET, enable, level, 0, 0)) return rc;
    // Same pattern as the in-position setter: 0x2000 with level 0x1000 gives 0x3000, and a
    // disabled alarm sends 0 whatever the level word holds.
    const WORD bits = enable == kAlarmOn ? (kAlarmOn | level) : 0;
    MotionRequest r = korvx::record(korvx::alarm_set::Request{.Axes = axis, .Bits = bits});
    return send_unmapped(slot, KORVX_REQ_ALARM_SET, r, ERROR_ALARM_SIGNAL_SET);
}

ResultCode tavro_servo_on(BYTE slot, WORD axis, BYTE on, BYTE value) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    // The switch is tested here and not through the rule table, which has no entry for this
    // request. The other byte, value, is passed on unexamined.
    if (on > 1) return ERROR_INVALID_SERVO_SETTING;
    // Switching off sends no bit at all; the Axis field alone then tells which axis is meant.
    const WORD bits = on == 1 ? kOut1Bit[axis == AXIS_Y ? 1 : 0] : 0;
    MotionRequest r = korvx::record(korvx::out1_set::Request{.Axis = axis, .Bits = bits, .Passed = value});
    return send_unmapped(slot, KORVX_REQ_OUT1_SET, r, ERROR_SERVO_ON_SET);
}

ResultCode tavro_set_filter(BYTE slot, WORD axis, WORD enable, WORD inputs, WORD delay) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_FILTER_SET, enable, inputs, delay, 0)) return rc;
    // Inputs use bits 8 to 12 and the delay bits 13 to 15, so the OR cannot mix them: 0x1F00 with
    // 0x4000 gives 0x5F00. When the filter is off neither word was examined, and 0 is sent.
    const WORD bits = enable == kFilterOn ? (inputs | delay) : 0;
    MotionRequest r = korvx::record(korvx::filter::Request{.Axes = axis, .Bits = bits});
    return send_unmapped(slot, KORVX_REQ_FILTER_SET, r, ERROR_FILTER_SET);
}

ResultCode tavro_set_softlimit(BYTE slot, WORD axis, WORD enable, WORD source, LONG plusLimit, LONG minusLimit) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_SW_LIMIT_SET, enable, source, 0, 0)) return rc;
    // WORD{0} keeps both branches of the Enable choice a WORD; a plain 0 would make the result an
    // int, which the braces refuse to narrow. The two limits go out as signed values, with no
    // comparison between them here.
    MotionRequest r =
        korvx::record(korvx::sw_limit::Request{.Axis = axis,
                                               .Enable = enable == kSoftLimitsOn ? kSoftLimitsOn : WORD{0},
                                               .Source = source,
                                               .PlusLimit = plusLimit,
                                               .MinusLimit = minusLimit});
    return send_mapped(slot, KORVX_REQ_SW_LIMIT_SET, r, ERROR_SW_LIMIT_SET);
}

ResultCode tavro_set_home_cfg(BYTE slot, WORD axis, WORD homeLogic, WORD nearHomeLogic, WORD indexLogic,
                              WORD homeMode) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    if (const auto rc = check_request_params(KORVX_REQ_HOME_CFG_SET, homeLogic, nearHomeLogic, indexLogic, homeMode))
        return rc;
    // The three levels occupy separate bits, 4, 1 and 16, so all of them set gives 21. The home
    // mode stays out of this word, because its 0x04 bit would coincide with the home level; it
    // travels as SearchFlags.
    const WORD levels = homeLogic | nearHomeLogic | indexLogic;
    MotionRequest r = korvx::record(korvx::home_cfg::Request{.Axes = axis, .Levels = levels, .SearchFlags = homeMode});
    return send_unmapped(slot, KORVX_REQ_HOME_CFG_SET, r, ERROR_HOME_CFG_SET);
}

ResultCode tavro_set_int_factor(BYTE slot, WORD axis, WORD factor) {
    if (const auto rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    // The table refuses a factor with any of the low nine bits set: 0x0200 passes and 0x0201 does
    // not. A factor of 0 passes too.
    if (const auto rc = check_request_params(KORVX_REQ_INT_FACTOR_SET, factor, 0, 0, 0)) return rc;
    MotionRequest r = korvx::record(korvx::int_factor::Request{.Axis = axis, .Factors = factor});
    return send_mapped(slot, KORVX_REQ_INT_FACTOR_SET, r, ERROR_INT_FACTOR_SET);
}

}  // extern "C"
