// The calls of the motion library that Vorpan makes, bound by ordinal from
// the build's library.
#pragma once

#include "utilities/common/motion_import.h"

#define VORPAN_MOTION_CALLS(X)                                                                       \
    X(tavro_scan) X(tavro_get_cardinfo) X(tavro_open_all) X(tavro_close_all) X(tavro_get_Vorbus_DI) \
    X(tavro_set_Vorbus_DO)

struct RemoteIoApi {
    VORPAN_MOTION_CALLS(TAVRO_IMPORT_FIELD)
};

// The loaded module, or null (nothing left loaded) when the library or one
// of the ordinals is missing.
HMODULE load_remote_io_api(MotionLibraryBuild build, RemoteIoApi& api);

namespace vorpan {
#ifdef UNICODE
inline constexpr MotionLibraryBuild kLibrary = MotionLibraryBuild::Selvo;
inline constexpr bool kCentred = true;
#else
inline constexpr MotionLibraryBuild kLibrary = MotionLibraryBuild::Xp;
inline constexpr bool kCentred = false;
#endif
}  // namespace vorpan
