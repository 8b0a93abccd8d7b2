/*
 * Loads the motion library, then expands the shared call list to resolve each import.
 */
#include "utilities/motion/motion_api.h"

HMODULE load_motion_api(MotionLibraryBuild build, MotionApi& api) {
    const HMODULE module = load_motion_library(build);
    if (module == nullptr) return nullptr;
    MOVRA_MOTION_CALLS(TAVRO_IMPORT_RESOLVE)
    return module;
}
