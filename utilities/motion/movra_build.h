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
inline constexpr int kIconLoadSize = 32;
#else
inline constexpr MotionLibraryBuild kLibrary = MotionLibraryBuild::Xp;
inline constexpr bool kFlatButtons = true;
inline constexpr bool kGreyDisabledIcons = true;
inline constexpr bool kFocusCaptionColours = true;
inline constexpr int kIconLoadSize = 0;  // the resource's own size
#endif

}  // namespace movra
