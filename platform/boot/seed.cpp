// What the installation of each platform kind leaves in the registry. On
// Brano XP embedded the driver's setup writes the service key with a sub-key
// per slot; on Windows CE the driver keys are those the slot configuration
// tool writes (Brano CE 6) or the platform image carries (Selvo).
#include "platform/boot/seed.h"

#include <string>

#include "platform/hw/modules.h"

namespace tavro::platform {
namespace {

constexpr DWORD kUnsetByte = 0xFF;

struct CeModule {
    hw::ModuleKind kind;
    const char* prefix;
    const char* dll;
    const char* friendly_name;
};

// A registered slot whose module is not a Quemo card gets the TavroF key:
// the installation expected a TavroF there, and the driver checks the id.
constexpr CeModule kCeModules[] = {
    {hw::ModuleKind::Quemo, "MOT", "QUEMO.DLL", "TALVIK-QUEMO"},
    {hw::ModuleKind::QuemoF, "MOT", "QUEMO.DLL", "TALVIK-QUEMOF"},
    {hw::ModuleKind::TavroF, "ZEV", "TAVRO.DLL", "TALVIK-TAVROF"},
};

const CeModule& ce_module(hw::ModuleKind kind) {
    for (const auto& m : kCeModules) {
        if (m.kind == kind) return m;
    }
    return kCeModules[2];
}

void seed_service_key(Registry& reg, const hw::Rig& rig) {
    reg.set_dword(kServiceKey, "Type", 1);          // kernel driver
    reg.set_dword(kServiceKey, "Start", 2);         // loaded at boot
    reg.set_dword(kServiceKey, "ErrorControl", 1);
    reg.set(kServiceKey, "ImagePath", RegValue::string("System32\\DRIVERS\\tavrof.sys", REG_EXPAND_SZ));
    for (unsigned slot = 1; slot < hw::kSlotCount; ++slot) {
        if (!rig.slots[slot].registered) continue;
        const std::string key = std::string(kServiceKey) + "\\tavrof-" + std::to_string(slot);
        reg.set_dword(key, "ModuleID", hw::kModuleIdTavroF);
        reg.set_dword(key, "BaseAddress", hw::slot_base(slot));
    }
}

// The 13 values of a driver key, in the order the slot tool writes them.
void seed_driver_keys(Registry& reg, const hw::Rig& rig, const std::string& root) {
    for (unsigned slot = 0; slot < hw::kSlotCount; ++slot) {
        const auto& s = rig.slots[slot];
        if (!s.registered) continue;
        const CeModule& m = ce_module(s.module);
        const DWORD index = slot + 1;
        const std::string key = root + "\\" + m.prefix + std::to_string(index);
        reg.set_string(key, "Dll", m.dll);
        reg.set_string(key, "Prefix", m.prefix);
        reg.set_dword(key, "Order", 8);
        reg.set_dword(key, "IoLen", hw::kSlotWindowLength);
        reg.set_dword(key, "Priority256", 10);
        reg.set_dword(key, "Stride", s.stride);
        reg.set_dword(key, "IoBase", hw::slot_base(slot));
        reg.set_dword(key, "SlotNum", slot);
        reg.set_dword(key, "Index", index);
        reg.set_dword(key, "ModuleID", kUnsetByte);
        reg.set_string(key, "FriendlyName", m.friendly_name);
        reg.set_dword(key, "Irq", kUnsetByte);
        reg.set_dword(key, "SysIntr", kUnsetByte);
    }
}

}  // namespace

void seed_installation(Registry& reg, const hw::Rig& rig) {
    switch (rig.kind) {
        case hw::PlatformKind::BranoXpe:
            seed_service_key(reg, rig);
            break;
        case hw::PlatformKind::BranoCe6: seed_driver_keys(reg, rig, "Drivers\\BuiltIn"); break;
        case hw::PlatformKind::Selvo: seed_driver_keys(reg, rig, "Drivers\\BuiltOut"); break;
    }
}

}  // namespace tavro::platform
