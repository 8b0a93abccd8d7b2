#pragma once
// A Brano XP embedded controller booted from a rig in a fresh state
// directory on the manual clock, with the kernel driver loaded by the boot,
// and the calls the tests make on it as an application would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/hw/machine.h"
#include "platform/hw/mcx31x.h"
#include "korvx_ioctl.h"
#include "platform/nt/io_manager.h"
#include "platform/win32/windows.h"

namespace tavrof_test {

inline constexpr char kServiceKey[] = "SYSTEM\\CurrentControlSet\\Services\\tavrof";

class XpeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void boot(const std::string& rig_text);
    tavro::hw::Machine& machine();
    tavro::hw::Mcx31x& chip(unsigned slot);

    // Unloads the driver, lets `edit` change the registry, then loads it again
    // with empty debug output and empty port logs.
    template <typename Edit>
    void reload(Edit edit) {
        tavro::nt::unload_all_drivers();
        edit();
        clear_logs();
        tavro::nt::clear_debug_output();
        ASSERT_EQ(tavro::nt::load_driver(driver_path(), service_path()), 0);
    }
    void reload() {
        reload([] {});
    }
    void clear_logs();

    static std::string driver_path();
    static std::u16string service_path();
    static std::string slot_key(unsigned slot);
    static void set_dword(const std::string& key, const char* name, DWORD value);
    static void set_value(const std::string& key, const char* name, DWORD type, const void* data, DWORD size);
    static void delete_value(const std::string& key, const char* name);
    static std::optional<DWORD> read_dword(const std::string& key, const char* name);

    static HANDLE open_slot(unsigned slot);
    // One request record through DeviceIoControl; false when the call failed.
    static bool request(HANDLE device, std::uint32_t number, MotionRequest& record, DWORD* returned = nullptr);

    // Lines of debug output that equal `line`; the last line.
    static int count_lines(const std::string& line);
    static std::string debug_output_tail();

private:
    std::optional<tavro::platform::TempDir> state_dir_;
};

}  // namespace tavrof_test
