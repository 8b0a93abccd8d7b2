// Fuzz target of the configuration loader: each input is the content of the
// configuration file, applied by the Brano XP embedded build to the two
// open cards of the default rig. A result outside the loader's codes aborts.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "tavro_api.h"
#include "platform/win32/paths.h"

namespace {

struct Loader {
    decltype(&tavro_load_config) load = nullptr;
    std::filesystem::path file;
};

Loader start() {
    char dir[] = "/tmp/tavro_loader_fuzz_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    tavro::platform::BootOptions options;
    options.rig = tavro::hw::default_rig(tavro::hw::PlatformKind::BranoXpe);
    options.state_dir = dir;
    options.manual_clock = true;
    tavro::platform::boot(std::move(options));

    const char* bin = std::getenv("TAVRO_BIN");
    const std::string library = std::string(bin ? bin : ".") + "/tavrof_DLL.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::abort();
    }
    auto open_all = reinterpret_cast<decltype(&tavro_open_all)>(dlsym(handle, "tavro_open_all"));
    Loader loader;
    loader.load = reinterpret_cast<decltype(&tavro_load_config)>(dlsym(handle, "tavro_load_config"));
    if (!open_all || !loader.load || open_all() != 0) std::abort();

    DWORD error = 0;
    const auto host = tavro::platform::host_path("\\System_Disk\\Talvik\\System\\TAVROF_Config.bin", error);
    if (!host) std::abort();
    std::filesystem::create_directories(host->parent_path());
    loader.file = *host;
    return loader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Loader loader = start();
    {
        std::ofstream out(loader.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const ResultCode rc = loader.load(nullptr);
    // The bus logs every port access; nothing here reads the logs.
    auto& machine = tavro::platform::controller().machine();
    for (unsigned slot = 0; slot < tavro::hw::kSlotCount; ++slot)
        if (auto* log = machine.log(slot)) log->clear();
    if (rc != 0 && rc != ERROR_CONFIG_FILE_ACCESS && rc != ERROR_CONFIG_CARD_MISSING &&
        rc != ERROR_INVALID_FILTER_CONFIGURATION)
        std::abort();
    return 0;
}
