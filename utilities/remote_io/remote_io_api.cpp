#include "utilities/remote_io/remote_io_api.h"

HMODULE load_remote_io_api(MotionLibraryBuild build, RemoteIoApi& api) {
    const HMODULE module = load_motion_library(build);
    if (module == nullptr) return nullptr;
    VORPAN_MOTION_CALLS(TAVRO_IMPORT_RESOLVE)
    return module;
}
