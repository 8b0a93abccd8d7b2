// tavro_set_range and tavro_get_range_settings.
#include "command.h"

using namespace tavro::lib;

extern "C" {

ResultCode tavro_set_range(BYTE slot, WORD axis, DWORD range) {
    if (range < kRangeMin || range > kRangeMax) return ERROR_INVALID_RANGE;
    if (const ResultCode rc = check_slot_indexed_axis(slot, axis)) return rc;
    MotionRequest r = korvx::record(korvx::range_change::Request{.Axes = axis, .Range = static_cast<LONG>(range)});
    if (!exchange(slot, KORVX_REQ_RANGE_CHANGE, r)) return ERROR_RANGE_CHANGE;
    if (const WORD status = motion_request_status(r); status != DRV_SUCCESS)
        return map_driver_status(status, get(r, korvx::kFailingAxes));
    store_range(slot, axis_index(axis), range);
    return SUCCESS_NO_ERROR;
}

ResultCode tavro_get_range_settings(BYTE slot, WORD axis, LONG settings[6]) {
    if (const ResultCode rc = check_slot_indexed_axis(slot, axis)) return rc;
    const AxisRangeRecord& a = axis_range(slot, axis);
    const DWORD limits[6] = {a.Kmax, a.Kmin, a.Amin, a.Amax, a.Vmin, a.Vmax};
    return copy_result(tavro_guarded_write(settings, limits, sizeof limits) != 0);
}

}  // extern "C"
