// libFuzzer target of the private-profile (INI) calls: each input is the
// content of an INI file in the controller's Windows directory. Every section
// and key it lists is read back; a key written into the first section must
// then read back as written, and the file's other keys keep their values
// (checked for files without NUL bytes).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/boot/controller.h"
#include "platform/hw/rig.h"
#include "platform/win32/windows.h"

namespace {

constexpr const char* kFile = "fuzz.ini";

std::filesystem::path start() {
    char dir[] = "/tmp/tavro_profile_fuzz_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    tavro::platform::BootOptions options;
    options.rig = tavro::hw::default_rig(tavro::hw::PlatformKind::BranoXpe);
    options.state_dir = dir;
    options.manual_clock = true;
    return tavro::platform::boot(std::move(options)).file_root() / "C/WINDOWS" / kFile;
}

// The names of a double-NUL list as the profile calls return it.
std::vector<std::string> names(const char* list, DWORD length) {
    std::vector<std::string> out;
    for (DWORD at = 0; at < length;) {
        const std::string name(list + at);
        if (name.empty()) break;
        out.push_back(name);
        at += static_cast<DWORD>(name.size()) + 1;
    }
    return out;
}

std::string value(const char* section, const char* key) {
    char buffer[4096];
    GetPrivateProfileStringA(section, key, "\x01", buffer, sizeof buffer, kFile);
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = start();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    static char list[1 << 16];
    struct Entry {
        std::string section, key, value;
    };
    std::vector<Entry> entries;
    const auto sections = names(list, GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, kFile));
    for (const auto& section : sections) {
        for (const auto& key : names(list, GetPrivateProfileStringA(section.c_str(), nullptr, "", list, sizeof list, kFile))) {
            entries.push_back({section, key, value(section.c_str(), key.c_str())});
            GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, kFile);
        }
    }
    // Names with a NUL byte cannot travel through the 8-bit calls' strings:
    // such a file is only read.
    if (std::memchr(data, 0, size) != nullptr) return 0;
    const std::string section = sections.empty() ? "Fuzz" : sections.front();
    if (!WritePrivateProfileStringA(section.c_str(), "FuzzWritten", "value 1", kFile)) std::abort();
    if (value(section.c_str(), "FuzzWritten") != "value 1") std::abort();
    for (const auto& e : entries) {
        if (strcasecmp(e.key.c_str(), "FuzzWritten") == 0) continue;
        if (value(e.section.c_str(), e.key.c_str()) != e.value) std::abort();
    }
    return 0;
}
