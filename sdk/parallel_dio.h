#pragma once
// The five digital exports on a parallel I/O module in a slot: outputs
// written byte by byte and remembered per slot, inputs read and inverted.
#include <cstdint>

#include "platform/win32/windows.h"

namespace vam::parallel {

BOOL write_outputs(std::uint8_t slot, int count, DWORD value);
BOOL write_output_bit(std::uint8_t slot, int count, int channel, int bit);
DWORD outputs(std::uint8_t slot);
DWORD inputs(std::uint8_t slot, int count);

}  // namespace vam::parallel
