// The ordinal table the loader resolves GetProcAddress(module, ordinal) by,
// for this build.
#include <array>

#include "command.h"
#include "module_definition.h"
#include "platform/win32/dll_exports.h"

using OrdinalTable = std::array<TAVRO_DLL_ORDINAL, kExportCount + 1>;

namespace {

// The names are literals, so each view's data ends in a terminator.
constexpr OrdinalTable build_table() {
    OrdinalTable table{};
    for (std::size_t i = 0; i < kExportCount; ++i) {
        const auto& e = kExportOrdinals[i];
        table[i] = {static_cast<WORD>(tavro::lib::kCeBuild ? e.ce : e.xp), e.name.data()};
    }
    table[kExportCount] = {0, nullptr};
    return table;
}

}  // namespace

// Laid out as the loader reads it: entries in a row, ended by ordinal 0.
extern "C" __attribute__((visibility("default"))) constinit const OrdinalTable tavro_dll_ordinals = build_table();
