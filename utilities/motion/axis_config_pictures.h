// The Axis Configuration dialog's pictures: the servo states, the tree's
// card and axis, and the faces of its five command buttons.
#pragma once

#include "utilities/common/picture.h"

namespace axiscfg {

using utility::Picture;

// Servo output off (a grey switch) and on (a green one).
extern const Picture kServoOffIcon, kServoOnIcon;
// A circuit board; a blue gear.
extern const Picture kCardIcon, kGearIcon;
// A magnifying glass over a chart, a cartoon face, an upward arrow, an open
// folder, a floppy disk.
extern const Picture kChartIcon, kFigureIcon, kUpArrowIcon, kFolderIcon, kFloppyIcon;

}  // namespace axiscfg
