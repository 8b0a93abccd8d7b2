// The utility's pictures, shared by both builds' resource sets.
#pragma once

#include "utilities/common/picture.h"

namespace movra {

using utility::Picture;

// The main window's banner: the product name beside an X-Y path.
extern const Picture kBanner;
// The program: a disc with the X and Y axes.
extern const Picture kAppIcon;
// Configuration: three sliders. Basic Operation: a motor and a double arrow.
// Interpolation: a line joining an arc.
extern const Picture kConfigIcon, kBasicIcon, kInterpIcon;

}  // namespace movra
