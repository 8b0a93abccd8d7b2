// Each controller carries the library build of its platform: tavrof_DLL on
// Brano XP embedded, tavro_dll on the Windows CE controllers. On the build
// machine the simulated controller tells which one it is.
#include "platform/boot/controller.h"
#include "motion_library.h"

const char* motion_library_name() {
    return tavro::platform::controller().kind() == tavro::hw::PlatformKind::BranoXpe ? "tavrof_DLL" : "tavro_dll";
}
