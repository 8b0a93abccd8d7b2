// At boot of a Windows CE platform the device manager loads one instance per
// driver key of its root; at shutdown it unloads them.
#include "platform/boot/controller.h"
#include "platform/ce/device_manager.h"

namespace tavro::ce {
namespace {

struct KindRoot {
    hw::PlatformKind kind;
    const char* root;            // driver keys
    const char* library_suffix;  // the build of a driver library for this platform
};

constexpr KindRoot kRoots[] = {
    {hw::PlatformKind::Selvo, "Drivers\\BuiltOut", "selvo"},
    {hw::PlatformKind::BranoCe6, "Drivers\\BuiltIn", "ce6"},
};

void start(platform::Controller& controller) {
    for (const auto& r : kRoots) {
        if (r.kind != controller.kind()) continue;
        controller.registry().create_key(kActiveRoot, true);
        set_library_suffix(r.library_suffix);
        load_drivers(r.root);
    }
}

void stop(platform::Controller&) { unload_all_devices(); }

const bool registered = platform::register_driver_stage(
    {"ce-device-manager", {hw::PlatformKind::Selvo, hw::PlatformKind::BranoCe6}, start, stop});

}  // namespace
}  // namespace tavro::ce
