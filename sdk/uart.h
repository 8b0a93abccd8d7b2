#pragma once
// What the serial-module exports need of the serial layer beyond its exports.
#include "platform/win32/windows.h"

namespace vam {

// The character that ends a reply on the port (its terminator's first), or
// '\r' for a port the table does not hold.
char reply_end(HANDLE port);

// Whether a module answers at `address` on the port's line: "$", the address
// in two upper-case hexadecimal digits, "M"; any reply counts.
BOOL serial_module_answers(HANDLE port, int address);

}  // namespace vam
