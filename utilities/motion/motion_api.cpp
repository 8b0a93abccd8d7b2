#include "utilities/motion/motion_api.h"

#include <string_view>

#include "library/module_definition.h"

namespace {

unsigned short ordinal_of(MotionLibraryBuild build, std::string_view name) {
    for (const auto& e : kExportOrdinals)
        if (e.name == name) return build == MotionLibraryBuild::Xp ? e.xp : e.ce;
    return 0;
}

}  // namespace

HMODULE load_motion_api(MotionLibraryBuild build, MotionApi& api) {
    const HMODULE module = LoadLibraryA(build == MotionLibraryBuild::Xp ? "tavrof_DLL" : "tavro_dll");
    if (module == nullptr) return nullptr;
#define MOVRA_MOTION_RESOLVE(name)                                                                            \
    api.name = reinterpret_cast<decltype(&::name)>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal_of(build, #name)))); \
    if (api.name == nullptr) {                                                                                \
        FreeLibrary(module);                                                                                  \
        return nullptr;                                                                                       \
    }
    MOVRA_MOTION_CALLS(MOVRA_MOTION_RESOLVE)
#undef MOVRA_MOTION_RESOLVE
    return module;
}
