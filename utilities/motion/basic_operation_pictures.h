// The Basic Operation dialog's pictures, shared by both builds' resources.
#pragma once

#include "utilities/motion/movra_pictures.h"

namespace movra {

// Lamps: unlit, and lit green, red and amber; the servo lamp off and on.
extern const Picture kLampDark, kLampGreen, kLampRed, kLampAmber, kServoOff, kServoOn;
// The card tree's images: a circuit board and a gear.
extern const Picture kTreeCard, kTreeAxis;
// The buttons: an upward arrow, fast forward, rewind, a square, a lightning
// flash, a waste bin and gears.
extern const Picture kReturnIcon, kForwardIcon, kReverseIcon, kStopIcon, kResetIcon, kClearIcon, kToConfigIcon;

}  // namespace movra
