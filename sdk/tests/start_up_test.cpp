// Attach and detach: the processor check, the port-access service, the
// EEPROM control byte and its mutex, and what happens without them.
#include <cstring>
#include <string>

#include "platform/win32/devices.h"
#include "platform/win32/registry.h"
#include "sdk/tests/sdk_fixture.h"

namespace {

using namespace sdktest;

constexpr char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr char kGeode[] = "Geode(TM) Integrated Processor by AMD PCS";

bool eeprom_mutex_exists() {
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, "EEP_Protect");
    if (h == nullptr) return false;
    CloseHandle(h);
    return true;
}

// The EEPROM control port (the board's EEPROM model) and its mirror, mapped
// before the SDK attaches.
struct EepromPorts {
    explicit EepromPorts(LoadedSdk& sdk) : control(sdk.machine().board().eeprom_log()), mirror(sdk.record(0xD8FF)) {}
    hw::AccessLog& control;
    hw::AccessLog& mirror;
};

TEST(StartUpTest, AttachOnTheControllerOpensTheServiceWritesTheControlByteAndCreatesTheMutex) {
    LoadedSdk sdk(hw::default_rig(hw::PlatformKind::BranoXpe), false);
    EepromPorts eeprom(sdk);
    sdk.load();
    EXPECT_EQ(platform::port_service_handles(), 1u);
    EXPECT_TRUE(platform::user_port_access_granted());
    EXPECT_EQ(writes_of(eeprom.control), (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0, 0x0D}}));
    EXPECT_EQ(writes_of(eeprom.mirror), (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0, 0x0D}}));
    EXPECT_TRUE(eeprom_mutex_exists());

    // A second attach by the application changes nothing.
    EXPECT_EQ(VAM(sdk, vam_Init)(), 0u);
    EXPECT_EQ(platform::port_service_handles(), 1u);
    EXPECT_EQ(eeprom.control.entries().size(), 1u);

    // The application's own detach and attach: the mutex stays to the end of
    // the process, the service is opened and the control byte written again.
    VAM(sdk, vam_Free)();
    EXPECT_EQ(platform::port_service_handles(), 0u);
    EXPECT_TRUE(eeprom_mutex_exists());
    VAM(sdk, vam_Free)();
    EXPECT_EQ(VAM(sdk, vam_Init)(), 0u);
    EXPECT_EQ(platform::port_service_handles(), 1u);
    EXPECT_EQ(eeprom.control.entries().size(), 2u);

    sdk.unload();  // detach closes the service
    EXPECT_EQ(platform::port_service_handles(), 0u);
    EXPECT_FALSE(platform::user_port_access_granted());
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
}

TEST(StartUpTest, AnotherProcessorGetsNoServiceNoMutexAndNoPortAccess) {
    LoadedSdk sdk(rig_with([](hw::Rig& r) { r.board.processor_name = "Some Other Processor"; }), false);
    EepromPorts eeprom(sdk);
    sdk.load();
    EXPECT_EQ(platform::port_service_handles(), 0u);
    EXPECT_FALSE(eeprom_mutex_exists());
    EXPECT_TRUE(eeprom.control.entries().empty());
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
    // The functions that need no ports work as usual.
    VAM(sdk, vam_SetLastError)(7);
    EXPECT_EQ(VAM(sdk, vam_GetLastError)(), 7u);
    // A port function called all the same is refused and counted.
    EXPECT_EQ(VAM(sdk, _vam_inp)(0x7000) & 0xFF, 0xFFu);
    EXPECT_EQ(platform::ungranted_port_accesses(), 1u);
    sdk.unload();
}

TEST(StartUpTest, WithoutTheServiceAttachTouchesNoPort) {
    LoadedSdk sdk(hw::default_rig(hw::PlatformKind::BranoXpe), false);
    EepromPorts eeprom(sdk);
    ASSERT_TRUE(platform::unregister_device("hwgate"));
    sdk.load();
    EXPECT_EQ(platform::port_service_handles(), 0u);
    EXPECT_TRUE(eeprom.control.entries().empty());
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
    EXPECT_TRUE(eeprom_mutex_exists()) << "the mutex needs no port";
    EXPECT_EQ(VAM(sdk, GPIO_DriverInit)(), 1);
    EXPECT_EQ(VAM(sdk, GPIO_DriverClose)(), FALSE) << "nothing to close";
}

TEST(StartUpTest, DriverInitKeepsItsOneHandleAndDriverCloseClosesItOnce) {
    LoadedSdk sdk;
    auto* init = VAM(sdk, GPIO_DriverInit);
    auto* close = VAM(sdk, GPIO_DriverClose);
    ASSERT_EQ(platform::port_service_handles(), 1u);
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(platform::port_service_handles(), 1u) << "no second handle, none leaked";
    EXPECT_NE(close(), FALSE);
    EXPECT_EQ(platform::port_service_handles(), 0u);
    EXPECT_EQ(close(), FALSE);
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(platform::port_service_handles(), 1u);
    EXPECT_EQ(VAM(sdk, GPIO_GetDllVersion)(), 3);
    EXPECT_FLOAT_EQ(VAM(sdk, GPIO_FloatSub)(2.5f, 0.75f), 1.75f);
    EXPECT_EQ(VAM(sdk, GPIO_ShortSub)(3, 10), -7);
}

// The processor check reads the value as the hardware description holds it,
// whatever its type, and finds the name anywhere in its first 128 bytes.
TEST(StartUpTest, ProcessorCheckFindsTheNameInTheFirst128BytesOfAnyValueType) {
    struct Case {
        const char* what;
        std::string text;
        DWORD type;
        bool passes;
    };
    const std::string pad(100, ' ');
    const Case cases[] = {
        {"exact", kGeode, REG_SZ, true},
        {"inside a longer text", std::string("x86 ") + kGeode + " rev 2", REG_SZ, true},
        {"as binary data", kGeode, REG_BINARY, true},
        {"not terminated, filling 128 bytes", std::string(128 - std::strlen(kGeode), ' ') + kGeode, REG_BINARY, true},
        {"past byte 128", pad + kGeode, REG_SZ, false},
        {"cut short", std::string(kGeode).substr(0, 30), REG_SZ, false},
        {"another processor", "Embedded CPU 400 MHz", REG_SZ, false},
    };
    for (const Case& c : cases) {
        LoadedSdk sdk(hw::default_rig(hw::PlatformKind::BranoXpe), false);
        platform::RegValue value = c.type == REG_SZ ? platform::RegValue::string(c.text)
                                                    : platform::RegValue::binary({c.text.begin(), c.text.end()});
        sdk.controller()->registry().set(kProcessorKey, "ProcessorNameString", std::move(value));
        sdk.load();
        EXPECT_EQ(platform::port_service_handles(), c.passes ? 1u : 0u) << c.what;
    }
}

TEST(StartUpTest, MissingProcessorValueFailsTheCheck) {
    LoadedSdk sdk(hw::default_rig(hw::PlatformKind::BranoXpe), false);
    sdk.controller()->registry().delete_value(kProcessorKey, "ProcessorNameString");
    sdk.load();
    EXPECT_EQ(platform::port_service_handles(), 0u);
}

}  // namespace
