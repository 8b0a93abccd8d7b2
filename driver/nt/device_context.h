#pragma once
// The device extension of each slot's device: the kernel frame's own fields,
// then the shared core.
#include "core.h"
#include "platform/nt/kernel.h"

namespace tavrof {

inline constexpr unsigned kLinkNameChars = 256;

// The HAL's byte ports, for the core.
class HalPorts final : public tavro::core::PortAccess {
public:
    std::uint8_t in(std::uint32_t port) override {
        return READ_PORT_UCHAR(reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(port)));
    }
    void out(std::uint32_t port, std::uint8_t value) override {
        WRITE_PORT_UCHAR(reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(port)), value);
    }
};

struct DeviceContext {
    PDEVICE_OBJECT deviceObject;
    WCHAR linkName[kLinkNameChars];  // empty when the link could not be created
    FAST_MUTEX deviceMutex;
    ULONG moduleId;
    ULONG portBase;
    LONG OpenHandleCount;
    // Set when the slot's id byte matched its ModuleID at load; only then do
    // requests reach the slot's ports.
    BOOLEAN slotPresent;
    HalPorts ports;
    tavro::core::DeviceContext core;
};

inline DeviceContext* context_of(PDEVICE_OBJECT device) {
    return device ? static_cast<DeviceContext*>(device->DeviceExtension) : nullptr;
}

// The dispatch routines and the unload routine DriverEntry installs.
NTSTATUS dispatch_create(PDEVICE_OBJECT device, PIRP irp);
NTSTATUS dispatch_close(PDEVICE_OBJECT device, PIRP irp);
NTSTATUS dispatch_device_control(PDEVICE_OBJECT device, PIRP irp);
void unload(PDRIVER_OBJECT driver);

}  // namespace tavrof
