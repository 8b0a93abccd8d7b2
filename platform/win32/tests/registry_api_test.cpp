// The registry calls as the drivers, the library and the slot tool make them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/boot/test_controller.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Drives the 8-bit and wide registry calls through handles and cross-checks their effect through
// the controller's Registry object, which needs no handle. The fixture runs as BranoXpe, where a
// handle's access rights are enforced and a key with sub-keys cannot be deleted; a derived fixture
// covers the CE rules. Sizes are passed in and out through one variable, so tests set it again
// before a call that depends on it. The last test has no fixture and checks what a restart keeps.
class RegistryApi : public ::testing::Test {
protected:
    // The parameter lets a derived fixture run the same helpers on another platform kind.
    explicit RegistryApi(hw::PlatformKind kind = hw::PlatformKind::BranoXpe) : controller_(kind) {}

    // A failure is recorded but does not stop the test, and null is returned then. The caller
    // closes the key.
    HKEY create(const char* path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, sam, nullptr, &key, nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        return key;
    }
    // Asks for read access unless told otherwise, so a test that writes through the key has to
    // pass its rights.
    HKEY open(const char* path, REGSAM sam = KEY_READ) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &key), static_cast<LONG>(ERROR_SUCCESS)) << path;
        return key;
    }
    // Works on the registry directly, past handles and their access rights. Tests use it to
    // prepare values and to see what a call really stored.
    Registry& reg() { return controller_->registry(); }

    TestController controller_;
};

TEST_F(RegistryApi, DwordQueryGivesSizeTypeAndMoreData) {
    HKEY key = create("Test\\Slot");
    const DWORD v = 0x3800;
    ASSERT_EQ(RegSetValueExA(key, "IoBase", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0);

    DWORD type = 0, size = 0;
    // With no data buffer the call only reports type and size.
    EXPECT_EQ(RegQueryValueExA(key, "iobase", nullptr, &type, nullptr, &size), 0);  // names ignore case
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);

    BYTE small[2] = {0xAA, 0xAA};
    size = sizeof small;
    // The size needed comes back even though the call fails, so a caller can allocate 4 bytes and
    // ask again.
    EXPECT_EQ(RegQueryValueExA(key, "IoBase", nullptr, &type, small, &size), static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(small[0], 0xAA) << "a short buffer is left alone";

    DWORD out = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "IoBase", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size), 0);
    EXPECT_EQ(out, 0x3800u);

    // Set again because each query overwrites it.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(&out), &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // A data buffer without a size pointer is refused, as its length would be unknown.
    EXPECT_EQ(RegQueryValueExA(key, "IoBase", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), nullptr),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    RegCloseKey(key);
}

