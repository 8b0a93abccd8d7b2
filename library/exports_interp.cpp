// Two-axis linear and circular interpolation, X the master and Y the second
// axis, and continuous interpolation: a sequence of segments queued behind
// each other between a begin and an end. Speeds convert with X's range.
#include <cmath>

#include "arc.h"
#include "exports_moves.h"

using namespace tavro::lib;

namespace {

constexpr WORD kAssignmentXY = 4;      // master index 0 (X), second axis index 1 (Y) << 2
constexpr WORD kManualDecelPointMode = 1;
// Compared with the speed as the caller gives it, before any conversion to a register value.
constexpr DWORD kContiMaxSpeed = 2000000;
// The vector speed of a continuous interpolation runs up to sqrt 2 times an
// axis's speed: Y's range is raised by that for the sequence.
constexpr double kContiRangeFactor = 1.414213;

// The order matters: Y followed by X is refused, because kAssignmentXY fixes X as master and every
// speed here is converted with X's range.
constexpr bool is_xy_pair(WORD axis1, WORD axis2) { return axis1 == AXIS_X && axis2 == AXIS_Y; }
constexpr bool is_arc_direction(WORD direction) { return direction == ARC_CW || direction == ARC_CCW; }
constexpr bool is_continue_flag(WORD flag) { return flag == 0 || flag == 1; }

// Only the sign of the distance counts. A distance of 0 gives DIR_NONE, so an axis that stays
// still is not given a direction.
constexpr BYTE line_direction(LONG distance) {
    return distance > 0 ? DIR_POSITIVE : distance < 0 ? DIR_NEGATIVE : DIR_NONE;
}

// The checks before the profile of a two-axis start: the axis pair, the block
// flag, the card, and the several-axis check of both axes.
ResultCode open_interpolation(BYTE slot, WORD axis1, WORD axis2, KorvxRequest request, WORD blockFlag,
                              const AxisDirections& directions) {
    // The pair and the block flag are judged before the card is looked up, so a wrong pair is
    // reported even for a slot without an open card.
    if (!is_xy_pair(axis1, axis2)) return ERROR_NO_VALID_AXIS_ASSIGNED;
    if (const auto rc = check_request_params(request, blockFlag, 0, 0, 0)) return rc;
    if (const auto rc = check_slot_axis(slot, AXIS_X, AXIS_Y)) return rc;
    return send_axes_move_check(slot, AXIS_XY, directions);
}

// Trapezoid when the speeds differ, else the drive speed alone.
SpeedProfile line_profile(DWORD sv, DWORD v, DWORD a, DWORD d) {
    // Any difference selects the trapezoid, also a start speed above the drive speed. With equal
    // speeds a and d are left out of the profile, so their values are not put before
    // convert_profile.
    if (sv != v) return trapezoid(sv, v, a, d);
    SpeedProfile p{};
    p.kind = PROFILE_SPEED_ONLY;
    p.v = v;
    return p;
}

}  // namespace

extern "C" {

ResultCode tavro_t_line2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD a, DWORD d, LONG dx, LONG dy,
                              SHORT ao, WORD blockFlag) {
    // The elements are in axis order, X then Y; the last two places belong to no axis of this
    // move.
    const AxisDirections directions = {line_direction(dx), line_direction(dy), DIR_NONE, DIR_NONE};
    if (const auto rc = open_interpolation(slot, axis1, axis2, KORVX_REQ_T_LINE2_START, blockFlag, directions))
        return rc;
    SpeedProfile profile = line_profile(sv, v, a, d);
    if (const auto rc = convert_profile(slot, AXIS_X, profile)) return rc;
    // ProfileMode repeats the sv == v test of line_profile, and the two must agree: otherwise the
    // record would name a ramp whose registers were not converted. Pulses and acceleration offset
    // go out unconverted.
    MotionRequest r =
        korvx::record(korvx::t_line2::Request{.Assignment = kAssignmentXY,
                                              .StartSpeed = profile.svRegister,
                                              .DriveSpeed = profile.vRegister,
                                              .Acceleration = profile.aRegister,
                                              .Deceleration = profile.dRegister,
                                              .ProfileMode = sv == v ? kConstantSpeedMode : trapezoid_mode(a, d),
                                              .XPulses = dx,
                                              .YPulses = dy,
                                              .AccelOffset = ao,
                                              .BlockFlag = blockFlag});
    return send_mapped(slot, KORVX_REQ_T_LINE2_START, r, ERROR_T_LINE2_START);
}

