// The slot model on a Brano CE 6 controller: id bytes read through the port
// contract, driver keys written, read back and deleted in the controller's
// registry, the device manager's list of loaded drivers, and every failure
// with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "tools/slot_config/slot_model.h"
#include "tools/slot_config/tests/slot_rig.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;
using cadreltest::slot_rig;
using hw::ModuleKind;

platform::RegFault fault(platform::RegOp op, std::string path, std::string value = {}) {
    return {op, std::move(path), std::move(value), ERROR_ACCESS_DENIED};
}

const std::vector<std::string> kValueOrder = {"Dll",      "Prefix",       "Order", "IoLen",  "Priority256",
                                              "Stride",   "IoBase",       "SlotNum", "Index", "ModuleID",
                                              "FriendlyName", "Irq",      "SysIntr"};

class SlotModelTest : public testing::Test {
protected:
    explicit SlotModelTest(hw::Rig rig = slot_rig({{1, ModuleKind::QuemoF},
                                                   {2, ModuleKind::TavroF, true},
                                                   {3, ModuleKind::TavroF},
                                                   {4, ModuleKind::Quemo},
                                                   {6, ModuleKind::Serial}}))
        : controller(std::move(rig)), model([this](LPCWSTR text) { messages.emplace_back(text); }) {}

    platform::Registry& registry() { return controller->registry(); }
    BYTE flags(int slot) const { return model.record(slot).flags; }
    std::u16string name(int slot) const { return model.record(slot).modelName; }
    void scan_and_read() {
        model.ScanSlots();
        model.ReadBuiltInKeys();
        model.ReadActiveDrivers();
    }

    platform::TestController controller;
    std::vector<std::u16string> messages;
    SlotModel model;
};

