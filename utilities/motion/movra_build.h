// What differs between the utility's two builds, in one place. The Selvo
// build is the UTF-16 build.
#pragma once

#include "utilities/motion/motion_api.h"

namespace movra {

#ifdef UNICODE
inline constexpr MotionLibraryBuild kLibrary = MotionLibraryBuild::Selvo;
inline constexpr bool kFlatButtons = false;
inline constexpr bool kGreyDisabledIcons = false;
inline constexpr bool kFocusCaptionColours = false;
// A button that is not flat shows the raised (or, pressed, sunken) 3-D rectangle.
inline constexpr bool kRaisedFrame = true;
// A flat button's hover ends when a timer tick finds the cursor outside it.
inline constexpr bool kHoverTimer = true;
#else
inline constexpr MotionLibraryBuild kLibrary = MotionLibraryBuild::Xp;
inline constexpr bool kFlatButtons = true;
inline constexpr bool kGreyDisabledIcons = true;
inline constexpr bool kFocusCaptionColours = true;
// A button that is not flat shows the four-line 3-D edge (a shadow frame pressed).
inline constexpr bool kRaisedFrame = false;
// A flat button's hover ends when the system reports the mouse leaving it.
inline constexpr bool kHoverTimer = false;
#endif

inline constexpr UINT_PTR kHoverTimerId = 1;
inline constexpr UINT kHoverTimerMs = 50;

}  // namespace movra