TEST_F(RegistryApi, StringsCrossBetweenEightBitAndWideForms) {
    HKEY key = create("Drivers\\BuiltIn\\ZEV4");
    const char narrow[] = "TAVRO.DLL";
    // sizeof includes the terminator, so 10 bytes are passed for the 9 characters of TAVRO.DLL.
    ASSERT_EQ(RegSetValueExA(key, "Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(narrow), sizeof narrow), 0);
    const char16_t wide[] = u"ZEV";
    ASSERT_EQ(RegSetValueExW(key, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide), sizeof wide), 0);

    char16_t wide_out[16] = {};
    DWORD type = 0, size = sizeof wide_out;
    ASSERT_EQ(RegQueryValueExW(key, u"Dll", nullptr, &type, reinterpret_cast<BYTE*>(wide_out), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    // The wide form reports bytes: 10 characters with the terminator make 20.
    EXPECT_EQ(size, sizeof(u"TAVRO.DLL"));
    EXPECT_EQ(std::u16string(wide_out), u"TAVRO.DLL");

    char narrow_out[16] = {};
    size = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Prefix", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(size, 4u) << "the 8-bit size counts 8-bit characters and the terminator";
    size = sizeof narrow_out;
    ASSERT_EQ(RegQueryValueExA(key, "Prefix", nullptr, &type, reinterpret_cast<BYTE*>(narrow_out), &size), 0);
    EXPECT_STREQ(narrow_out, "ZEV");
    // Read directly, the value written through the wide call comes back as 8-bit text without a
    // terminator, whatever the case of path and name.
    EXPECT_EQ(reg().get_string("drivers\\builtin\\zev4", "prefix"), "ZEV");
    RegCloseKey(key);
}

TEST_F(RegistryApi, EnumeratesSubKeysUntilNoMoreItems) {
    // Created out of order on purpose: the enumeration below must deliver 01, 02, 10.
    for (const char* path : {"Drivers\\Active\\02", "Drivers\\Active\\01", "Drivers\\Active\\10"}) RegCloseKey(create(path));
    HKEY active = open("Drivers\\Active");
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[20];
        // Goes in as the room including the terminator and comes back as the length without it, so
        // it must be set for each key.
        DWORD size = 20;
        const LONG e = RegEnumKeyExA(active, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (e == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        // Fatal because the loop has no other way out: an unexpected error would otherwise repeat
        // for every index.
        ASSERT_EQ(e, 0);
        EXPECT_EQ(size, std::strlen(name));
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"01", "02", "10"}));

    char tiny[2];
    DWORD size = 2;
    // "01" needs 3 characters with its terminator and only 2 are offered.
    EXPECT_EQ(RegEnumKeyExA(active, 0, tiny, &size, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA)) << "a name needs room for its terminator";
    char16_t wide[20];
    size = 20;
    ASSERT_EQ(RegEnumKeyExW(active, 2, wide, &size, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::u16string(wide), u"10");
    RegCloseKey(active);
}

TEST_F(RegistryApi, OpenCreateAndRelativePaths) {
    // Starts as a non-null value so that the check below proves that a failed open writes null.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "No\\Such\\Key", 0, KEY_READ, &missing),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing, nullptr);

    HKEY services = create("SYSTEM\\CurrentControlSet\\Services");
    HKEY slot = nullptr;
    DWORD disposition = 0;
    // The path is relative to the services key; the next create spells the full path in other case
    // and must arrive at the same key, now reported as existing.
    ASSERT_EQ(RegCreateKeyExA(services, "other\\other-3", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &slot, &disposition), 0);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(slot);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "system\\currentcontrolset\\services\\OTHER\\OTHER-3", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &slot, &disposition), 0);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    const DWORD v = 82;
    ASSERT_EQ(RegSetValueExA(slot, "ModuleID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0);
    EXPECT_EQ(reg().get_dword("SYSTEM\\CurrentControlSet\\Services\\other\\other-3", "ModuleID"), 82u);
    RegCloseKey(slot);
    RegCloseKey(services);
}

TEST_F(RegistryApi, AccessRightsOfTheHandleAreChecked) {
    RegCloseKey(create("Test"));
    reg().set_dword("Test", "Value", 1);
    HKEY read_only = open("Test", KEY_READ);
    const DWORD v = 2;
    // The rights come from how this handle was opened, so the write is refused although the key
    // itself could be changed through another handle.
    EXPECT_EQ(RegSetValueExA(read_only, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteValueA(read_only, "Value"), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(reg().get_dword("Test", "Value"), 1u);
    RegCloseKey(read_only);

    // KEY_SET_VALUE is enough to delete a value but not to read one.
    HKEY write_only = open("Test", KEY_SET_VALUE);
    DWORD out = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(write_only, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteValueA(write_only, "Value"), 0);
    EXPECT_EQ(RegDeleteValueA(write_only, "Value"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(write_only);
}

TEST_F(RegistryApi, ClosedForeignAndDeletedHandlesAreRefused) {
    HKEY key = create("Gone\\Soon");
    ASSERT_EQ(RegCloseKey(key), 0);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x12345)), static_cast<LONG>(ERROR_INVALID_HANDLE));

    HANDLE file = CreateFileA("\\reg_handle_test.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // File and key handles are not interchangeable. The refusal must leave the file handle open,
    // because CloseHandle succeeds on it two lines further on.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(file)), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(open("Gone", KEY_READ))) << "a key is closed with RegCloseKey";
    EXPECT_TRUE(CloseHandle(file));

    // Held open while the key is deleted beneath it. The handle is then still known, so the error
    // is ERROR_KEY_DELETED and not ERROR_INVALID_HANDLE, and the failed write must not bring the
    // key back.
    HKEY held = open("Gone\\Soon", KEY_ALL_ACCESS);
    ASSERT_TRUE(reg().delete_tree("Gone"));
    const DWORD v = 1;
    EXPECT_EQ(RegSetValueExA(held, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4),
              static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_FALSE(reg().key_exists("Gone\\Soon"));
    RegCloseKey(held);
}

TEST_F(RegistryApi, NtRefusesToDeleteAKeyWithSubKeys) {
    RegCloseKey(create("Tree\\Leaf"));
    // The leaf has to go first; only then can its parent be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Tree"), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Tree\\Leaf"), 0);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Tree\\Leaf"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Tree"), 0);
    EXPECT_FALSE(reg().key_exists("Tree"));
}

// Repeats the fixture with a CE kind, for the rules that differ from NT.
class RegistryApiCe : public RegistryApi {
protected:
    RegistryApiCe() : RegistryApi(hw::PlatformKind::BranoCe6) {}
};

TEST_F(RegistryApiCe, CeIgnoresTheRequestedAccess) {
    RegCloseKey(create("Drivers\\BuiltIn\\ZEV4"));
    // Opened with no rights at all, yet both the write and the read below succeed.
    HKEY key = open("Drivers\\BuiltIn\\ZEV4", 0);
    const DWORD v = 82;
    EXPECT_EQ(RegSetValueExA(key, "ModuleID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0);
    DWORD out = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "ModuleID", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size), 0);
    EXPECT_EQ(out, 82u);
    RegCloseKey(key);
}

TEST_F(RegistryApiCe, CeDeletesAKeyWithEverythingBelowIt) {
    RegCloseKey(create("Drivers\\BuiltIn\\ZEV4\\Sub"));
    // Takes the key and its sub-key in one call, but leaves the parent BuiltIn in place.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\ZEV4"), 0);
    EXPECT_FALSE(reg().key_exists("Drivers\\BuiltIn\\ZEV4\\Sub"));
    EXPECT_TRUE(reg().key_exists("Drivers\\BuiltIn"));
}

// Each injected fault fails exactly the call it names, with its error.
TEST_F(RegistryApi, InjectedFaultsStrikeTheirCall) {
    reg().set_dword("Drivers\\BuiltIn\\ZEV2", "SlotNum", 1);
    reg().set_dword("Drivers\\BuiltIn\\ZEV2", "Stride", 1);
    // The value exists, so the ERROR_FILE_NOT_FOUND seen later can only come from this fault.
    reg().inject({RegOp::Query, "Drivers\\BuiltIn\\ZEV2", "Stride", ERROR_FILE_NOT_FOUND});
    // Spelled in lower case to show that a fault finds its key ignoring case.
    reg().inject({RegOp::Set, "drivers\\builtin\\zev2", "ModuleID", ERROR_ACCESS_DENIED});
    reg().inject({RegOp::Open, "Drivers\\BuiltIn\\ZEV3", "", ERROR_ACCESS_DENIED});
    // The direct write creates the key although opening it through the API is set to fail, so the
    // open after clear_faults() has something to find.
    reg().set_dword("Drivers\\BuiltIn\\ZEV3", "SlotNum", 2);

    HKEY key = open("Drivers\\BuiltIn\\ZEV2", KEY_ALL_ACCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "SlotNum", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), 0);
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Stride", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegSetValueExA(key, "ModuleID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    // Same key and same operation as the faulted ModuleID, but another value name, so it goes
    // through.
    EXPECT_EQ(RegSetValueExA(key, "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0);
    RegCloseKey(key);

    HKEY blocked = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Drivers\\BuiltIn\\ZEV3", 0, KEY_READ, &blocked),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    reg().clear_faults();
    RegCloseKey(open("Drivers\\BuiltIn\\ZEV3"));
}

TEST_F(RegistryApi, EnumeratesValuesInTheOrderTheyWereSet) {
    HKEY key = create("Values");
    for (const char* name : {"Dll", "Prefix", "Order"}) {
        const DWORD v = 8;
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), 0);
    }
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[16];
        // Declared inside the loop so that every call starts with the full buffer size again.
        DWORD size = sizeof name, type = 0;
        const LONG e = RegEnumValueA(key, i, name, &size, nullptr, &type, nullptr, nullptr);
        if (e == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
        ASSERT_EQ(e, 0);
        names.emplace_back(name);
    }
    // Not alphabetical: Prefix stays before Order because it was set first.
    EXPECT_EQ(names, (std::vector<std::string>{"Dll", "Prefix", "Order"}));
    RegCloseKey(key);
}

}  // namespace
}  // namespace tavro::platform

namespace tavro::platform {
namespace {

// Covers a new value, a key without values, a deleted key, a deleted value and a volatile key, all
// made through the calls before one restart.
TEST(RegistryApiRestart, ChangesThroughTheCallsSurviveARestart) {
    TestController controller(hw::PlatformKind::BranoCe6);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\ZEV8", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr), 0);
    const DWORD slot = 7;
    ASSERT_EQ(RegSetValueExW(key, u"SlotNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&slot), 4), 0);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Empty\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    RegCloseKey(key);
    // Success requires the key to exist on a new controller, so the check after the restart shows
    // that the deletion itself is kept.
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Drivers\\BuiltIn\\ZEV2"), 0);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Drivers\\BuiltIn\\ZEV3", 0, KEY_ALL_ACCESS, &key), 0);
    ASSERT_EQ(RegDeleteValueA(key, "Priority256"), 0);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Drivers\\Active\\77", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr), 0);
    RegCloseKey(key);

    controller.restart();
    // Fetched after the restart so that the checks read the registry of the new boot.
    Registry& reg = controller->registry();
    EXPECT_EQ(reg.get_dword("Drivers\\BuiltIn\\ZEV8", "SlotNum"), 7u);
    EXPECT_TRUE(reg.key_exists("Empty\\New"));
    EXPECT_FALSE(reg.key_exists("Drivers\\BuiltIn\\ZEV2"));
    EXPECT_FALSE(reg.get("Drivers\\BuiltIn\\ZEV3", "Priority256").has_value());
    // Only the deleted value is gone; its neighbour in the same key remains.
    EXPECT_TRUE(reg.get("Drivers\\BuiltIn\\ZEV3", "SlotNum").has_value());
    EXPECT_FALSE(reg.key_exists("Drivers\\Active\\77")) << "keys below Drivers\\Active are volatile";
}

}  // namespace
}  // namespace tavro::platform
