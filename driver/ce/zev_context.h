#pragma once
// The instance's DeviceContext: the stream frame's own fields, then the
// shared core, and last the lock of each register transaction.
#include "platform/ce/stream.h"
#include "vam_sdk.h"
#include "core.h"

namespace zev {

// The controller SDK's byte ports, for the core.
class SdkPorts final : public tavro::core::PortAccess {
public:
    std::uint8_t in(std::uint32_t port) override {
        return static_cast<std::uint8_t>(_vam_inp(static_cast<WORD>(port)) & 0xFF);
    }
    void out(std::uint32_t port, std::uint8_t value) override { _vam_outp(static_cast<WORD>(port), value); }
};

// RegisterLock as the core takes it: around each register transaction.
class SectionLock final : public tavro::core::RegisterLock {
public:
    explicit SectionLock(CRITICAL_SECTION* section) : section_(section) {}
    void lock() override { EnterCriticalSection(section_); }
    void unlock() override { LeaveCriticalSection(section_); }

private:
    CRITICAL_SECTION* section_;
};

struct DeviceContext {
    DWORD exclusiveOpen;
    CRITICAL_SECTION openLock;
    LONG openCount;
    DWORD priority256;
    DWORD slotNum;
    DWORD ioBase;
    DWORD ioLen;
    DWORD moduleId;
    DWORD index;
    SdkPorts ports;
    SectionLock registerLockHook{&RegisterLock};
    tavro::core::DeviceContext core;
    CRITICAL_SECTION RegisterLock;
};

inline DeviceContext* context_of(STREAM_CONTEXT handle) { return reinterpret_cast<DeviceContext*>(handle); }

}  // namespace zev

// The stream entry points, exported under the device prefix.
#define ZEV_EXPORT extern "C" __attribute__((visibility("default")))
