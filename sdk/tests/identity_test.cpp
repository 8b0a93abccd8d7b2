// Module names and classes from the slots' id bytes, the batteries, the
// SDK's version, the delay loop and the empty string conversions.
#include <cstring>
#include <string>

#include "platform/hw/rotary_switch.h"
#include "sdk/tests/sdk_fixture.h"

namespace {

using namespace sdktest;

// Starts from a rig with all slots emptied, so that just the modules named here are present. Slot
// 5 stays empty on purpose, and slot 6 gets an id without a table entry.
hw::Rig module_rig() {
    return rig_with([](hw::Rig& r) {
        for (auto& slot : r.slots) slot.module = hw::ModuleKind::Empty;
        r.slots[1].module = hw::ModuleKind::TavroF;
        r.slots[2].module = hw::ModuleKind::Serial;
        r.slots[3].module = hw::ModuleKind::ParallelDio;
        r.slots[3].dio_id = 13;
        r.slots[4].module = hw::ModuleKind::Quemo;
        r.slots[6].module = hw::ModuleKind::ParallelDio;
        r.slots[6].dio_id = 0x99;
    });
}

// For one slot, `code` is what vam_GetModuleName returns, `name` the text it stores, and
// `module_class` the answer of vam_GetModuleType.
struct ModuleCase {
    BYTE slot;
    DWORD code;
    DWORD module_class;
    const char* name;
};
constexpr ModuleCase kModules[] = {
    {1, 70, 0x80, "6070"},          // id 0x52
    {2, 255, 0x40, "Vesk Module"},  // id 0xFF
    {3, 20, 0x80, "6020D"},         // id 13, a suffixed model
    {4, 61, 0x80, "6061W"},         // id 0x45
    {5, 0, 0, ""},                  // empty
    {6, 0xFF, 0x40, ""},            // an id the table does not know
    {9, 0, 0, ""},                  // no presence bit
};

TEST(IdentityTest, ModuleNamesAndClassesFollowTheIdByte) {
    LoadedSdk sdk(module_rig());
    auto* name_of = VAM(sdk, vam_GetModuleName);
    auto* type_of = VAM(sdk, vam_GetModuleType);
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(testing::Message() << "slot " << int{c.slot});
        // Twelve bytes hold the longest name here, "Vesk Module", with its terminator. The 'x'
        // filler makes an empty name a real result: the function has to store a terminator itself
        // for slots 5, 6 and 9.
        char name[12];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(name_of(c.slot, name), c.code);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(type_of(c.slot), c.module_class);
    }
}

TEST(IdentityTest, BatteriesVersionDelayLoopAndConversions) {
    LoadedSdk sdk;
    auto* battery = VAM(sdk, vam_GetBatteryLevel);
    struct Case {
        BYTE port;
        BOOL first;
        BOOL second;
    };
    // A clear bit means a good battery, 0x02 for the first and 0x04 for the second. 0xFB has only
    // 0x04 clear, so battery 2 is good and battery 1 is not.
    constexpr Case kCases[] = {{0xF9, TRUE, TRUE}, {0xFF, FALSE, FALSE}, {0xFB, FALSE, TRUE}, {0xFD, TRUE, FALSE}};
    for (const Case& c : kCases) {
        sdk.machine().board().backplane().set_batteries(c.port);
        EXPECT_EQ(battery(1), c.first) << std::hex << int{c.port};
        EXPECT_EQ(battery(2), c.second) << std::hex << int{c.port};
        // Numbers that belong to no battery report FALSE, the same answer as an empty one,
        // whatever the port says.
        EXPECT_EQ(battery(3), FALSE);
        EXPECT_EQ(battery(0), FALSE);
    }

    // Exactly the seven characters and the terminator that the SDK copies; a longer version text
    // would overrun callers with a buffer of this size.
    char version[8];
    std::memset(version, 'x', sizeof version);
    VAM(sdk, vam_GetSDKVersion)(version);
    EXPECT_STREQ(version, "1.0.3.3");
    auto* check = VAM(sdk, vam_CheckSDKVersion);
    // The check is a plain numeric comparison: the SDK's own version and older ones pass, and one
    // step above it fails.
    EXPECT_EQ(check(0x01000303), TRUE);
    EXPECT_EQ(check(0x01000200), TRUE);
    EXPECT_EQ(check(0x01000304), FALSE);

    // The loop is uncalibrated, so no duration is checked, only that the call comes back.
    VAM(sdk, _vam_us_delay)(1000);
    auto* to_wide = sdk.get<decltype(::vam_AnsiToWideString)>("_Z20vam_AnsiToWideStringPKcPc");
    auto* to_ansi = sdk.get<decltype(::vam_WideStringToAnsi)>("_Z20vam_WideStringToAnsiPKcPc");
    EXPECT_EQ(reinterpret_cast<void*>(to_wide), reinterpret_cast<void*>(to_ansi)) << "one entry";
    char out[4] = "abc";
    // The conversion must leave the destination as it was, so the old "abc" is expected and not
    // the source text.
    to_wide("xyz", out);
    EXPECT_STREQ(out, "abc");
}

}  // namespace

