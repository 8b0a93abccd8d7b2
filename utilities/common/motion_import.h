// The motion library as a utility binds it: the library of the build's
// platform, each export imported by its ordinal in that build.
#pragma once

#include <string_view>

#include "tavro_api.h"

enum class MotionLibraryBuild { Xp, Selvo };

// Loads "tavrof_DLL" (Xp) or "tavro_dll" (Selvo); null when it is missing.
HMODULE load_motion_library(MotionLibraryBuild build);
// The export `name` of a loaded library, resolved by its ordinal in `build`;
// null when the build has no such ordinal.
FARPROC import_by_ordinal(HMODULE module, MotionLibraryBuild build, std::string_view name);

// For a utility's table of calls (an X-list of export names): one field per
// call, and its resolution inside a loader that has `module`, `build` and
// `api` at hand, which unloads the library and answers null at the first
// ordinal that is missing.
#define TAVRO_IMPORT_FIELD(name) decltype(&::name) name = nullptr;
#define TAVRO_IMPORT_RESOLVE(name)                                                                        \
    api.name = reinterpret_cast<decltype(&::name)>(import_by_ordinal(module, build, #name));              \
    if (api.name == nullptr) {                                                                            \
        FreeLibrary(module);                                                                              \
        return nullptr;                                                                                   \
    }
