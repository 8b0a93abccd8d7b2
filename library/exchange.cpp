// One request to a card's driver: a single synchronous device-control call,
// the record serving as input and output buffer.
#include "command.h"

namespace tavro::lib {

bool exchange_on(HANDLE device, KorvxRequest request, MotionRequest& record) {
    record.w[0] = 0;
    DWORD returned = 0;
    return DeviceIoControl(device, request_code(request), &record, sizeof record, &record, sizeof record, &returned,
                           nullptr) != FALSE;
}

bool exchange(unsigned slot, KorvxRequest request, MotionRequest& record) {
    const CardTableEntry* entry = card_entry(slot);
    if (entry == nullptr || !card_is_open(*entry)) return false;
    return exchange_on(entry->deviceHandle, request, record);
}

}  // namespace tavro::lib