namespace {

using namespace sdktest;

TEST(DelayTest, MeasuresOnTheManualClockAndRestoresThePriority) {
    LoadedSdk sdk;
    auto* delay = VAM(sdk, _vam_delay);
    // A priority other than the normal one is set first; otherwise a delay that put the thread
    // back to normal, instead of to what it was, would go unnoticed.
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    const hw::Nanos before = sdk.machine().clock().now();
    // The argument is in microseconds and the result in seconds: 1000 comes back as about 0.001.
    const float seconds = delay(1000);
    EXPECT_NEAR(seconds, 0.001f, 0.00001f);
    EXPECT_GE(sdk.machine().clock().now() - before, hw::Nanos{1'000'000}) << "the clock moved with the queries";
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST) << "the caller's own priority";
    // 65537 is 0x10001, so its low 16 bits ask for 1 microsecond, far below the limit of 10.
    EXPECT_LT(delay(65537), 0.00001f) << "only the low 16 bits count";
    // The thread goes on to run other tests, so its normal priority is put back.
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

// Here the clock runs by itself. The test boots the controller by hand to choose that, and so has
// to unload the SDK and shut the platform down itself.
TEST(DelayTest, MeasuresOnTheSteadyClock) {
    platform::TempDir dir;
    platform::BootOptions options;
    options.rig = hw::default_rig(hw::PlatformKind::BranoXpe);
    options.state_dir = dir.path();
    options.manual_clock = false;
    platform::boot(std::move(options));
    HMODULE sdk = LoadLibraryA("BranoSDK.dll");
    ASSERT_NE(sdk, nullptr);
    auto* delay = reinterpret_cast<decltype(&_vam_delay)>(GetProcAddress(sdk, "_vam_delay"));
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    const float seconds = delay(2000);
    LARGE_INTEGER end{};
    QueryPerformanceCounter(&end);
    EXPECT_GE(seconds, 0.002f);
    // The upper bound is generous because the system may suspend the thread during the wait; the
    // lower bound is the strict one.
    EXPECT_LT(seconds, 0.5f);
    // The two outer counter readings enclose the call, so their distance, at ten million ticks a
    // second, cannot be shorter than the time the delay reports.
    EXPECT_GE(static_cast<float>(end.QuadPart - start.QuadPart) / 1e7f, seconds);
    FreeLibrary(sdk);
    platform::shutdown();
}

}  // namespace

namespace {

using namespace sdktest;

TEST(RotarySwitchTest, ReadsTheSwitchThroughTheSuperIoAndLeavesConfigurationMode) {
    LoadedSdk sdk;
    auto* rotary = VAM(sdk, vam_GetRotaryID);
    for (unsigned v = 0; v < 16; ++v) {
        sdk.machine().board().rotary_switch().set(v);
        EXPECT_EQ(rotary(), v);
        // Checked after each call, since a chip left in configuration mode would be found in the
        // wrong state by its next user.
        EXPECT_FALSE(sdk.machine().board().superio().in_configuration_mode());
    }
    // The port's bits as the switch drives them: 0x1E is 0, 0x00 is 15, 0x02 is 7.
    struct Case {
        unsigned value;
        BYTE port;
    };
    // The lines are active low and not in numeric order. 7 lacks only the 8 and leaves 0x02 high,
    // so that line carries the 8.
    constexpr Case kPorts[] = {{0, 0x1E}, {15, 0x00}, {7, 0x02}};
    for (const Case& c : kPorts) {
        sdk.machine().board().rotary_switch().set(c.value);
        // Reads the port on the bus directly, past the SDK, to pin down the raw encoding that
        // vam_GetRotaryID has to decode.
        EXPECT_EQ(sdk.machine().bus().in(hw::kRotarySwitchPort), c.port);
    }
}

}  // namespace