ResultCode tavro_s_line2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD k, DWORD /*unused*/, LONG dx,
                              LONG dy, SHORT ao, WORD blockFlag) {
    const AxisDirections directions = {line_direction(dx), line_direction(dy), DIR_NONE, DIR_NONE};
    if (const auto rc = open_interpolation(slot, axis1, axis2, KORVX_REQ_S_LINE2_START, blockFlag, directions))
        return rc;
    // Unlike the trapezoid line, equal speeds get no shortcut here; the S-curve profile and its
    // jerk are converted in every case.
    SpeedProfile profile = s_curve(sv, v, k);
    if (const auto rc = convert_profile(slot, AXIS_X, profile)) return rc;
    MotionRequest r = korvx::record(korvx::s_line2::Request{.Assignment = kAssignmentXY,
                                                            .StartSpeed = profile.svRegister,
                                                            .DriveSpeed = profile.vRegister,
                                                            .Jerk = profile.kRegister,
                                                            .Reserved = 0,
                                                            .ProfileMode = kSCurveMode,
                                                            .XPulses = dx,
                                                            .YPulses = dy,
                                                            .AccelOffset = ao,
                                                            .BlockFlag = blockFlag});
    return send_mapped(slot, KORVX_REQ_S_LINE2_START, r, ERROR_S_LINE2_START);
}

ResultCode tavro_t_arc2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD a, WORD direction, LONG cx,
                             LONG cy, LONG ex, LONG ey, SHORT ao, WORD blockFlag) {
    // open_interpolation tests the pair again. Testing it here first makes a wrong pair win over a
    // wrong arc direction.
    if (!is_xy_pair(axis1, axis2)) return ERROR_NO_VALID_AXIS_ASSIGNED;
    if (!is_arc_direction(direction)) return ERROR_INVALID_INTERPOLATION_ARC_DIRECTION;
    // An axis can reverse in the course of an arc, so kInterpolating takes the place of directions
    // derived from the signs of distances.
    if (const auto rc = open_interpolation(slot, axis1, axis2, KORVX_REQ_T_ARC2_START, blockFlag, kInterpolating))
        return rc;
    // An arc has a single rate, passed as both acceleration and deceleration; the record below
    // carries only the acceleration register.
    SpeedProfile profile = line_profile(sv, v, a, a);
    if (const auto rc = convert_profile(slot, AXIS_X, profile)) return rc;

    WORD mode = kConstantSpeedMode;
    std::int32_t decel_point = 0;
    // With equal speeds there is no ramp, so the mode stays at constant speed and the deceleration
    // point at 0.
    if (sv != v) {
        mode = kManualDecelPointMode;
        // The calculation takes the caller's physical speeds, not the registers. The acceleration
        // offset has its only effect here, as the arc record has no field for it.
        decel_point = arc_decel_point({.direction = direction, .sv = sv, .v = v, .a = a,
                                       .cx = cx, .cy = cy, .ex = ex, .ey = ey, .ao = ao});
        // 0 means that no point was found, so a ramped arc is refused before anything starts. A
        // DecelPoint of 0 therefore reaches the driver only with a constant speed.
        if (decel_point == 0) return ERROR_ARC_DECELERATION_POINT_CALCULATE;
    }
    MotionRequest r = korvx::record(korvx::t_arc2::Request{.Assignment = kAssignmentXY,
                                                           .StartSpeed = profile.svRegister,
                                                           .DriveSpeed = profile.vRegister,
                                                           .Acceleration = profile.aRegister,
                                                           .ArcCommand = direction,
                                                           .ProfileMode = mode,
                                                           .CentreX = cx,
                                                           .CentreY = cy,
                                                           .EndX = ex,
                                                           .EndY = ey,
                                                           .DecelPoint = decel_point,
                                                           .BlockFlag = blockFlag});
    return send_mapped(slot, KORVX_REQ_T_ARC2_START, r, ERROR_T_ARC2_START);
}

