#pragma once
// The three functions of the Windows CE builds of the controller SDK that this
// system calls: byte port access at absolute port numbers and the slot count.
#include "platform/win32/windows.h"

extern "C" {

// The byte read from the port, in the low 8 bits.
DWORD _vam_inp(WORD port);
// Writes the byte at once, in call order.
void _vam_outp(WORD port, BYTE value);
// The number of I/O slots without the CPU slot: from the backplane's slot
// code at port 0x7023 (code 7 means 7 slots, codes 1 to 6 one less, code 0 255).
DWORD vam_GetSlotCount();

}  // extern "C"
