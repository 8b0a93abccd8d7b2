// Booting the controller: from rig files and the embedded defaults, the
// installation's keys, restarts on one state directory, refused boots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/boot/seed.h"
#include "platform/boot/test_controller.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Checks what a boot reads, writes and refuses. The tests of environment variables run in a child
// process through EXPECT_EXIT, because the environment counts only for a process's first
// controller and a refused boot ends the process. The other tests boot in this process through
// TestController, whose restart() boots again on the same state directory. seeded_rig supplies one
// set of slots for the tests of registry keys, so the XP and CE results can be compared slot by
// slot.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// env_name is the spelling used both in a rig file's platform line and in TAVRO_PLATFORM.
// test_name repeats the kind without the hyphen, because googletest accepts only letters, digits
// and underscores in the name of a parameterized test.
struct KindCase {
    hw::PlatformKind kind;
    const char* env_name;
    const char* test_name;
};

constexpr KindCase kKinds[] = {
    {hw::PlatformKind::BranoXpe, "brano-xpe", "BranoXpe"},
    {hw::PlatformKind::BranoCe6, "brano-ce6", "BranoCe6"},
    {hw::PlatformKind::Selvo, "selvo", "Selvo"},
};

// googletest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.env_name; }

class BootEachKind : public ::testing::TestWithParam<KindCase> {};

// The process's first controller comes from the environment: the rig file
// that TAVRO_RIG names, its state in TAVRO_STATE.
TEST_P(BootEachKind, FromTheRigFileTheEnvironmentNames) {
    // Declared outside the child's block, so the parent removes the directory. The child leaves
    // through _Exit, which runs no destructors.
    TempDir dir;
    const auto rig = dir.path() / "rig.toml";
    // Only slot 5 is listed. The child can therefore tell this rig from an embedded default, which
    // has cards in slots 1 and 2: tavrof(5) must exist and tavrof(1) must not.
    write_file(rig, std::string("platform = \"") + GetParam().env_name +
                        "\"\n[slot.5]\nmodule = \"tavrof\"\nregistered = true\n");
    const auto state = dir.path() / "state";
    // The child cannot report through EXPECT macros to the parent, so it folds its checks into one
    // exit code, 0 when all of them hold and 1 otherwise.
    EXPECT_EXIT(
        {
            ::setenv("TAVRO_RIG", rig.c_str(), 1);
            ::setenv("TAVRO_STATE", state.c_str(), 1);
            Controller& c = controller();
            const bool ok = c.kind() == GetParam().kind && c.state_dir() == state && c.rig().source == rig.string() &&
                            c.machine().tavrof(5) != nullptr && c.machine().tavrof(1) == nullptr &&
                            fs::exists(c.registry_file());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// TAVRO_RIG is unset first, since the child inherits the parent's environment and a rig file named
// there would compete with the default. A source that starts with "<default:" shows that the rig
// came from no file.
TEST_P(BootEachKind, FromTheEmbeddedDefaultOfTavroPlatform) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ::unsetenv("TAVRO_RIG");
            ::setenv("TAVRO_PLATFORM", GetParam().env_name, 1);
            ::setenv("TAVRO_STATE", dir.path().c_str(), 1);
            Controller& c = controller();
            const bool ok = c.kind() == GetParam().kind && c.rig().source.starts_with("<default:") &&
                            c.machine().tavrof(1) != nullptr && c.machine().tavrof(2) != nullptr &&
                            c.state_dir() == dir.path();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, BootEachKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.test_name); });

