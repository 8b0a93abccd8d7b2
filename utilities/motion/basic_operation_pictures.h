// The Basic Operation dialog's pictures, shared by both builds' resources.
#pragma once

#include "utilities/motion/movra_pictures.h"

namespace movra {

// Lamps: unlit, and lit green, red and amber.
extern const Picture kLampDark, kLampGreen, kLampRed, kLampAmber;
// The buttons: fast forward, rewind, a square, a lightning flash, a waste
// bin and gears.
extern const Picture kForwardIcon, kReverseIcon, kStopIcon, kResetIcon, kClearIcon, kToConfigIcon;

}  // namespace movra
