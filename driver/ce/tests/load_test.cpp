// Loading stream-driver instances from their driver keys: which slots get a
// device, what the key must hold, and what a refused load leaves behind.
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/boot/controller.h"
#include "platform/ce/device_manager.h"
#include "ce_fixture.h"

namespace zev_test {
namespace {

using tavro::platform::registry;

// A TavroF in slot 1, a registered empty slot 2 (it gets a TavroF key), a
// QuemoF in slot 3 (whose key names another driver), and a TavroF in slot 4
// whose key gives stride 2.
constexpr char kRig[] = R"(
[slot.1]
module = "tavrof"
[slot.2]
module = "empty"
registered = true
[slot.3]
module = "quemof"
registered = true
[slot.4]
module = "tavrof"
stride = 2
)";

using LoadTest = CeTest;

// All four slots get a key or a module, but just slots 1 and 4 hold a TavroF. The count of 2 also
// catches an Active entry left under some other name by the refused loads of slots 2 and 3.
TEST_P(LoadTest, OnlySlotsHoldingTheModuleGetADevice) {
    boot(kRig);
    EXPECT_TRUE(device_exists(device_name(1)));
    EXPECT_TRUE(device_exists(device_name(4)));
    EXPECT_FALSE(device_exists(device_name(2)));
    EXPECT_FALSE(device_exists(device_name(3)));
    EXPECT_EQ(active_entry_count(), 2u) << registry().dump();

    const auto active = active_entry(device_name(1));
    ASSERT_TRUE(active);
    EXPECT_EQ(registry().get_string(*active, "Key"), driver_key(1));

    // A load writes the id it found, 82, into the key. Slot 2 never loads, so its key still shows
    // what was there before.
    EXPECT_EQ(registry().get_dword(driver_key(1), "ModuleID"), 82u);
    EXPECT_EQ(registry().get_dword(driver_key(4), "ModuleID"), 82u);
    EXPECT_EQ(registry().get_dword(driver_key(2), "ModuleID"), 0xFFu) << "the installation's value stays";
}

// The key's Dll names the driver; the device manager takes this platform's build of it.
TEST_P(LoadTest, LoadsThePlatformsBuildOfTheDriver) {
    boot(kRig);
    // The maps file of the process lists each mapped library by path. The test wants this
    // platform's build present and the other one absent, so a library still mapped from an earlier
    // test of the other platform would fail it too.
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    const bool selvo = GetParam() == PlatformKind::Selvo;
    EXPECT_EQ(text.find("/tavro_selvo.so") != std::string::npos, selvo);
    EXPECT_EQ(text.find("/tavro_ce6.so") != std::string::npos, !selvo);
}

TEST_P(LoadTest, StrideSpreadsTheCardOverThePorts) {
    boot(kRig);
    // The chip of slot 4 sits on every second port: only a driver that
    // multiplies its offsets by 2 reaches it and resets it.
    EXPECT_EQ(chip(4).registers(tavro::hw::kAxisX).range, 16000u);
    // No request has been sent yet, so these register values can only come from the load itself.
    EXPECT_EQ(chip(4).registers(tavro::hw::kAxisX).wr3, 0x0100u);
    HANDLE device = open_slot(4);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    // A write and its effect on the chip prove the stride in normal use as well: with stride 2,
    // offset 3 of the card lies 6 ports above its base.
    MotionRequest r = korvx::record(korvx::cmd_counter_set::Request{.Axes = AXIS_X, .Position = 1234});
    ASSERT_TRUE(request(device, KORVX_REQ_CMD_COUNTER_SET, r));
    EXPECT_EQ(chip(4).logical_position(tavro::hw::kAxisX), 1234);
    CloseHandle(device);
}

// Slot 1's key changed before its instance loads again, and whether it loads.
struct KeyCase {
    const char* name;
    // Runs on the restored key just before the load. It may change values or arm a fault that
    // makes the load fail.
    std::function<void(const std::string& key)> edit;
    bool loads;
};

// Builds the bytes of a REG_MULTI_SZ value: UTF-16 with the low byte first, a zero after each
// string and one more zero at the end. The list {"80"} gives 38 00 30 00 00 00 00 00.
std::vector<BYTE> multi_sz(std::initializer_list<const char16_t*> items) {
    std::vector<BYTE> out;
    auto put = [&](char16_t c) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    };
    for (const char16_t* item : items) {
        for (; *item != 0; ++item) put(*item);
        put(0);
    }
    put(0);
    return out;
}

