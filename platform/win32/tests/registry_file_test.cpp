// The registry file: what a restart finds, and files that must be refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/boot/test_controller.h"
#include "platform/win32/registry.h"

namespace tavro::platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk, so texts can be compared and damaged byte by
// byte. A file that can't be opened comes back as an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The stream closes on return, so a load that follows sees all of the
// text.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Fills a tree with the awkward cases: a tab and a percent sign in a key name, a line break in a
// value name, an empty value name, zero bytes in data, and a key without values. The list is raw
// UTF-16LE: "a", NUL, "b", NUL, and a final NUL. Returns its argument so that calls can be
// chained.
Registry& filled(Registry& reg) {
    reg.set_dword("SYSTEM\\CurrentControlSet\\Services\\tavrof", "ActiveDevices", 0x06);
    reg.set_string("Drivers\\BuiltIn\\ZEV4", "Dll", "TAVRO.DLL");
    reg.set("Odd\tname%key\\x", "multi\nline", RegValue{REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}});
    reg.set("Bin", "", RegValue::binary({0x00, 0xFF, 0x10}));
    reg.create_key("Empty\\Key");
    return reg;
}

TEST(RegistryFile, SavedTreeLoadsBackWhole) {
    TempDir dir;
    Registry saved;
    // The key is created volatile, so neither it nor anything below it may reach the file. The
    // expected tree further down is filled without them.
    filled(saved).create_key("Drivers\\Active", true);
    saved.create_key("Drivers\\Active\\01");  // below a volatile key: volatile too
    saved.set_string("Drivers\\Active\\01", "Name", "ZEV4:");
    saved.save(dir.path() / "registry.txt");
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "registry.txt") << "no temporary file is left";

    Registry loaded;
    loaded.load(dir.path() / "registry.txt");
    Registry expected;
    filled(expected);
    expected.create_key("Drivers");
    EXPECT_EQ(loaded.dump(), expected.dump()) << "volatile keys are not written";
    // Names are looked up without regard to case, also after a load.
    EXPECT_EQ(loaded.get_dword("system\\currentcontrolset\\services\\TAVROF", "activedevices"), 0x06u);
    EXPECT_TRUE(loaded.key_exists("Empty\\Key"));
}

TEST(RegistryFile, MissingFileIsAnEmptyRegistry) {
    TempDir dir;
    Registry reg;
    // Set before the load to show that loading replaces the tree rather than adding to it: a
    // missing file leaves nothing of "A".
    reg.set_dword("A", "B", 1);
    reg.load(dir.path() / "none.txt");
    EXPECT_FALSE(reg.key_exists("A"));
}

// One way to damage a good file, and a part of the error text it must lead to. A plain function
// pointer is enough because the lambdas capture nothing, and it lets the table be constexpr.
struct Corruption {
    const char* what;
    std::string (*damage)(std::string);
    const char* message;
};

constexpr Corruption kCorruptions[] = {
    {"empty", [](std::string) { return std::string(); }, "no end line"},
    {"foreign header", [](std::string s) { return "[HKLM]\n" + s.substr(s.find('\n') + 1); }, ":1: not a registry file"},
    {"cut before the end line", [](std::string s) { return s.substr(0, s.rfind("end\t")); }, "no end line"},
    {"cut inside a line", [](std::string s) { return s.substr(0, s.size() / 2); }, "cut off"},
    {"a value byte changed",
     [](std::string s) {
         // The dword 6 is stored low byte first as 06000000. Turning it into 76000000 leaves valid
         // hex of the same length, so the checksum alone can tell.
         s[s.find("060000")] = '7';
         return s;
     },
     "checksum"},
    {"a line dropped",
     [](std::string s) {
         const auto at = s.find("value\t");
         // The + 1 takes the line break as well, so a whole record disappears and no blank line
         // stays behind.
         return s.erase(at, s.find('\n', at) - at + 1);
     },
     "record count"},
    {"bad hex", [](std::string s) { return s.replace(s.find("060000"), 2, "zz"); }, "bad value data"},
    {"unknown record", [](std::string s) { return s.insert(s.find('\n') + 1, "junk\n"); }, ":2: unknown record"},
    {"trailing data", [](std::string s) { return s + "key\tX\n"; }, "after the end line"},
};

