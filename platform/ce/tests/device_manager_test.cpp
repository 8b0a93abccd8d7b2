// The device manager through a tiny stream driver (prefix ECH): driver keys,
// load order, Drivers\Active, the calls handed to the entry points; and the
// services a stream driver calls (window query, local memory, SDK ports).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/boot/test_controller.h"
#include "platform/ce/device_manager.h"
#include "platform/ce/stream.h"
#include "vam_sdk.h"
#include "platform/win32/devices.h"

namespace {

using tavro::platform::registry;

constexpr char kRoot[] = "Drivers\\BuiltOut";

// The driver's own Stats record is read through this type, so the fields must keep the same order
// and types as in echo_stream.cpp. A field added on one side only would shift the ones after it.
struct EchoStats {
    LONG inits;
    LONG deinits;
    LONG opens;
    LONG closes;
    DWORD lastAccess;
    DWORD lastShare;
    BOOL sameRecord;
    BOOL returnedMissing;
    WCHAR activeKey[64];
    DWORD slot;
};

// Each test boots a fresh platform with its own state directory and shuts it down again. Tests add
// driver keys through add_key, load them, and read what the driver saw through stats_, which
// points into the library held by echo_.
class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavro::platform::BootOptions options;
        options.rig = tavro::hw::parse_rig("platform = \"selvo\"\n[slot.1]\nmodule = \"tavrof\"\nregistered = false\n",
                                           "test rig");
        options.state_dir = state_dir_.path();
        options.manual_clock = true;
        tavro::platform::boot(std::move(options));
        const char* bin = std::getenv("TAVRO_BIN");
        // The counters are globals of the library. They show the device manager's calls because
        // loading the same file again yields the same copy, not a second one.
        echo_ = dlopen((std::string(bin ? bin : ".") + "/echo_stream.so").c_str(), RTLD_NOW);
        ASSERT_NE(echo_, nullptr) << dlerror();
        // Clears counts that would remain from an earlier test if the library had stayed loaded.
        reinterpret_cast<void (*)()>(dlsym(echo_, "echo_stream_reset"))();
        stats_ = reinterpret_cast<const EchoStats* (*)()>(dlsym(echo_, "echo_stream_stats"))();
    }
    void TearDown() override {
        tavro::ce::clear_faults();
        // Shutdown comes before dlclose, so instances still loaded are unloaded while the test
        // holds its reference to the driver.
        tavro::platform::shutdown();
        dlclose(echo_);
    }

    // An index or order of nullopt leaves that value out of the key, which is how tests reach the
    // default cases. Returns the path that activate_device takes.
    static std::string add_key(const std::string& name, std::optional<DWORD> index, std::optional<DWORD> order,
                               const char* prefix = "ECH", const char* dll = "echo_stream.dll") {
        const std::string key = std::string(kRoot) + "\\" + name;
        registry().set_string(key, "Dll", dll);
        registry().set_string(key, "Prefix", prefix);
        if (index) registry().set_dword(key, "Index", *index);
        if (order) registry().set_dword(key, "Order", *order);
        return key;
    }
    // Searches by the Name value, so tests don't depend on how the sub-keys are numbered.
    static std::optional<std::string> active_key_of(const std::string& name) {
        for (const auto& sub : registry().subkeys("Drivers\\Active")) {
            const std::string path = "Drivers\\Active\\" + sub;
            if (registry().get_string(path, "Name") == name) return path;
        }
        return std::nullopt;
    }

    tavro::platform::TempDir state_dir_;
    void* echo_ = nullptr;
    const EchoStats* stats_ = nullptr;
};

