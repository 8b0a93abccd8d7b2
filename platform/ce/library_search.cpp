// Finding a driver library by the name the registry gives it.
#include "ce/library_search.h"

#include <filesystem>
#include <vector>

#include "boot/controller.h"

namespace tavro::ce {
namespace {

namespace fs = std::filesystem;

// The registry names libraries as the target system does ("TAVRO.DLL");
// their files here are lower case without the extension.
std::string base_name(const std::string& dll_name) {
    std::string base = dll_name.substr(dll_name.find_last_of("\\/") + 1);
    for (auto& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (base.ends_with(".dll")) base.resize(base.size() - 4);
    return base;
}

}  // namespace

std::string find_driver_library(const std::string& dll_name, const std::string& suffix) {
    const std::string base = base_name(dll_name);
    if (base.empty()) return {};
    std::vector<std::string> files;
    if (!suffix.empty()) files.push_back(base + "_" + suffix + ".so");
    files.push_back(base + ".so");
    for (const auto& dir : platform::library_search_dirs()) {
        for (const auto& file : files) {
            std::error_code ec;
            if (fs::is_regular_file(dir / file, ec)) return (dir / file).string();
        }
    }
    return {};
}

}  // namespace tavro::ce
