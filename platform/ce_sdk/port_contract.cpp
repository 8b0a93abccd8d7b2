// The port contract of the Windows CE builds of the controller SDK
// (SelvoSDK, BranoSDK_CE): what the CE stream driver and the slot
// configuration tool call, with the arithmetic of the SDK's own build.
#include "sdk/ports.h"
#include "vam_sdk.h"

extern "C" {

DWORD _vam_inp(WORD port) { return vam::in(port); }

void _vam_outp(WORD port, BYTE value) { vam::out(port, value); }

DWORD vam_GetSlotCount(void) { return vam::slot_count(vam::in(vam::kPortSlotCode)); }

}  // extern "C"
