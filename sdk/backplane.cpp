// Port primitives, slot addressing and the backplane exports. The port and
// slot functions are one port instruction each, with no checks and no locks:
// the bit-banged memory and serial-number protocols call them thousands of
// times per transfer.
#include <cstdio>

#include "sdk/ports.h"
#include "vam_sdk.h"

namespace {

// The presence register and the routing register have one bit per slot 0 to
// 7; other slot numbers have no bit (and a shift past 31 would be undefined).
bool has_slot_bit(unsigned slot) { return slot < vam::kSlots; }

}  // namespace

extern "C" {

DWORD _vam_inp(WORD port) { return vam::in(port); }
void _vam_outp(WORD port, BYTE value) { vam::out(port, value); }
void GPIO_OutputByte(WORD port, BYTE value) __attribute__((alias("_vam_outp")));
DWORD GPIO_InputByte(WORD port) { return vam::in(port); }
DWORD GPIO_InputWord(WORD port) { return vam::in_word(port); }
void GPIO_OutputWord(WORD port, WORD value) { vam::out_word(port, value); }

DWORD _vam_get_slot_offset(BYTE slot) { return vam::slot_offset(slot); }
DWORD _vam_slot_inp(BYTE slot, int offset) { return vam::in(vam::slot_port(slot, offset)); }
void _vam_slot_outp(BYTE slot, int offset, BYTE value) { vam::out(vam::slot_port(slot, offset), value); }

DWORD _vam_get_base_address(DWORD) { return 0; }
DWORD _vam_map(DWORD) __attribute__((alias("_vam_get_base_address")));
DWORD _vam_slot_map(DWORD) __attribute__((alias("_vam_get_base_address")));

DWORD vam_GetSlotCount(void) { return vam::slot_count(vam::in(vam::kPortSlotCode)); }

void vam_GetBackplaneID(char* text) {
    if (text == nullptr) return;
    std::snprintf(text, 10, "1.0.%d.0", vam::in(vam::kPortHardwareId));
}

DWORD vam_GetDIPSwitch(void) { return static_cast<BYTE>(~vam::in(vam::kPortDipSwitch)); }

// Type-0 and master interrupt enables off, type-0 interrupts acknowledged,
// end of interrupt, DIP switch register released; types 1 and 2 untouched.
void vam_ResetBackplane(void) {
    vam::out(vam::kPortEnable0, 0);
    vam::out(vam::kPortMasterEnable, 0);
    vam::out(vam::kPortClear0, 0xFF);
    vam::out(vam::kPortEoi, 0xFF);
    vam::out(vam::kPortDipSwitch, 0xFF);
}
void vam_ResetSystemToDefault(void) __attribute__((alias("vam_ResetBackplane")));

void vam_EnableRetrigger(int value) { vam::out(vam::kPortRetrigger, static_cast<BYTE>(value)); }

void vam_EOI(void) { vam::out(vam::kPortEoi, 0xFF); }

void vam_ChangeSlot(int slot) {
    if (slot < 0 || !has_slot_bit(static_cast<unsigned>(slot))) return;
    vam::out(vam::kPortRouting, static_cast<BYTE>(~(1u << slot)));
}

WORD GPIO_GetDllVersion(void) { return 3; }
float GPIO_FloatSub(float a, float b) { return a - b; }
int GPIO_ShortSub(int a, int b) { return a - b; }

}  // extern "C"

unsigned long _vam_slot_addr(unsigned char slot, int offset) { return vam::slot_address(slot, offset); }

int _vam_slot_exists(unsigned char slot) {
    if (!has_slot_bit(slot)) return 0;
    return (vam::in(vam::kPortPresence) & (1u << slot)) == 0 ? 1 : 0;
}