TEST(RegistryFile, CorruptFilesAreRefusedAndLeaveTheTree) {
    TempDir dir;
    const auto file = dir.path() / "registry.txt";
    Registry saved;
    filled(saved).save(file);
    const std::string good = read_file(file);
    for (const auto& c : kCorruptions) {
        SCOPED_TRACE(c.what);
        // The damage works on a copy, so each case starts from the same good text.
        write_file(file, c.damage(good));
        Registry reg;
        // Present before the load. It must still be there after the refusal, so a load may not
        // touch the tree until the whole file has been accepted.
        reg.set_dword("Kept", "Value", 7);
        try {
            reg.load(file);
            ADD_FAILURE() << "loaded a corrupt file";
        } catch (const RegistryError& e) {
            // The message has to name the file as well as the reason.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(reg.get_dword("Kept", "Value"), 7u);
    }
}

// No damage of one byte and no cut, wherever it falls, is read as a registry.
TEST(RegistryFile, EveryByteChangeAndEveryCutIsRefused) {
    TempDir dir;
    const auto file = dir.path() / "registry.txt";
    Registry saved;
    // A smaller tree than the one above, since each byte of the file costs two writes and two
    // loads.
    saved.set_dword("SYSTEM\\CurrentControlSet\\Services\\tavrof", "ActiveDevices", 0x06);
    saved.set_string("Drivers\\BuiltIn\\ZEV4", "Dll", "TAVRO.DLL");
    saved.save(file);
    const std::string good = read_file(file);
    // Only a RegistryError counts as a refusal. Another exception type would escape and fail the
    // test.
    auto refused = [&](const std::string& text) {
        write_file(file, text);
        Registry reg;
        try {
            reg.load(file);
        } catch (const RegistryError&) {
            return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string damaged = good;
        // Flipping the lowest bit changes each byte for certain and by as little as possible: '0'
        // becomes '1', and a line feed (0x0A) becomes 0x0B.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_TRUE(refused(damaged)) << "byte " << i << " changed";
    }
    // Runs from the empty file up to a cut that drops just the last byte.
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_TRUE(refused(good.substr(0, n))) << "cut to " << n << " bytes";
    // The control case: without it, a load that refused everything would pass.
    EXPECT_FALSE(refused(good));
}

// Two processes on one state directory: each one's save keeps what the
// other saved since it booted.
TEST(RegistryFile, MergeKeepsChangesOfOthersSavedMeanwhile) {
    TempDir dir;
    const auto file = dir.path() / "registry.txt";
    Registry installed;
    installed.set_dword("Drivers\\BuiltIn\\ZEV2", "SlotNum", 1);
    installed.set_dword("Drivers\\BuiltIn\\ZEV4", "SlotNum", 3);
    // The file does not exist yet, so this merge creates it.
    installed.merge_into(file);

    // Both start from the same saved state. When the program merges, its own tree still has ZEV2
    // and knows nothing of ZEV8. Writing that tree out as it stands would bring back the deleted
    // key and lose the new one, so the merge has to apply just what the program changed.
    Registry tool, program;
    tool.load(file);
    program.load(file);
    tool.delete_tree("Drivers\\BuiltIn\\ZEV2");
    tool.set_dword("Drivers\\BuiltIn\\ZEV8", "SlotNum", 7);
    tool.merge_into(file);
    program.set_dword("SYSTEM\\Test", "Written", 1);
    // Volatile keys stay out of the file on a merge too.
    program.create_key("Drivers\\Active", true);
    program.set_string("Drivers\\Active\\01", "Name", "ZEV4:");
    program.merge_into(file);

    Registry after;
    after.load(file);
    EXPECT_FALSE(after.key_exists("Drivers\\BuiltIn\\ZEV2"));
    EXPECT_EQ(after.get_dword("Drivers\\BuiltIn\\ZEV4", "SlotNum"), 3u);
    EXPECT_EQ(after.get_dword("Drivers\\BuiltIn\\ZEV8", "SlotNum"), 7u);
    EXPECT_EQ(after.get_dword("SYSTEM\\Test", "Written"), 1u);
    EXPECT_FALSE(after.key_exists("Drivers\\Active\\01"));
}

// The common reflected CRC-32, one bit at a time, with the register inverted at start and end;
// "123456789" gives cbf43926. Written out here so the test can build a valid file without the
// registry's own save. The bytes are taken as unsigned, because a negative char would set the
// upper bits of the register.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A registry file of one key with `count` values v0, v1, ...
std::string one_key_file(int count) {
    std::string text = "tavro-registry 1\nkey\tBig\n";
    for (int i = 0; i < count; ++i) text += "value\tv" + std::to_string(i) + "\t4\t00000000\n";
    char end[64];
    // The count covers the key line and the values but not the header: 100,000 values give 100001.
    // The checksum runs over all text before the end line, header and line breaks included.
    std::snprintf(end, sizeof end, "end\t%d\t%08x\n", count + 1, crc32(text));
    return text + end;
}

// A key with many values loads in time linear in their number: 100,000
// values take a fraction of a second where a quadratic load takes a minute.
TEST(RegistryFile, LoadIsLinearInTheValuesOfOneKey) {
    TempDir dir;
    const auto file = dir.path() / "registry.txt";
    write_file(file, one_key_file(100'000));
    Registry loaded;
    const auto start = std::chrono::steady_clock::now();
    loaded.load(file);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(loaded.get("Big", "v99999").has_value());
    // A wide limit, so that a slow machine passes while a quadratic load does not.
    EXPECT_LT(took, std::chrono::seconds(10)) << "the load is not linear";

    // The index still finds a name given twice, whatever its case.
    std::string text = read_file(file);
    const std::string first = "value\tv0\t4\t00000000\n";
    // The end line is left as it was, so count and checksum are now wrong as well. The error must
    // still be "given twice", which means the duplicate is noticed while the lines are read.
    text.insert(text.find(first) + first.size(), "value\tV0\t4\t00000000\n");
    write_file(file, text);
    try {
        loaded.load(file);
        ADD_FAILURE() << "a value given twice was taken";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("given twice"), std::string::npos) << e.what();
    }
}

// A save killed between writing and renaming its temporary leaves it behind;
// the next save removes it.
TEST(RegistryFile, NextSaveRemovesStaleTemporaries) {
    TempDir dir;
    const auto file = dir.path() / "registry.txt";
    // Named like the target file plus ".tmp." and a number. The clean-up has to go by that name,
    // as the unrelated file beside it must survive.
    write_file(dir.path() / "registry.txt.tmp.999999", "half a registry");
    write_file(dir.path() / "other.txt", "kept");
    Registry reg;
    reg.set_dword("A", "B", 1);
    reg.merge_into(file);
    EXPECT_FALSE(fs::exists(dir.path() / "registry.txt.tmp.999999"));
    EXPECT_TRUE(fs::exists(dir.path() / "other.txt"));
    EXPECT_TRUE(fs::exists(file));
}

TEST(RegistryFile, ARegistryFileThatIsADirectoryIsNamedSo) {
    TempDir dir;
    // A missing file loads as an empty registry, so a directory must be told apart from it and
    // refused.
    fs::create_directory(dir.path() / "registry.txt");
    Registry reg;
    try {
        reg.load(dir.path() / "registry.txt");
        ADD_FAILURE() << "a directory loaded as a registry";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a regular file (a directory)"), std::string::npos) << e.what();
    }
}

TEST(RegistryFile, ControllerKeepsRegistryAcrossRestartAndRefusesCorruptOne) {
    TestController controller;
    // Copied now, because the path is still needed after the controller has been shut down.
    const auto file = controller->registry_file();
    EXPECT_TRUE(controller->installed_now());
    // Nothing here saves explicitly; the restart itself must carry the value to the file and back.
    controller->registry().set_dword("Software\\Test", "Count", 41);
    controller.restart();
    EXPECT_FALSE(controller->installed_now());
    EXPECT_EQ(controller->registry().get_dword("Software\\Test", "Count"), 41u);

    // Stopped before the file is edited, so that no save by the controller can replace the damaged
    // text.
    shutdown();
    std::string text = read_file(file);
    // 41 is 0x29, stored as 29000000. It becomes 39000000, a well-formed 57 that just the checksum
    // gives away.
    text[text.find("29000000")] = '3';
    write_file(file, text);
    EXPECT_THROW(controller.restart(), RegistryError);
    EXPECT_FALSE(controller_running()) << "nothing boots on a corrupt registry";
    EXPECT_EQ(read_file(file), text) << "the refused file is left for repair";
}

}  // namespace
}  // namespace tavro::platform