TEST_F(DeviceManagerTest, LoadsKeysInOrderAndListsThemAsActive) {
    // The keys are created in the reverse of the expected order, so creation order can't produce
    // the right result. Late has no Order and must follow the keys with 10, 15 and 20.
    add_key("Late", 3, std::nullopt);
    add_key("Second", 2, 20);
    add_key("First", 1, 10);
    const auto refused = add_key("Refusing", 4, 15);
    // ECH_Init returns 0 for this key before it counts, so inits ends at 3 although four keys name
    // the driver.
    registry().set_dword(refused, "Refuse", 1);
    registry().set_string(std::string(kRoot) + "\\NoDll", "Prefix", "ECH");

    EXPECT_EQ(tavro::ce::load_drivers(kRoot), (std::vector<std::string>{"ECH1:", "ECH2:", "ECH3:"}));
    EXPECT_EQ(stats_->inits, 3);
    EXPECT_EQ(registry().subkeys("Drivers\\Active").size(), 3u);
    const auto active = active_key_of("ECH2:");
    ASSERT_TRUE(active);
    EXPECT_EQ(registry().get_string(*active, "Key"), std::string(kRoot) + "\\Second");
    EXPECT_FALSE(active_key_of("ECH4:")) << "a refused Init leaves no Active entry";
    EXPECT_EQ(tavro::platform::find_device("ECH4:"), nullptr);

    // Init overwrites activeKey at every call, so it now holds the path given to ECH3:, the last
    // one loaded.
    const std::u16string last_context(stats_->activeKey);
    EXPECT_EQ(last_context, u"Drivers\\Active\\" + [&] {
        auto entry = *active_key_of("ECH3:");
        // 15 is the length of "Drivers\Active\" (7 + 1 + 6 + 1), so only the entry's own name is
        // appended.
        return std::u16string(entry.begin() + 15, entry.end());
    }()) << "Init gets its Active entry's path";
}

TEST_F(DeviceManagerTest, NamesWithoutIndexTakeTheFirstFreeOne) {
    EXPECT_EQ(tavro::ce::activate_device(add_key("A", std::nullopt, std::nullopt)), "ECH1:");
    EXPECT_EQ(tavro::ce::activate_device(add_key("B", std::nullopt, std::nullopt)), "ECH2:");
    std::string why;
    EXPECT_EQ(tavro::ce::activate_device(add_key("C", 1, std::nullopt), &why), "") << "ECH1: is taken";
    EXPECT_FALSE(why.empty());
}

TEST_F(DeviceManagerTest, MissingLibraryOrEntryPointsLoadNothing) {
    std::string why;
    EXPECT_EQ(tavro::ce::activate_device(add_key("X", 1, std::nullopt, "ECH", "nowhere.dll"), &why), "");
    EXPECT_NE(why.find("nowhere"), std::string::npos) << why;
    // The library is found this time, but it exports only ECH_ entry points, so the prefix XYZ
    // resolves to nothing.
    EXPECT_EQ(tavro::ce::activate_device(add_key("Y", 1, std::nullopt, "XYZ"), &why), "");
    EXPECT_TRUE(registry().subkeys("Drivers\\Active").empty());
}

