// Each build's ordinal table against what the built library exports: every
// export has its ordinal, every ordinal resolves to the export of its name,
// and the library exports nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "platform/boot/test_controller.h"
#include "module_definition.h"
#include "platform/win32/windows.h"

namespace {

namespace hw = tavro::hw;

struct Build {
    const char* name;
    const char* file;
    hw::PlatformKind kind;
    bool ce;
};

constexpr Build kBuilds[] = {
    {"BranoXpe", "tavrof_DLL.so", hw::PlatformKind::BranoXpe, false},
    {"Selvo", "tavro_dll_selvo.so", hw::PlatformKind::Selvo, true},
    {"BranoCe6", "tavro_dll_ce6.so", hw::PlatformKind::BranoCe6, true},
};

// The defined dynamic symbols of a shared object, as the host's tools list
// them, less those a sanitizer adds ("__odr_asan..."): reserved names that no
// export can carry.
std::set<std::string> exported_symbols(const std::string& file) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name && name.rfind("__", 0) != 0) names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

class ModuleDefinition : public ::testing::TestWithParam<Build> {};

TEST_P(ModuleDefinition, OrdinalsMatchTheExports) {
    const Build& build = GetParam();
    const char* bin = std::getenv("TAVRO_BIN");
    ASSERT_NE(bin, nullptr);
    const std::string file = std::string(bin) + "/" + build.file;

    std::set<std::string> expected = {"tavro_dll_ordinals"};
    for (const auto& e : kExportOrdinals) expected.emplace(e.name);
    EXPECT_EQ(exported_symbols(file), expected);

    tavro::platform::TestController controller(build.kind);
    const HMODULE module = LoadLibraryA(build.ce ? "tavro_dll" : "tavrof_DLL");
    ASSERT_NE(module, nullptr);
    for (const auto& e : kExportOrdinals) {
        const std::string name(e.name);
        const WORD ordinal = build.ce ? e.ce : e.xp;
        const FARPROC byName = GetProcAddress(module, name.c_str());
        ASSERT_NE(byName, nullptr) << name;
        EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), byName) << name << " @" << ordinal;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(9)), GetProcAddress(module, "tavro_set_range"));
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(10)), GetProcAddress(module, "tavro_get_range_settings"));
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(build.ce ? 63 : 21)), nullptr) << "an ordinal of no export";
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Builds, ModuleDefinition, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
