// On the build machine the controller is simulated, and it boots as the
// Brano XP embedded controller unless TAVRO_PLATFORM (or a rig file named by
// TAVRO_RIG) says otherwise. The CE builds of this program run on their own
// kind of controller by default: the choice is made before the library is
// loaded, because its first attach already scans the controller.
#include <cstdlib>

namespace {

void choose_controller_kind() { setenv("TAVRO_PLATFORM", EXAMPLE_CONTROLLER_KIND, 0); }

}  // namespace

__attribute__((section(".preinit_array"), used)) static void (*const kChooseControllerKind)() = choose_controller_kind;
