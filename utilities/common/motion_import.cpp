#include "utilities/common/motion_import.h"

#include "library/module_definition.h"

HMODULE load_motion_library(MotionLibraryBuild build) {
    return LoadLibraryA(build == MotionLibraryBuild::Xp ? "tavrof_DLL" : "tavro_dll");
}

FARPROC import_by_ordinal(HMODULE module, MotionLibraryBuild build, std::string_view name) {
    for (const auto& e : kExportOrdinals) {
        if (e.name != name) continue;
        const unsigned short ordinal = build == MotionLibraryBuild::Xp ? e.xp : e.ce;
        return ordinal == 0 ? nullptr : GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    }
    return nullptr;
}