namespace {

using namespace sdktest;

TEST(SerialNumberTest, ReadsTheRomOverOneWireAndRetriesALineWithoutAValidRom) {
    LoadedSdk sdk;
    hw::OneWireRom& chip = sdk.machine().board().one_wire();
    hw::OneWireRom::Rom rom{0x01, 0xA2, 0x03, 0xC4, 0x05, 0xE6, 0x07, 0};
    // The last byte of the ROM is the CRC of the seven before it; without a matching one the SDK
    // rejects the chip.
    rom[7] = hw::one_wire_crc(rom.data(), 7);
    chip.set_rom(rom);
    auto* serial = VAM(sdk, vam_GetSerialNumber);
    char text[17];
    const hw::Nanos start = sdk.machine().clock().now();
    serial(text);
    char expected[17];
    // Eight bytes in ROM order, two hexadecimal digits each, make 16 characters and a terminator,
    // hence the buffers of 17.
    std::snprintf(expected, sizeof expected, "01A203C405E607%02X", rom[7]);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(chip.resets(), 1u) << "the first attempt";
    // The manual clock has not moved, so a first attempt that succeeds costs the caller no retry
    // pause.
    EXPECT_EQ(sdk.machine().clock().now(), start) << "no pause";
    EXPECT_TRUE(sdk.machine().board().watchdog_log().entries().empty()) << "the delay touches no watchdog";

    rom[3] ^= 0x10;  // the CRC no longer fits
    chip.set_rom(rom);
    struct Case {
        hw::OneWireLine line;
        const char* what;
    };
    // A shorted line reads as zeros, and the CRC of seven zero bytes is zero too. The CRC check
    // alone would accept that, so it needs a case of its own.
    constexpr Case kFailing[] = {{hw::OneWireLine::Rom, "bad CRC"},
                                 {hw::OneWireLine::Absent, "absent"},
                                 {hw::OneWireLine::Shorted, "shorted: zeros are no serial number"}};
    for (const Case& c : kFailing) {
        SCOPED_TRACE(c.what);
        chip.set_line(c.line);
        std::memset(text, 'x', sizeof text);
        const hw::Nanos before = sdk.machine().clock().now();
        serial(text);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(sdk.machine().clock().now() - before, hw::milliseconds(1000)) << "100 pauses of 10 ms";
    }
}

}  // namespace

namespace {

using namespace sdktest;

TEST(SerialNumberTest, TheRigSetsTheRomTheLineAndTheRotarySwitch) {
    char text[17];
    {
        LoadedSdk sdk(rig_with([](hw::Rig& r) {
            r.board.serial_rom = std::array<std::uint8_t, 8>{0x28, 1, 2, 3, 4, 5, 6, 0};
            (*r.board.serial_rom)[7] = hw::one_wire_crc(r.board.serial_rom->data(), 7);
            r.board.rotary_switch = 12;
        }));
        VAM(sdk, vam_GetSerialNumber)(text);
        // The comparison stops after 14 characters, the seven bytes given above; the remaining two
        // are the computed CRC.
        EXPECT_EQ(std::string(text).substr(0, 14), "28010203040506");
        EXPECT_EQ(VAM(sdk, vam_GetRotaryID)(), 12u);
    }
    LoadedSdk absent(rig_with([](hw::Rig& r) { r.board.serial_line = hw::OneWireLine::Absent; }));
    VAM(absent, vam_GetSerialNumber)(text);
    EXPECT_STREQ(text, "");
}

}  // namespace
