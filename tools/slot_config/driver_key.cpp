#include "tools/slot_config/driver_key.h"

#include <array>

namespace {

constexpr DWORD kLoadOrder = 8;
constexpr DWORD kWindowLength = 0x80;
constexpr DWORD kPriority = 10;
constexpr DWORD kStride = 1;
// ModuleID until the driver writes the id it found; Irq and SysIntr unused.
constexpr DWORD kUnset = 0xFF;

}  // namespace

std::u16string driver_key_name(const SupportedModule& module, int slot) {
    std::u16string name(module.prefix);
    for (const char c : std::to_string(slot + 1)) name += static_cast<char16_t>(c);
    return name;
}

std::u16string driver_key_path(std::u16string_view name) {
    std::u16string path(kBuiltInRoot);
    path += u'\\';
    path += name;
    return path;
}

std::array<DriverKeyValue, kDriverKeyValues> driver_key_values(const SupportedModule& module, int slot) {
    const auto s = static_cast<DWORD>(slot);
    return {{
        {u"Dll", REG_SZ, module.dll, 0},
        {u"Prefix", REG_SZ, module.prefix, 0},
        {u"Order", REG_DWORD, {}, kLoadOrder},
        {u"IoLen", REG_DWORD, {}, kWindowLength},
        {u"Priority256", REG_DWORD, {}, kPriority},
        {u"Stride", REG_DWORD, {}, kStride},
        {u"IoBase", REG_DWORD, {}, slot_port(slot)},
        {u"SlotNum", REG_DWORD, {}, s},
        {u"Index", REG_DWORD, {}, s + 1},
        {u"ModuleID", REG_DWORD, {}, kUnset},
        {u"FriendlyName", REG_SZ, module.friendlyName, 0},
        {u"Irq", REG_DWORD, {}, kUnset},
        {u"SysIntr", REG_DWORD, {}, kUnset},
    }};
}
