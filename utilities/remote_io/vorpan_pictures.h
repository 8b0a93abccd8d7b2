// Vorpan's pictures, shared by both builds' resource sets.
#pragma once

#include "utilities/common/picture.h"

namespace vorpan {

using utility::Picture;

// The program: a panel of lamps, lit and unlit.
extern const Picture kAppIcon;
// An input lamp, lit and unlit (one drawing, two palettes).
extern const Picture kLitLamp, kUnlitLamp;
// A card in the tree.
extern const Picture kCardIcon;

}  // namespace vorpan
