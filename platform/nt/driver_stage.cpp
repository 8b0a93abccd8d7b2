// At boot of Brano XP embedded the I/O manager loads the kernel driver as the
// system service it is; at shutdown it unloads it.
#include <cstdio>

#include "platform/boot/controller.h"
#include "platform/nt/io_manager.h"

namespace tavro::nt {
namespace {

constexpr char kDriverLibrary[] = "tavrof";
constexpr char16_t kServiceKey[] = u"\\Registry\\Machine\\SYSTEM\\CurrentControlSet\\Services\\tavrof";

void start(platform::Controller&) {
    const std::string path = platform::find_library_file(kDriverLibrary).string();
    std::string error;
    if (path.empty()) {
        std::fprintf(stderr, "tavro: kernel driver %s.so not found\n", kDriverLibrary);
        return;
    }
    if (!NT_SUCCESS(load_driver(path, kServiceKey, &error)))
        std::fprintf(stderr, "tavro: kernel driver not loaded: %s\n", error.c_str());
}

void stop(platform::Controller&) { unload_all_drivers(); }

const bool registered = platform::register_driver_stage(
    {"nt-io-manager", {hw::PlatformKind::BranoXpe}, start, stop});

}  // namespace
}  // namespace tavro::nt