TEST_F(DeviceManagerTest, CallsReachTheEntryPointsAsTheCallerMadeThem) {
    ASSERT_EQ(tavro::ce::activate_device(add_key("E", 1, std::nullopt)), "ECH1:");
    HANDLE h = CreateFileW(u"ECH1:", GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(stats_->lastAccess, GENERIC_READ);
    EXPECT_EQ(stats_->lastShare, FILE_SHARE_WRITE);

    unsigned char buffer[5] = {1, 2, 3, 4, 5};
    DWORD returned = 0;
    // Code 1 reverses the record. With five bytes the loop swaps two pairs and the middle stays,
    // giving 5, 4, 3, 2, 1. Passing one buffer as both input and output lets sameRecord prove that
    // the driver got the caller's own pointers.
    ASSERT_TRUE(DeviceIoControl(h, 1, buffer, sizeof buffer, buffer, sizeof buffer, &returned, nullptr));
    EXPECT_TRUE(stats_->sameRecord);
    EXPECT_EQ(returned, 5u);
    EXPECT_EQ(buffer[0], 5);
    ASSERT_TRUE(DeviceIoControl(h, 1, buffer, sizeof buffer, buffer, sizeof buffer, nullptr, nullptr));
    EXPECT_TRUE(stats_->returnedMissing) << "no place for the length reaches the driver as none";
    EXPECT_FALSE(DeviceIoControl(h, 2, buffer, sizeof buffer, buffer, sizeof buffer, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "the driver's own error";

    // 0x100 is the share mode that ECH_Open refuses with ERROR_SHARING_VIOLATION.
    EXPECT_EQ(CreateFileW(u"ECH1:", GENERIC_READ, 0x100, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << "a refused open gives the driver's error";

    EXPECT_TRUE(CloseHandle(h));
    // The refused open above gave no handle, so just one Close reaches the driver.
    EXPECT_EQ(stats_->closes, 1);
}

TEST_F(DeviceManagerTest, DeactivationDeinitsAndRetiresTheName) {
    ASSERT_EQ(tavro::ce::activate_device(add_key("E", 1, std::nullopt)), "ECH1:");
    HANDLE h = CreateFileW(u"ECH1:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The lower-case spelling checks that device names match regardless of case.
    EXPECT_TRUE(tavro::ce::deactivate_device("ech1:"));
    EXPECT_EQ(stats_->deinits, 1);
    EXPECT_FALSE(active_key_of("ECH1:"));
    EXPECT_EQ(tavro::platform::find_device("ECH1:"), nullptr);
    char buffer[2] = {};
    DWORD returned = 0;
    // The handle outlives the instance. The call must fail before it reaches the driver, because
    // ECH_Deinit has already freed the context that the handle carries. Closing the handle still
    // succeeds.
    EXPECT_FALSE(DeviceIoControl(h, 1, buffer, 2, buffer, 2, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(tavro::ce::deactivate_device("ECH1:"));
}

TEST_F(DeviceManagerTest, WindowQueryReadsOneOrSeveralWindows) {
    const std::string path = std::string(kRoot) + "\\W";
    HKEY key = nullptr;
    auto open = [&] {
        registry().create_key(path);
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    };
    open();
    DDKWINDOWINFO info{};
    EXPECT_EQ(DDKReg_GetWindowInfo(key, &info), ERROR_INVALID_PARAMETER) << "cbSize not set";
    info.cbSize = sizeof info;
    ASSERT_EQ(DDKReg_GetWindowInfo(key, &info), ERROR_SUCCESS);
    EXPECT_EQ(info.dwNumIoWindows, 0u);
    EXPECT_EQ(info.dwInterfaceType, 0xFFFFFFFFu);

    // The key stays open while the registry changes beneath it, so each query below must see the
    // values as they are now.
    registry().set_dword(path, "IoBase", 0x2800);
    EXPECT_EQ(DDKReg_GetWindowInfo(key, &info), ERROR_INVALID_DATA) << "a base without a length";
    registry().set_dword(path, "IoLen", 0x80);
    ASSERT_EQ(DDKReg_GetWindowInfo(key, &info), ERROR_SUCCESS);
    EXPECT_EQ(info.dwNumIoWindows, 1u);
    EXPECT_EQ(info.ioWindows[0].dwBase, 0x2800u);
    EXPECT_EQ(info.ioWindows[0].dwLen, 0x80u);

    using namespace std::string_literals;
    // An octal escape takes up to three digits, so \000 is written in full before a digit: \03000
    // would be read as \030 followed by "00". The s suffix keeps the embedded zeros, which a plain
    // literal pointer would cut at the first one.
    const std::u16string bases = u"2800\0003000\0\0"s;
    const std::u16string lengths = u"80\00040\0\0"s;
    auto bytes = [](const std::u16string& s) {
        const auto* p = reinterpret_cast<const BYTE*>(s.data());
        return std::vector<BYTE>(p, p + s.size() * 2);
    };
    // Replaces the DWORD with a list under the same name, so the stored type alone decides how the
    // query reads it.
    registry().set(path, "IoBase", {REG_MULTI_SZ, bytes(bases)});
    registry().set(path, "IoLen", {REG_MULTI_SZ, bytes(lengths)});
    ASSERT_EQ(DDKReg_GetWindowInfo(key, &info), ERROR_SUCCESS);
    ASSERT_EQ(info.dwNumIoWindows, 2u);
    EXPECT_EQ(info.ioWindows[1].dwBase, 0x3000u);
    EXPECT_EQ(info.ioWindows[1].dwLen, 0x40u);
    RegCloseKey(key);
}

TEST_F(DeviceManagerTest, LocalMemoryIsZeroFilledUnlessItFails) {
    auto* p = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + 64, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(LocalFree(p), nullptr);
    // The fault stays set when the test ends; TearDown clears it.
    tavro::ce::set_faults({.fail_local_alloc = true});
    EXPECT_EQ(LocalAlloc(LPTR, 64), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(DeviceManagerTest, SdkPortsReachTheBackplane) {
    auto* card = tavro::platform::controller().machine().tavrof(1);
    EXPECT_EQ(_vam_inp(0x2800) & 0xFF, 0x52u);
    _vam_outp(0x2800 + 32 + 2 * 2, 0xCD);
    _vam_outp(0x2800 + 33 + 2 * 2, 0xAB);
    EXPECT_EQ(card->vorbus_output(2), 0xABCD);
    EXPECT_EQ(_vam_inp(0x2000) & 0xFF, 0xFFu) << "slot 0 has no card window";
    EXPECT_EQ(vam_GetSlotCount(), 7u) << "the default rig's slot code 7: an 8-slot backplane";
}

}  // namespace