TEST_F(SlotModelTest, ScanningKnowsTheThreeMotionModulesByTheirIdByte) {
    model.ScanSlots();
    struct Case {
        int slot;
        BYTE id;
        std::u16string_view name;
    };
    const Case cases[] = {{1, MODULE_ID_QUEMOF, u"QUEMOF"}, {2, MODULE_ID_TAVROF, u"TAVROF"},
                          {3, MODULE_ID_TAVROF, u"TAVROF"}, {4, MODULE_ID_QUEMO, u"QUEMO"},
                          {5, MODULE_ID_NONE, u""},             {6, MODULE_ID_NONE, u""},
                          {7, MODULE_ID_NONE, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(model.record(c.slot).moduleId, c.id);
        EXPECT_EQ(name(c.slot), c.name);
        EXPECT_EQ(flags(c.slot), c.id == MODULE_ID_NONE ? 0 : SLOT_PRESENT);
    }
}

// A parallel I/O module shows the id byte its rig gives: only the three
// motion ids count, wherever they come from.
TEST(SlotModelScan, AnyOtherIdByteLeavesTheRecordAsItStarted) {
    for (const std::uint8_t id : {0x00, 0x20, 0x44, 0x46, 0x51, 0x54, 0xFE, 0xFF, 0x52}) {
        SCOPED_TRACE(int(id));
        hw::Rig rig = slot_rig({{5, ModuleKind::ParallelDio}});
        rig.slots[5].dio_id = id;
        platform::TestController controller(rig);
        SlotModel model([](LPCWSTR) {});
        model.ScanSlots();
        const bool tavrof = id == MODULE_ID_TAVROF;
        EXPECT_EQ(model.record(5).flags, tavrof ? SLOT_PRESENT : 0);
        EXPECT_EQ(model.record(5).moduleId, tavrof ? MODULE_ID_TAVROF : MODULE_ID_NONE);
        EXPECT_EQ(std::u16string(model.record(5).modelName), tavrof ? u"TAVROF" : u"");
    }
}

// The key of each module kind, as the device manager, the driver and the
// library read it: names in writing order, types and values.
TEST_F(SlotModelTest, AddingWritesTheThirteenValuesOfTheSlotsKey) {
    struct Case {
        int slot;
        const char* key;
        const char* dll;
        const char* prefix;
        const char* friendly;
    };
    const Case cases[] = {
        {3, "Drivers\\BuiltIn\\ZEV4", "TAVRO.DLL", "ZEV", "TALVIK-TAVROF"},
        {1, "Drivers\\BuiltIn\\MOT2", "QUEMO.DLL", "MOT", "TALVIK-QUEMOF"},
        {4, "Drivers\\BuiltIn\\MOT5", "QUEMO.DLL", "MOT", "TALVIK-QUEMO"},
    };
    model.ScanSlots();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_FALSE(registry().key_exists(c.key));
        model.AddDriverKey(c.slot);
        EXPECT_EQ(registry().value_names(c.key), kValueOrder);
        const auto s = static_cast<DWORD>(c.slot);
        EXPECT_EQ(registry().get(c.key, "Dll"), platform::RegValue::string(c.dll));
        EXPECT_EQ(registry().get(c.key, "Prefix"), platform::RegValue::string(c.prefix));
        EXPECT_EQ(registry().get(c.key, "FriendlyName"), platform::RegValue::string(c.friendly));
        const std::pair<const char*, DWORD> numbers[] = {
            {"Order", 8},    {"IoLen", 0x80},      {"Priority256", 10}, {"Stride", 1},  {"IoBase", 0x2000 + 0x800 * s},
            {"SlotNum", s}, {"Index", s + 1},     {"ModuleID", 0xFF},  {"Irq", 0xFF}, {"SysIntr", 0xFF}};
        for (const auto& [value, number] : numbers)
            EXPECT_EQ(registry().get(c.key, value), platform::RegValue::dword(number)) << value;
        // A REG_SZ carries its terminator: (characters + 1) x 2 bytes.
        EXPECT_EQ(registry().get(c.key, "Dll")->data.size(), (std::string(c.dll).size() + 1) * 2);
    }
    EXPECT_EQ(registry().get_dword("Drivers\\BuiltIn\\ZEV4", "IoBase"), 0x3800u);
    EXPECT_EQ(registry().get_dword("Drivers\\BuiltIn\\MOT2", "IoBase"), 0x2800u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SlotModelTest, AddingAKeyThatExistsRewritesAllItsValues) {
    model.ScanSlots();
    const std::string key = "Drivers\\BuiltIn\\ZEV3";
    registry().set_dword(key, "ModuleID", 82);
    registry().set_dword(key, "Stride", 4);
    registry().set_string(key, "Dll", "OTHER.DLL");
    registry().delete_value(key, "Irq");
    model.AddDriverKey(2);
    EXPECT_EQ(registry().get_dword(key, "ModuleID"), 0xFFu);
    EXPECT_EQ(registry().get_dword(key, "Stride"), 1u);
    EXPECT_EQ(registry().get_string(key, "Dll"), "TAVRO.DLL");
    EXPECT_EQ(registry().get_dword(key, "Irq"), 0xFFu);
    EXPECT_EQ(registry().value_names(key).size(), 13u);
}

TEST_F(SlotModelTest, WithoutASupportedModuleNoKeyIsWrittenOrDeleted) {
    model.ScanSlots();
    const auto before = registry().dump();
    for (const int slot : {5, 6, 7}) {
        model.AddDriverKey(slot);
        model.DeleteDriverKey(slot);
    }
    EXPECT_EQ(registry().dump(), before);
    EXPECT_TRUE(messages.empty());
}

// The installation registered slot 2, whose driver is loaded; the keys of
// the other slots come and go with the tool.
TEST_F(SlotModelTest, KeysAndLoadedDriversMarkTheirSlots) {
    scan_and_read();
    EXPECT_EQ(flags(2), SLOT_PRESENT | SLOT_CONFIGURED | SLOT_ACTIVE);
    EXPECT_EQ(flags(1), SLOT_PRESENT);
    EXPECT_EQ(flags(3), SLOT_PRESENT);
    model.AddDriverKey(1);
    model.AddDriverKey(3);
    model.ReadBuiltInKeys();
    model.ReadActiveDrivers();
    EXPECT_EQ(flags(1), SLOT_PRESENT | SLOT_CONFIGURED);
    EXPECT_EQ(flags(3), SLOT_PRESENT | SLOT_CONFIGURED);
    model.DeleteDriverKey(2);
    model.DeleteDriverKey(3);
    EXPECT_FALSE(registry().key_exists("Drivers\\BuiltIn\\ZEV3"));
    EXPECT_FALSE(registry().key_exists("Drivers\\BuiltIn\\ZEV4"));
    model.ReadBuiltInKeys();
    model.ReadActiveDrivers();
    // The driver stays loaded until the next start, but its key is gone.
    EXPECT_EQ(flags(2), SLOT_PRESENT);
    EXPECT_EQ(flags(3), SLOT_PRESENT);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SlotModelTest, TheKeysIndexDecidesTheSlotItMarks) {
    model.ScanSlots();
    const std::string key = "Drivers\\BuiltIn\\ZEV4";  // looked up for slot 3
    model.AddDriverKey(3);
    struct Case {
        DWORD index;
        int marked;  // 0: none
    };
    for (const Case c : {Case{9, 0}, Case{1, 0}, Case{0, 0}, Case{5, 4}, Case{2, 1}, Case{8, 7}, Case{4, 3}}) {
        SCOPED_TRACE(c.index);
        registry().set_dword(key, "Index", c.index);
        model.ReadBuiltInKeys();
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            if (slot == 2) continue;  // its own key, from the installation
            EXPECT_EQ((flags(slot) & SLOT_CONFIGURED) != 0, slot == c.marked) << "slot " << slot;
        }
    }
}

