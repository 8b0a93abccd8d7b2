// The card's Vorbus remote-I/O words: input groups 8 to 15 are read from the
// card, output groups 0 to 7 written to it, one 16-bit word per group.
#include "exports_request.h"

using namespace tavro::lib;

namespace {

constexpr WORD kFirstInputGroup = 8;
constexpr WORD kLastInputGroup = 15;
constexpr WORD kLastOutputGroup = 7;
constexpr WORD kReadWord = 1;  // the driver's read mode

}  // namespace

extern "C" {

ResultCode tavro_get_Vorbus_DI(BYTE slot, WORD group, WORD* data, WORD count) {
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    if (count != 1) return ERROR_INVALID_VORBUS_DATA_COUNT;
    if (group < kFirstInputGroup || group > kLastInputGroup) return ERROR_INVALID_VORBUS_SA_GROUP_ADDRESS;
    MotionRequest r = korvx::record(korvx::vorbus_input::Request{.Group = group, .Mode = kReadWord});
    if (!exchange(slot, KORVX_REQ_VORBUS_INPUT, r)) return ERROR_VORBUS_INPUT;
    // The reply's first word carries the input word, never an axis mask.
    if (const WORD status = motion_request_status(r); status != DRV_SUCCESS) return map_driver_status(status, 0);
    return copy_result(guarded_write(data, get(r, korvx::vorbus_input::Data)));
}

ResultCode tavro_set_Vorbus_DO(BYTE slot, WORD group, WORD data) {
    if (const auto rc = check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP)) return rc;
    if (group > kLastOutputGroup) return ERROR_INVALID_VORBUS_RA_GROUP_ADDRESS;
    MotionRequest r = korvx::record(korvx::vorbus_output::Request{.Group = group, .Data = data});
    return send_unmapped(slot, KORVX_REQ_VORBUS_OUTPUT, r, ERROR_VORBUS_OUTPUT);
}

}  // extern "C"
