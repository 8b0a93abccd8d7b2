// Where the state directory and the libraries lie when nothing names them.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/boot/controller.h"
#include "platform/win32/text.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Works out where the state directory and library files lie from the environment and the running
// program. A DLL name is cut to its base and turned into candidate file names, which are tried in
// one search directory after another. An earlier directory therefore wins, even if a later one
// holds a more specific name.
struct KindSuffix {
    hw::PlatformKind kind;
    std::string_view suffix;
};
constexpr KindSuffix kSuffixes[] = {
    {hw::PlatformKind::BranoXpe, "xpe"},
    {hw::PlatformKind::BranoCe6, "ce6"},
    {hw::PlatformKind::Selvo, "selvo"},
};

std::string base_of(std::string_view dll_name) {
    const auto cut = dll_name.find_last_of("\\/");
    std::string base(cut == std::string_view::npos ? dll_name : dll_name.substr(cut + 1));
    // The size test leaves a bare ".dll" whole; "x\\y.dll" gives "y".
    if (base.size() > 4 && iequals(std::string_view(base).substr(base.size() - 4), ".dll")) base.resize(base.size() - 4);
    return base;
}

fs::path entry_ignoring_case(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    // An exact match is preferred when several names differ only in case.
    if (fs::is_regular_file(dir / name, ec)) return dir / name;
    // A missing or unreadable directory sets the error code, which ends the loop with an empty
    // result.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (iequals(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

}  // namespace

fs::path default_state_dir() {
    // A relative path is ignored, as if the variable were unset.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return fs::path(state) / "tavro";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return fs::path(home) / ".local" / "state" / "tavro";
    }
    return fs::temp_directory_path() / "tavro-state";
}

std::vector<fs::path> library_search_dirs() {
    std::vector<fs::path> dirs;
    if (const char* bin = std::getenv("TAVRO_BIN"); bin != nullptr && *bin != 0) dirs.emplace_back(bin);
    std::error_code ec;
    if (auto exe = fs::read_symlink("/proc/self/exe", ec); !ec) dirs.push_back(exe.parent_path());
    Dl_info info{};
    // Looks up the module that contains this very function, be it the program or a shared library.
    if (dladdr(reinterpret_cast<void*>(&library_search_dirs), &info) != 0 && info.dli_fname != nullptr) {
        dirs.push_back(fs::absolute(info.dli_fname, ec).parent_path());
    }
    return dirs;
}

std::string_view library_suffix(hw::PlatformKind kind) {
    for (const auto& s : kSuffixes) {
        if (s.kind == kind) return s.suffix;
    }
    return {};
}

fs::path find_library_file(std::string_view dll_name, std::string_view suffix) {
    const std::string base = base_of(dll_name);
    if (base.empty()) return {};
    // "TAVRO.DLL" with suffix "ce6" gives TAVRO_ce6.so, TAVRO.so and libTAVRO.so, in that order.
    std::vector<std::string> names;
    if (!suffix.empty()) names.push_back(base + "_" + std::string(suffix) + ".so");
    names.push_back(base + ".so");
    names.push_back("lib" + base + ".so");
    for (const auto& dir : library_search_dirs()) {
        for (const auto& name : names) {
            if (auto found = entry_ignoring_case(dir, name); !found.empty()) return found;
        }
    }
    return {};
}

}  // namespace tavro::platform