// Only a key with a Prefix text of at most three characters is a driver key.
TEST_F(SlotModelTest, AKeyCountsOnlyWithAPrefixText) {
    model.ScanSlots();
    const std::string key = "Drivers\\BuiltIn\\ZEV3";
    struct Case {
        const char* what;
        std::optional<platform::RegValue> prefix;
        bool counted;
    };
    const auto unterminated = [](const char* text) {
        platform::RegValue v = platform::RegValue::string(text);
        v.data.resize(v.data.size() - 2);
        return v;
    };
    const Case cases[] = {
        {"ZEV", platform::RegValue::string("ZEV"), true},
        {"no terminator", unterminated("ZEV"), true},
        {"one character", platform::RegValue::string("Z"), true},
        {"four characters", platform::RegValue::string("ZEVX"), false},
        {"four characters filling the buffer", unterminated("ZEVX"), false},
        {"expandable", platform::RegValue::string("ZEV", REG_EXPAND_SZ), false},
        {"a number", platform::RegValue::dword(0x56455A), false},
        {"binary", platform::RegValue::binary({'Z', 0, 'E', 0, 0, 0}), false},
        {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry().delete_value(key, "Prefix");
        if (c.prefix) registry().set(key, "Prefix", *c.prefix);
        model.ReadBuiltInKeys();
        EXPECT_EQ((flags(2) & SLOT_CONFIGURED) != 0, c.counted);
    }
}

// Keys are looked up by the module the slot holds: the key of an empty slot
// or of the other prefix is not seen.
TEST_F(SlotModelTest, OnlyTheKeyOfTheSlotsOwnModuleIsLookedUp) {
    model.ScanSlots();
    registry().set_string("Drivers\\BuiltIn\\ZEV6", "Prefix", "ZEV");  // slot 5, empty
    registry().set_dword("Drivers\\BuiltIn\\ZEV6", "Index", 6);
    registry().set_string("Drivers\\BuiltIn\\ZEV2", "Prefix", "ZEV");  // slot 1 holds a QuemoF
    registry().set_dword("Drivers\\BuiltIn\\ZEV2", "Index", 2);
    model.ReadBuiltInKeys();
    EXPECT_EQ(flags(5), 0);
    EXPECT_EQ(flags(1), SLOT_PRESENT);
}

TEST_F(SlotModelTest, LoadedDriversAreThoseWhoseKeyPathNamesABuiltInDriverKey) {
    model.ScanSlots();
    registry().delete_tree("Drivers\\Active");
    const auto entry = [&](const std::string& name, const std::string& key) {
        registry().set_string("Drivers\\Active\\" + name, "Key", key);
    };
    const auto driver_key = [&](const std::string& key, DWORD index) { registry().set_dword(key, "Index", index); };
    driver_key("Drivers\\BuiltIn\\ZEV3", 3);
    driver_key("Drivers\\BuiltIn\\MOT5", 5);
    driver_key("Drivers\\BuiltOut\\ZEV7", 7);
    driver_key("Drivers\\BuiltIn\\OTH4", 4);
    driver_key("Drivers\\BuiltIn\\ZEV9", 9);
    entry("01", "Drivers\\BuiltIn\\ZEV3");   // slot 2
    entry("02", "Drivers\\BuiltIn\\MOT5");   // slot 4
    entry("03", "Drivers\\BuiltOut\\ZEV7");  // another root
    entry("04", "Drivers\\BuiltIn\\OTH4");   // another driver
    entry("05", "drivers\\builtin\\zev3");   // compared exactly
    entry("06", "Drivers\\BuiltIn\\ZEV9");   // Index outside 2 to 8
    entry("07", "Drivers\\BuiltIn\\ZEV8");   // no such key
    registry().set_dword("Drivers\\Active\\08", "Key", 3);
    model.ReadActiveDrivers();
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
        EXPECT_EQ((flags(slot) & SLOT_ACTIVE) != 0, slot == 2 || slot == 4) << "slot " << slot;

    // An entry name of ten characters or more ends the walk; what follows
    // it is not read.
    registry().delete_tree("Drivers\\Active");
    entry("0", "Drivers\\BuiltIn\\ZEV3");
    entry("1234567890", "Drivers\\BuiltIn\\MOT5");
    entry("2", "Drivers\\BuiltIn\\MOT5");
    model.ReadActiveDrivers();
    EXPECT_EQ(flags(2) & SLOT_ACTIVE, SLOT_ACTIVE);
    EXPECT_EQ(flags(4) & SLOT_ACTIVE, 0);

    // Without Drivers\Active nothing is loaded.
    registry().delete_tree("Drivers\\Active");
    model.ReadActiveDrivers();
    EXPECT_EQ(flags(2) & SLOT_ACTIVE, 0);
}

// A Key that fills the whole path buffer has no room for its end: it names
// nothing, where it was once used as a path past its buffer.
TEST_F(SlotModelTest, AKeyPathTooLongForItsBufferNamesNoDriver) {
    registry().delete_tree("Drivers\\Active");
    const std::string base = "Drivers\\BuiltIn\\ZEV3";
    struct Case {
        std::size_t length;
        bool terminated;
        bool marks;
    };
    for (const Case c : {Case{259, true, true}, Case{259, false, true}, Case{260, false, false}, Case{260, true, false},
                         Case{300, true, false}}) {
        SCOPED_TRACE(c.length);
        // The path of a real key: the driver key's name padded with
        // separators, which the registry skips.
        std::string path = base + std::string(c.length - base.size(), '\\');
        registry().set_dword(base, "Index", 3);
        platform::RegValue key = platform::RegValue::string(path);
        if (!c.terminated) key.data.resize(key.data.size() - 2);
        registry().set("Drivers\\Active\\01", "Key", key);
        model.ReadActiveDrivers();
        EXPECT_EQ((flags(2) & SLOT_ACTIVE) != 0, c.marks);
    }
}

TEST_F(SlotModelTest, DeletingFallsBackToEmptyingTheKeyWhenItCannotGo) {
    scan_and_read();
    const std::string key = "Drivers\\BuiltIn\\ZEV3";
    registry().set_dword(key, "Extra", 1);
    registry().inject(fault(platform::RegOp::DeleteKey, key));
    model.DeleteDriverKey(2);
    ASSERT_TRUE(registry().key_exists(key));
    EXPECT_EQ(registry().value_names(key), std::vector<std::string>{"Extra"});
    EXPECT_TRUE(messages.empty()) << "a value that cannot go is passed over without a word";
    model.ReadBuiltInKeys();
    EXPECT_EQ(flags(2) & SLOT_CONFIGURED, 0);
}

// Each case on a controller of its own, with the fault in its registry.
struct FaultRun {
    explicit FaultRun(hw::Rig rig) : controller(std::move(rig)), model([this](LPCWSTR text) { messages.emplace_back(text); }) {
        model.ScanSlots();
    }
    platform::Registry& registry() { return controller->registry(); }
    platform::TestController controller;
    std::vector<std::u16string> messages;
    SlotModel model;
};

TEST(SlotModelFaults, EachFailureOfAKeyOperationShowsItsMessage) {
    struct Case {
        const char* what;
        platform::RegFault fault;
        bool add;  // else delete
        std::u16string_view message;
        bool keyStays;
    };
    const Case cases[] = {
        {"create and open", fault(platform::RegOp::Create, "Drivers\\BuiltIn\\ZEV4"), true,
         u"Access BuiltIn-Device key failed", false},
        {"open for delete", fault(platform::RegOp::Open, "Drivers\\BuiltIn\\ZEV3"), false,
         u"Open BuiltIn-Device key failed", true},
        {"the root", fault(platform::RegOp::Open, "Drivers\\BuiltIn"), false, u"Open BuiltIn Root failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultRun run(slot_rig({{2, ModuleKind::TavroF, true}, {3, ModuleKind::TavroF}}));
        run.registry().inject(c.fault);
        if (c.add) {
            run.registry().inject(fault(platform::RegOp::Open, "Drivers\\BuiltIn\\ZEV4"));
            run.model.AddDriverKey(3);
        } else {
            run.model.DeleteDriverKey(2);
        }
        EXPECT_EQ(run.messages, std::vector<std::u16string>{std::u16string(c.message)});
        EXPECT_EQ(run.registry().key_exists(c.add ? "Drivers\\BuiltIn\\ZEV4" : "Drivers\\BuiltIn\\ZEV3"), c.keyStays);
    }
}

// Creating can fail where opening does not: the existing key is rewritten.
TEST_F(SlotModelTest, AKeyThatCannotBeCreatedIsOpenedForWriting) {
    model.ScanSlots();
    const std::string key = "Drivers\\BuiltIn\\ZEV3";
    registry().set_dword(key, "ModuleID", 82);
    registry().inject(fault(platform::RegOp::Create, key));
    model.AddDriverKey(2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(registry().get_dword(key, "ModuleID"), 0xFFu);
}

// A write that fails leaves no half key behind: the key goes again, or is
// emptied when it cannot go, and the slot does not count as configured.
TEST(SlotModelFaults, AFailedWriteRemovesThePartialKeyWithAMessage) {
    const std::string key = "Drivers\\BuiltIn\\ZEV4";
    for (const char* value : {"Dll", "Prefix", "IoBase", "ModuleID", "SysIntr"}) {
        for (const bool keyCanGo : {true, false}) {
            SCOPED_TRACE(std::string(value) + (keyCanGo ? "" : ", key cannot be deleted"));
            FaultRun run(slot_rig({{3, ModuleKind::TavroF}}));
            run.registry().inject(fault(platform::RegOp::Set, key, value));
            if (!keyCanGo) run.registry().inject(fault(platform::RegOp::DeleteKey, key));
            run.model.AddDriverKey(3);
            EXPECT_EQ(run.messages, std::vector<std::u16string>{u"Access BuiltIn-Device key failed"});
            EXPECT_EQ(run.registry().key_exists(key), !keyCanGo);
            EXPECT_TRUE(run.registry().value_names(key).empty());
            run.model.ReadBuiltInKeys();
            EXPECT_EQ(run.model.record(3).flags, SLOT_PRESENT);
        }
    }
}

// A key whose Index names a slot without a supported module marks it
// configured; deleting that slot's key deletes the key that marked it.
TEST_F(SlotModelTest, DeletingARemovedModulesSlotDeletesTheKeyThatMarkedIt) {
    model.ScanSlots();
    const std::string key = "Drivers\\BuiltIn\\ZEV4";  // looked up for slot 3
    model.AddDriverKey(3);
    registry().set_dword(key, "Index", 6);  // names slot 5, which is empty
    model.ReadBuiltInKeys();
    ASSERT_EQ(flags(5), SLOT_CONFIGURED);
    model.DeleteDriverKey(5);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(registry().key_exists(key));
    model.ReadBuiltInKeys();
    EXPECT_EQ(flags(5), 0);
    // A slot that nothing marks has no key to delete.
    const auto before = registry().dump();
    model.DeleteDriverKey(5);
    EXPECT_EQ(registry().dump(), before);
}

}  // namespace
