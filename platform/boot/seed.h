#pragma once
// The registry keys the controller's installation writes, from its rig.
#include "platform/hw/rig.h"
#include "platform/win32/registry.h"

namespace tavro::platform {

// Brano XP embedded: the kernel driver's service key.
inline constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\tavrof";
// Windows CE: the device manager's list of loaded instances (volatile).
inline constexpr const char* kActiveKey = "Drivers\\Active";

// Writes the installation's keys for every registered slot of the rig.
void seed_installation(Registry& registry, const hw::Rig& rig);

}  // namespace tavro::platform
