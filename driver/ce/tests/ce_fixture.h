#pragma once
// A Windows CE controller (Selvo or Brano CE 6, the test's parameter) booted
// from a rig in a fresh state directory on the manual clock, with the stream
// driver loaded by the device manager, and the calls an application makes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/boot/test_controller.h"
#include "platform/ce/stream.h"
#include "platform/hw/machine.h"
#include "platform/hw/mcx31x.h"
#include "korvx_ioctl.h"
#include "platform/win32/windows.h"

namespace zev_test {

using tavro::hw::PlatformKind;

class CeTest : public ::testing::TestWithParam<PlatformKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots the rig text after its platform line, which the parameter gives.
    void boot(const std::string& slots_text);
    tavro::hw::Machine& machine();
    tavro::hw::Mcx31x& chip(unsigned slot);
    void clear_logs();

    // Drivers\BuiltOut (Selvo) or Drivers\BuiltIn (Brano CE 6).
    std::string driver_root() const;
    // The key and device of a slot: the key's Index is the slot + 1.
    std::string driver_key(unsigned slot) const { return driver_root() + "\\ZEV" + std::to_string(slot + 1); }
    static std::string device_name(unsigned slot) { return "ZEV" + std::to_string(slot + 1) + ":"; }
    static HANDLE open_slot(unsigned slot, DWORD access = GENERIC_READ | GENERIC_WRITE);
    // Path of the Active entry whose Name is `device_name`, if any.
    static std::optional<std::string> active_entry(const std::string& device_name);
    static std::size_t active_entry_count();
    static bool device_exists(const std::string& device_name);

    static HANDLE open(const char16_t* name, DWORD access = GENERIC_READ | GENERIC_WRITE);
    // One record through DeviceIoControl, one buffer as in and out record.
    static bool request(HANDLE device, std::uint32_t number, MotionRequest& record, DWORD* returned = nullptr);

    // The stream entry points of this platform's build, for calls the device
    // manager cannot make (a context of 0, an instance without handles).
    struct Entries {
        PFN_STREAM_INIT init;
        PFN_STREAM_DEINIT deinit;
        PFN_STREAM_OPEN open;
        PFN_STREAM_CLOSE close;
        PFN_STREAM_READ read;
        PFN_STREAM_WRITE write;
        PFN_STREAM_SEEK seek;
        PFN_STREAM_IOCONTROL io_control;
    };
    Entries entries();
    // Unloads the device manager's instance of slot 1 and loads one of our
    // own on its key through ZEV_Init; its context, or 0.
    STREAM_CONTEXT init_own_instance(const Entries& e);

private:
    std::optional<tavro::platform::TempDir> state_dir_;
    std::u16string own_active_key_;
    void* library_ = nullptr;
};

std::string kind_name(const ::testing::TestParamInfo<PlatformKind>& info);

}  // namespace zev_test