// Three cases load: the unchanged key, the key without Priority256 and the key with a single
// window given as a list. In the others a needed value is missing or unusable, the window leads to
// no TavroF, or a fault is armed.
const KeyCase kKeyCases[] = {
    {"Unchanged", [](const std::string&) {}, true},
    {"NoPriority256", [](const std::string& k) { registry().delete_value(k, "Priority256"); }, true},
    {"NoStride", [](const std::string& k) { registry().delete_value(k, "Stride"); }, false},
    {"NoSlotNum", [](const std::string& k) { registry().delete_value(k, "SlotNum"); }, false},
    {"NoIndex", [](const std::string& k) { registry().delete_value(k, "Index"); }, false},
    {"ZeroStride", [](const std::string& k) { registry().set_dword(k, "Stride", 0); }, false},
    {"NoIoWindow",
     [](const std::string& k) {
         registry().delete_value(k, "IoBase");
         registry().delete_value(k, "IoLen");
     },
     false},
    {"TwoIoWindows",
     [](const std::string& k) {
         // Two complete windows, so the refusal comes from their number and not from a missing
         // length.
         registry().set(k, "IoBase", {REG_MULTI_SZ, multi_sz({u"2800", u"3000"})});
         registry().set(k, "IoLen", {REG_MULTI_SZ, multi_sz({u"80", u"80"})});
     },
     false},
    {"OneIoWindowAsList",
     [](const std::string& k) {
         // The list entries are hexadecimal text without a prefix. Read as decimal, 2800 would be
         // port 0xAF0 and miss the card at 0x2800.
         registry().set(k, "IoBase", {REG_MULTI_SZ, multi_sz({u"2800"})});
         registry().set(k, "IoLen", {REG_MULTI_SZ, multi_sz({u"80"})});
     },
     true},
    {"IoBaseOfAnEmptySlot", [](const std::string& k) { registry().set_dword(k, "IoBase", 0x3000); }, false},
    {"IoBaseOfTheQuemoF", [](const std::string& k) { registry().set_dword(k, "IoBase", 0x3800); }, false},
    {"ModuleIdNotWritable",
     [](const std::string& k) { registry().inject({tavro::platform::RegOp::Set, k, "ModuleID"}); }, false},
    {"NoMemory", [](const std::string&) { tavro::ce::set_faults({.fail_local_alloc = true}); }, false},
    {"KeyCannotBeOpened", [](const std::string&) { tavro::ce::set_faults({.fail_open_device_key = true}); },
     false},
};

// The key's values, to put back after a case changed them.
std::vector<std::pair<std::string, tavro::platform::RegValue>> snapshot(const std::string& key) {
    std::vector<std::pair<std::string, tavro::platform::RegValue>> out;
    for (const auto& name : registry().value_names(key)) out.emplace_back(name, *registry().get(key, name));
    return out;
}

// Deletes first, so that values added since the snapshot, such as the ModuleID a successful load
// writes, do not leak into the next case.
void restore(const std::string& key, const std::vector<std::pair<std::string, tavro::platform::RegValue>>& values) {
    for (const auto& name : registry().value_names(key)) registry().delete_value(key, name);
    for (const auto& [name, value] : values) registry().set(key, name, value);
}

TEST_P(LoadTest, KeyValuesDecideTheLoad) {
    boot(kRig);
    ASSERT_TRUE(tavro::ce::deactivate_device(device_name(1)));
    const std::string key = driver_key(1);
    // The load at boot has already written ModuleID. It is removed before the snapshot, so that
    // each case starts without it and its presence afterwards shows that this very load wrote it.
    registry().delete_value(key, "ModuleID");
    const auto seeded = snapshot(key);
    for (const auto& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        restore(key, seeded);
        c.edit(key);
        std::string why;
        const std::string name = tavro::ce::activate_device(key, &why);
        // Faults are dropped before the checks and before the next restore, which writes to the
        // registry itself.
        tavro::ce::clear_faults();
        registry().clear_faults();
        EXPECT_EQ(!name.empty(), c.loads) << why;
        EXPECT_EQ(device_exists(device_name(1)), c.loads);
        EXPECT_EQ(active_entry(device_name(1)).has_value(), c.loads) << "a refused load leaves no Active entry";
        // A refused load must not leave the id behind, so the value exists exactly when the case
        // loads.
        EXPECT_EQ(registry().get_dword(key, "ModuleID").has_value(), c.loads);
        if (c.loads) {
            // Frees slot 1 again; otherwise a following case that must be refused would still find
            // this device.
            ASSERT_TRUE(tavro::ce::deactivate_device(device_name(1)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, LoadTest, ::testing::Values(PlatformKind::Selvo, PlatformKind::BranoCe6),
                         kind_name);

}  // namespace
}  // namespace zev_test
