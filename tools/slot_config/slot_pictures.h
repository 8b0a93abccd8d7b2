// Cadrel's pictures (ours): the strip of slot pictures, the tool's icon and
// the picture at the dialog's top left.
#pragma once

#include "utilities/common/picture.h"

namespace cadrel {

using utility::Picture;

// Eight pictures of 17 x 18 pixels side by side in 139 x 18, white the
// transparent colour: a card, then a chip, plain or with a mark.
const Picture& slot_image_strip();
// The tool: a backplane with cards (32 x 32).
extern const Picture kToolIcon;
// Modules being found: a card under a magnifying glass (32 x 32).
extern const Picture kModulesIcon;

}  // namespace cadrel
