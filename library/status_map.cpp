// The driver's refusal words and the result codes they stand for.
#include <algorithm>

#include "command.h"

namespace tavro::lib {

namespace {

struct StatusMapping {
    WORD status;
    ResultCode result;
};

// Several refusals share a result: four end as ERROR_CONFIG_IS_NEEDED and two as
// ERROR_CONTI_INTERP_INTERRUPTED, so the driver's word cannot be recovered from the code.
constexpr StatusMapping kStatusMap[] = {
    {DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED, ERROR_CONFIG_IS_NEEDED},
    {DRV_ERROR_MOTION_NOT_COMPLETE, ERROR_MOTION_NOT_COMPLETE},
    {DRV_ERROR_CONFLICT_WITH_SOFTLIMIT, ERROR_CONFLICT_WITH_SOFTLIMIT},
    {DRV_ERROR_CONFLICT_WITH_VRING, ERROR_CONFLICT_WITH_VRING},
    {DRV_ERROR_INTERPOLATION_NOT_COMPLETE, ERROR_INTERPOLATION_NOT_COMPLETE},
    {DRV_ERROR_CONTI_INTERP_NOT_SET, ERROR_CONFIG_IS_NEEDED},
    {DRV_ERROR_CONTI_INTERP_NOT_RUNNING, ERROR_CONTI_INTERP_INTERRUPTED},
    {DRV_ERROR_CONTI_INTERP_NEXT_NOT_READY, ERROR_CONTI_INTERP_NEXT_NOT_READY},
    {DRV_ERROR_CONTI_INTERP_STOPPED, ERROR_CONTI_INTERP_INTERRUPTED},
    {DRV_ERROR_NOT_CONSTANT_SPEED, ERROR_NOT_CONSTANT_SPEED_IN_T_MOVE},
    {DRV_ERROR_INVALID_OPERATION_IN_S_CURVE, ERROR_INVALID_OPERATION_IN_S_CURVE},
    {DRV_ERROR_SPEED_CHANGE_IN_ACC_DEC, ERROR_SPEED_CHANGE_FAIL_IN_ACC_DEC},
    {DRV_ERROR_MOTION_IS_COMPLETED, ERROR_MOTION_IS_COMPLETED},
    {DRV_ERROR_CONFLICT_WITH_INTERPOLATION_MOVE, ERROR_CONFLICT_WITH_INTERPOLATION_MOVE},
    {DRV_ERROR_HELD_AXES_MISMATCH, ERROR_HELD_AXES_MISMATCH},
    {DRV_ERROR_CONFLICT_WITH_MPG_MODE, ERROR_CONFLICT_WITH_MPG_MODE},
    {DRV_ERROR_AXES_ALREADY_HELD, ERROR_AXES_ALREADY_HELD},
    {DRV_ERROR_NEAR_HOME_SEARCH_NOT_CONFIGURED, ERROR_CONFIG_IS_NEEDED},
    {DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED, ERROR_CONFIG_IS_NEEDED},
};

}  // namespace

// Meant for refusals: the callers test for DRV_SUCCESS first, as it has no row here. failingAxes
// matters only for DRV_ERROR_OCCURS_IN_AXES, so a caller whose w1 is no mask can pass 0.
ResultCode map_driver_status(WORD status, DWORD failingAxes) {
    // The code carries the failing axes: -(300 + mask), kept to 16 bits.
    if (status == DRV_ERROR_OCCURS_IN_AXES) {
        // The subtraction is unsigned and wraps by definition. A mask of 3 leaves 0xFED1, which is
        // -303 as a signed 16-bit number.
        return static_cast<ResultCode>(static_cast<WORD>(0u - 300u - failingAxes));
    }
    // Takes the first row that matches, so a second row for the same status would have no effect.
    const auto found = std::find_if(std::begin(kStatusMap), std::end(kStatusMap),
                                    [status](const StatusMapping& m) { return m.status == status; });
    if (found != std::end(kStatusMap)) return found->result;
    // A status without a row reaches the caller under its own number.
    return static_cast<ResultCode>(status);
}

}  // namespace tavro::lib
