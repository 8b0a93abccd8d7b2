/*
 * Fills a MotionLibrary with the entry points of the library built for this controller, stopping
 * at the first that is missing.
 */
#include "motion_library.h"

#include <cstdio>

bool load_motion_library(MotionLibrary& library) {
    const char* name = motion_library_name();
    const HMODULE module = LoadLibraryA(name);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load the motion library %s (error %u)\n", name, GetLastError());
        return false;
    }
// Expands once per name in EXAMPLE_MOTION_CALLS, which also generates the struct's fields, so a
// call added to that list gets both its field and its lookup.
#define EXAMPLE_MOTION_RESOLVE(call)                                                         \
    library.call = reinterpret_cast<decltype(&::call)>(GetProcAddress(module, #call));       \
    if (library.call == nullptr) {                                                           \
        std::fprintf(stderr, "the motion library %s has no %s\n", name, #call);              \
        return false;                                                                        \
    }
    EXAMPLE_MOTION_CALLS(EXAMPLE_MOTION_RESOLVE)
#undef EXAMPLE_MOTION_RESOLVE
    return true;
}