ResultCode tavro_conti_interp_begin(BYTE slot, WORD axis1, WORD axis2, DWORD /*unused*/, DWORD v) {
    if (!is_xy_pair(axis1, axis2)) return ERROR_NO_VALID_AXIS_ASSIGNED;
    if (const auto rc = check_slot_axis(slot, AXIS_X, AXIS_Y)) return rc;
    // The sequence has no block flag, so begin makes the card and axis checks itself instead of
    // going through open_interpolation.
    if (const auto rc = send_axes_move_check(slot, AXIS_XY, kInterpolating)) return rc;
    if (v > kContiMaxSpeed) return ERROR_INVALID_DRIVING_SPEED;
    // Equal speeds make line_profile choose the speed-only kind, so the two zero rates are never
    // used and the sequence has one drive speed.
    SpeedProfile profile = line_profile(v, v, 0, 0);
    if (const auto rc = convert_profile(slot, AXIS_X, profile)) return rc;
    MotionRequest r =
        korvx::record(korvx::conti_set::Request{.Assignment = kAssignmentXY, .DriveSpeed = profile.vRegister});
    // This request has to precede the change of Y's range: the driver saves the ranges at the
    // begin, and after the change it would save the raised one. If the request fails, Y's range is
    // left untouched.
    if (const auto rc = send_mapped(slot, KORVX_REQ_CONTI_INTERP_SET, r, ERROR_CONTI_INTERP_SET)) return rc;
    // Beyond the largest range Y keeps its own; the sequence runs either way.
    const double raised = std::trunc(axis_range(slot, AXIS_X).range * kContiRangeFactor);
    // An X range of 16,000 raises Y to 22,627 after truncation. From an X range of about 5.66
    // million the product exceeds kRangeMax. The result is deliberately not returned, since the
    // sequence is already set up by now.
    tavro_set_range(slot, AXIS_Y, static_cast<DWORD>(raised));
    return SUCCESS_NO_ERROR;
}

ResultCode tavro_conti_interp_next_ready(BYTE slot, BYTE* ready) {
    // Two AXIS_SKIP masks reduce the check to whether the slot has an open card; this call takes
    // no axis.
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    MotionRequest r{};
    if (const auto rc = send_mapped(slot, KORVX_REQ_CONTI_INTERP_NEXT_READY, r, ERROR_CONTI_INTERP_NEXT_READY))
        return rc;
    // The caller's pointer is first touched here, under the access guard, so a null pointer gives
    // ERROR_ACCESS_VIOLATION_DATA_COPY after the driver has already answered.
    return copy_result(guarded_write(ready, get(r, korvx::conti_next_ready::Ready)));
}

ResultCode tavro_conti_line2_move(BYTE slot, LONG dx, LONG dy, WORD continueFlag) {
    if (!is_continue_flag(continueFlag)) return ERROR_INVALID_CONTINUE_INTERPOLATION_MOTION;
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    // A segment carries neither axes nor speed; both went out with tavro_conti_interp_begin and
    // hold for the whole sequence.
    MotionRequest r =
        korvx::record(korvx::conti_line2::Request{.XPulses = dx, .YPulses = dy, .Continue = continueFlag});
    return send_mapped(slot, KORVX_REQ_CONTI_INTERP_LINE2_MOVE, r, ERROR_CONTI_INTERP_LINE2_MOVE);
}

ResultCode tavro_conti_arc2_move(BYTE slot, WORD direction, LONG cx, LONG cy, LONG ex, LONG ey, WORD continueFlag) {
    if (!is_continue_flag(continueFlag)) return ERROR_INVALID_CONTINUE_INTERPOLATION_MOTION;
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    // The direction is judged after the card, the reverse of tavro_t_arc2_move. With a wrong
    // direction and no open card, this call answers ERROR_INVALID_CARD_ID and that one the
    // direction error.
    if (!is_arc_direction(direction)) return ERROR_INVALID_INTERPOLATION_ARC_DIRECTION;
    MotionRequest r = korvx::record(korvx::conti_arc2::Request{
        .ArcCommand = direction, .CentreX = cx, .CentreY = cy, .EndX = ex, .EndY = ey, .Continue = continueFlag});
    return send_mapped(slot, KORVX_REQ_CONTI_INTERP_ARC2_MOVE, r, ERROR_CONTI_INTERP_ARC2_MOVE);
}

ResultCode tavro_conti_interp_end(BYTE slot) {
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    MotionRequest r{};
    // The saved ranges are known only from this reply, which arrives in the same record, so a
    // failed request returns with no range restored.
    if (const auto rc = send_mapped(slot, KORVX_REQ_CONTI_INTERP_CLEAR, r, ERROR_CONTI_INTERP_CLEAR)) return rc;
    // The reply names the axes whose ranges the driver saved at the begin.
    using namespace korvx::conti_clear;
    // A failed restore is returned to the caller, unlike the failed raise in
    // tavro_conti_interp_begin, and the second pair is then not tried.
    if (const auto rc = tavro_set_range(slot, get(r, RestoreAxis), get(r, SavedRange))) return rc;
    // The second pair is optional: a 0 in either its axis or its range means there is nothing more
    // to restore, and the call ends in success.
    if (get(r, RestoreAxis2) != 0 && get(r, SavedRange2) != 0)
        if (const auto rc = tavro_set_range(slot, get(r, RestoreAxis2), get(r, SavedRange2))) return rc;
    return SUCCESS_NO_ERROR;
}

}  // extern "C"
