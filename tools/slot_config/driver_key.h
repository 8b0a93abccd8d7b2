// The driver key of a slot under HKEY_LOCAL_MACHINE\Drivers\BuiltIn: its
// name and the 13 values the device manager, the driver and the motion
// library read from it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/slot_config/slot_records.h"

inline constexpr const WCHAR* kBuiltInRoot = u"Drivers\\BuiltIn";
inline constexpr const WCHAR* kActiveRoot = u"Drivers\\Active";

// "ZEV<n>" or "MOT<n>" with n = slot + 1.
std::u16string driver_key_name(const SupportedModule& module, int slot);
// "Drivers\BuiltIn\" and the name.
std::u16string driver_key_path(std::u16string_view name);

struct DriverKeyValue {
    const WCHAR* name;
    DWORD type;  // REG_SZ or REG_DWORD
    std::u16string_view text;
    DWORD number;
};
inline constexpr int kDriverKeyValues = 13;

// The values of the slot's key, in the order they are written.
std::array<DriverKeyValue, kDriverKeyValues> driver_key_values(const SupportedModule& module, int slot);

// The order in which the values of a key that cannot be deleted are removed.
inline constexpr const WCHAR* kValueDeleteOrder[kDriverKeyValues] = {
    u"Dll",   u"Order", u"Prefix",   u"IoLen",        u"Priority256", u"Stride", u"SlotNum",
    u"IoBase", u"Index", u"ModuleID", u"FriendlyName", u"Irq",         u"SysIntr"};