// With nothing named: Brano XP embedded, in the per-user state directory of
// that kind.
TEST(Boot, WithoutAnythingNamedBootsBranoXpe) {
    // All three variables are removed in the child so that nothing inherited picks a rig, a kind
    // or a directory. XDG_STATE_HOME points into the temporary directory, which keeps the test
    // away from the real state of the user who runs it.
    TempDir dir;
    EXPECT_EXIT(
        {
            ::unsetenv("TAVRO_RIG");
            ::unsetenv("TAVRO_PLATFORM");
            ::unsetenv("TAVRO_STATE");
            ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
            Controller& c = controller();
            const bool ok = c.kind() == hw::PlatformKind::BranoXpe && c.state_dir() == dir.path() / "tavro" / "brano-xpe";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Boot, BadRigFileExitsWithItsLineAndKeyAndBootsNothing) {
    TempDir dir;
    const auto rig = dir.path() / "bad.toml";
    // The stride stands on the fourth line of this text, under [slot.2], which is where the
    // expected "bad.toml:4" and "slot.2.stride" come from.
    write_file(rig, "platform = \"selvo\"\n[slot.2]\nmodule = \"tavrof\"\nstride = 99\n");
    const auto state = dir.path() / "state";
    EXPECT_EXIT(
        {
            ::setenv("TAVRO_RIG", rig.c_str(), 1);
            ::setenv("TAVRO_STATE", state.c_str(), 1);
            HKEY key;
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Drivers", 0, KEY_READ, &key);  // any call boots
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "bad.toml:4: key 'slot.2.stride'");
    // Checked in the parent after the child has ended. The path was only named, not created, so
    // its existence would mean that the boot had started writing.
    EXPECT_FALSE(fs::exists(state)) << "nothing booted, nothing written";
}

// "brano-xp" is one letter short of the valid "brano-xpe", so this also shows that a mere prefix
// of a kind's name is not accepted. Reaching _Exit(0) would fail the test, which wants exit code
// 2.
TEST(Boot, UnknownPlatformNameIsRefused) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ::unsetenv("TAVRO_RIG");
            ::setenv("TAVRO_PLATFORM", "brano-xp", 1);
            ::setenv("TAVRO_STATE", dir.path().c_str(), 1);
            controller();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "TAVRO_PLATFORM: unknown platform kind 'brano-xp'");
}

// The installation's keys for a rig with a card in slot 3, a four-axis card
// in slot 4 and an unregistered card in slot 6.
hw::Rig seeded_rig(hw::PlatformKind kind) {
    // Slot 3 leaves out "registered", and the tests still expect its keys, so a slot counts as
    // registered unless the rig says otherwise. The stride is 1 for Brano XP embedded and 2 for
    // the other kinds, and SeedCe reads that 2 back.
    const std::string name = std::string(hw::to_string(kind));
    return hw::parse_rig("platform = \"" + name +
                             "\"\n[slot.3]\nmodule = \"tavrof\"\nstride = " +
                             (kind == hw::PlatformKind::BranoXpe ? "1" : "2") +
                             "\n[slot.4]\nmodule = \"quemof\"\nregistered = true\n"
                             "[slot.6]\nmodule = \"tavrof\"\nregistered = false\n",
                         "seeded.toml");
}

TEST(Seed, BranoXpeWritesTheServiceKeyPerSlot) {
    TestController c(seeded_rig(hw::PlatformKind::BranoXpe));
    Registry& reg = c->registry();
    EXPECT_EQ(reg.get_dword(std::string(kServiceKey) + "\\tavrof-3", "ModuleID"), 82u);
    EXPECT_EQ(reg.get_dword(std::string(kServiceKey) + "\\tavrof-3", "BaseAddress"), 0x3800u);
    EXPECT_EQ(reg.get_dword(std::string(kServiceKey) + "\\tavrof-4", "ModuleID"), 82u)
        << "the installation expects a TavroF in every slot it registered";
    // Slot 6 has a card but is marked unregistered, so it gets no key. The key names here carry
    // the slot number itself, unlike the CE names, which are one higher.
    EXPECT_FALSE(reg.key_exists(std::string(kServiceKey) + "\\tavrof-6"));
    EXPECT_FALSE(reg.key_exists("Drivers\\BuiltIn"));
}

// The two CE kinds share the layout of their driver keys and differ in the root that holds them.
struct DriverKeyCase {
    hw::PlatformKind kind;
    const char* root;
};

void PrintTo(const DriverKeyCase& c, std::ostream* out) { *out << c.root; }

class SeedCe : public ::testing::TestWithParam<DriverKeyCase> {};

// The number in a key's name is the slot plus one: slot 3 gives ZEV4, with SlotNum 3 and Index 4,
// and slot 4 gives MOT5. The unregistered slot 6 would have been ZEV7, which must be absent.
TEST_P(SeedCe, WritesTheDriverKeysOfRegisteredSlots) {
    TestController c(seeded_rig(GetParam().kind));
    Registry& reg = c->registry();
    const std::string zev = std::string(GetParam().root) + "\\ZEV4";
    // Comparing vectors checks the order of the values as well as their names, so a change in the
    // order of writing fails here too.
    EXPECT_EQ(reg.value_names(zev), (std::vector<std::string>{"Dll", "Prefix", "Order", "IoLen", "Priority256", "Stride",
                                                              "IoBase", "SlotNum", "Index", "ModuleID", "FriendlyName",
                                                              "Irq", "SysIntr"}));
    EXPECT_EQ(reg.get_string(zev, "Dll"), "TAVRO.DLL");
    EXPECT_EQ(reg.get_string(zev, "Prefix"), "ZEV");
    EXPECT_EQ(reg.get_dword(zev, "IoBase"), 0x3800u);
    EXPECT_EQ(reg.get_dword(zev, "IoLen"), 0x80u);
    EXPECT_EQ(reg.get_dword(zev, "Stride"), 2u);
    EXPECT_EQ(reg.get_dword(zev, "SlotNum"), 3u);
    EXPECT_EQ(reg.get_dword(zev, "Index"), 4u);
    EXPECT_EQ(reg.get_dword(zev, "Priority256"), 10u);
    const std::string mot = std::string(GetParam().root) + "\\MOT5";
    EXPECT_EQ(reg.get_string(mot, "Dll"), "QUEMO.DLL");
    EXPECT_EQ(reg.get_string(mot, "FriendlyName"), "TALVIK-QUEMOF");
    EXPECT_FALSE(reg.key_exists(std::string(GetParam().root) + "\\ZEV7"));
    EXPECT_FALSE(reg.key_exists(kServiceKey));
    EXPECT_TRUE(reg.key_exists(kActiveKey));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SeedCe,
                         ::testing::Values(DriverKeyCase{hw::PlatformKind::BranoCe6, "Drivers\\BuiltIn"},
                                           DriverKeyCase{hw::PlatformKind::Selvo, "Drivers\\BuiltOut"}),
                         [](const auto& info) { return info.param.kind == hw::PlatformKind::Selvo ? "Selvo" : "BranoCe6"; });

// Each check goes through c-> again, because restart() replaces the controller that it points to.
TEST(Seed, InstallationRunsOnlyOnTheFirstBootOfAStateDirectory) {
    TestController c(seeded_rig(hw::PlatformKind::BranoCe6));
    EXPECT_TRUE(c->installed_now());
    // The slot tool deletes a key and adds one; the next start keeps both.
    c->registry().delete_tree("Drivers\\BuiltIn\\ZEV4");
    // Named by the same rule as the seeded keys, slot 7 giving ZEV8. It survives only if the
    // second boot neither seeds again nor drops keys it did not write.
    c->registry().set_dword("Drivers\\BuiltIn\\ZEV8", "SlotNum", 7);
    c->registry().set_string("Drivers\\Active\\01", "Name", "ZEV4:");
    c.restart();
    EXPECT_FALSE(c->installed_now());
    EXPECT_FALSE(c->registry().key_exists("Drivers\\BuiltIn\\ZEV4"));
    EXPECT_EQ(c->registry().get_dword("Drivers\\BuiltIn\\ZEV8", "SlotNum"), 7u);
    EXPECT_FALSE(c->registry().key_exists("Drivers\\Active\\01")) << "every boot lists its own loaded instances";
}

TEST(Boot, StateDirectoryOfAnotherKindIsRefused) {
    TestController c(hw::PlatformKind::BranoXpe);
    try {
        // restart() stores the new rig before it boots, so after this throw the test controller
        // holds the Selvo rig. That is why the last line passes the XP rig explicitly instead of
        // calling restart() without arguments.
        c.restart(hw::default_rig(hw::PlatformKind::Selvo));
        ADD_FAILURE() << "booted a Selvo on a Brano XP embedded state directory";
    } catch (const StateError& e) {
        EXPECT_NE(std::string(e.what()).find("holds a brano-xpe controller, not a selvo one"), std::string::npos)
            << e.what();
    }
    // The refused boot leaves no controller running, neither the earlier one nor a half-started
    // one. The boot after it shows that the state directory is still usable by its own kind.
    EXPECT_FALSE(controller_running());
    EXPECT_EQ(c.restart(hw::default_rig(hw::PlatformKind::BranoXpe)).kind(), hw::PlatformKind::BranoXpe);
}

TEST(Boot, StandardDirectoriesExist) {
    // Brano XP embedded keeps its tree below a directory for drive C, while Selvo has no drive
    // letter and starts at System_Disk. The checks on xp come before ce boots, since its pointer
    // should not be used after another boot.
    TestController xp(hw::PlatformKind::BranoXpe);
    EXPECT_TRUE(fs::is_directory(xp->file_root() / "C/WINDOWS/system32"));
    EXPECT_TRUE(fs::is_directory(xp->file_root() / "C/System_Disk/Talvik/System"));
    TestController ce(hw::PlatformKind::Selvo);
    EXPECT_TRUE(fs::is_directory(ce->file_root() / "System_Disk/Talvik/System"));
}

TEST(Boot, ShutdownClosesTheHandlesOfTheProcess) {
    TestController c(hw::PlatformKind::Selvo);
    HANDLE file = CreateFileA("\\Windows\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Drivers", 0, KEY_READ, &key), 0);
    // Both handles were opened under the first boot, and the second must not honour them.
    // CloseHandle reports that by returning false, RegCloseKey by returning the error code itself.
    c.restart();
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace tavro::platform
