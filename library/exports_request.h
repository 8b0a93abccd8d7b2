// The two ways an export ends its one request: status not read (success
// whenever the device call succeeds) or status mapped to a result code.
#pragma once

#include "command.h"

namespace tavro::lib {

inline ResultCode send_unmapped(BYTE slot, KorvxRequest request, MotionRequest& record, ResultCode device_failure) {
    return exchange(slot, request, record) ? SUCCESS_NO_ERROR : device_failure;
}

inline ResultCode send_mapped(BYTE slot, KorvxRequest request, MotionRequest& record, ResultCode device_failure) {
    if (!exchange(slot, request, record)) return device_failure;
    const WORD status = motion_request_status(record);
    return status == DRV_SUCCESS ? SUCCESS_NO_ERROR : map_driver_status(status, get(record, korvx::kFailingAxes));
}

}  // namespace tavro::lib
