// Cadrel as a technician runs it on a Brano CE 6 controller, and what its
// keys do at the controller's next start: the device manager loads the
// driver from them and the motion library finds, opens and moves the card.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/boot/seed.h"
#include "platform/boot/test_controller.h"
#include "platform/hw/mcx31x.h"
#include "platform/hw/modules.h"
#include "platform/ui/afx.h"
#include "platform/ui/test_driver.h"
#include "tavro_api.h"
#include "korvx_ioctl.h"
#include "tools/slot_config/slot_config_app.h"
#include "tools/slot_config/slot_config_dlg.h"
#include "tools/slot_config/tests/slot_rig.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;
namespace ui = tavro::ui;
using cadreltest::slot_rig;
using hw::ModuleKind;

std::string add_box_name(int row) { return "IDC_ADD_REG" + std::to_string(row); }
std::string delete_box_name(int row) { return "IDC_DELETE_REG" + std::to_string(row); }

platform::RegFault fault(platform::RegOp op, std::string path) {
    return {op, std::move(path), {}, ERROR_ACCESS_DENIED};
}

// A TavroF the installation did not register, a QuemoF, a TavroF registered
// (its driver loaded), an empty slot, and a stale key: registered for slot 5,
// whose card is gone, so its driver does not load.
hw::Rig mixed_rig(std::uint8_t slot_code = 7) {
    return slot_rig({{1, ModuleKind::TavroF},
                     {2, ModuleKind::QuemoF},
                     {3, ModuleKind::TavroF, true},
                     {5, ModuleKind::Empty, true}},
                    slot_code);
}

// One row of the tree as the technician sees it.
struct Row {
    std::string text;
    int image;
    bool add;     // "Add Reg" enabled
    bool remove;  // "Delete Reg" enabled
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.text << ", image " << r.image << ", add " << r.add << ", delete " << r.remove << "}";
}

const Row kCpu{"Slot 0: <cpu occupied>", 6, false, false};

// The motion library as an application loads it at the controller's start.
struct MotionLibrary {
    MotionLibrary() : module(LoadLibraryA("tavro_dll.dll")) {}
    ~MotionLibrary() {
        if (module != nullptr) FreeLibrary(module);
    }
    template <class F>
    F* get(const char* name) const {
        return reinterpret_cast<F*>(GetProcAddress(module, name));
    }
    HMODULE module;
};

// A controller with the tool on it, run and ended by the test.
struct CadrelRun {
    explicit CadrelRun(hw::Rig rig = mixed_rig()) : controller(std::move(rig)) {}

    platform::Registry& registry() { return controller->registry(); }

    // Runs the tool until the test ends it.
    void start() {
        app.emplace();
        driver.emplace(controller);
        driver->start(*app);
    }
    void end() {
        driver.reset();
        app.reset();
    }

    std::vector<Row> rows() {
        std::vector<int> images;
        driver->call([&] {
            auto& tree = dynamic_cast<CTreeCtrl&>(*CWnd::FromHandlePermanent(driver->hwnd("IDC_SLOT_TREE")));
            for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item)) {
                int image = -1, selected = -1;
                tree.GetItemImage(item, image, selected);
                EXPECT_EQ(image, selected) << tree.ItemTextUtf8(item);
                images.push_back(image);
            }
        });
        const std::vector<std::string> texts = driver->tree_items("IDC_SLOT_TREE");
        EXPECT_EQ(texts.size(), images.size());
        std::vector<Row> out;
        for (std::size_t n = 0; n < texts.size() && n < images.size(); ++n) {
            const int row = static_cast<int>(n);
            out.push_back({texts[n], images[n], row > 0 && driver->enabled(add_box_name(row)),
                           row > 0 && driver->enabled(delete_box_name(row))});
        }
        return out;
    }
    CSlotConfigDlg& dialog() {
        return dynamic_cast<CSlotConfigDlg&>(*CWnd::FromHandlePermanent(driver->dialogs().front().hwnd));
    }
    void update() { driver->click("IDC_UPDATE_REGISTRIES"); }

    std::vector<std::pair<std::string, std::string>> active_drivers() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string& entry : registry().subkeys(platform::kActiveKey)) {
            const std::string path = std::string(platform::kActiveKey) + "\\" + entry;
            out.emplace_back(registry().get_string(path, "Key").value_or(""), registry().get_string(path, "Name").value_or(""));
        }
        return out;
    }

    platform::TestController controller;
    std::optional<CSlotConfigApp> app;
    std::optional<ui::TestDriver> driver;
};

class Cadrel : public testing::Test, public CadrelRun {};

TEST_F(Cadrel, OpensWithEachSlotsModuleKeyAndDriverInItsRow) {
    start();
    ASSERT_EQ(driver->dialogs().size(), 1u);
    EXPECT_EQ(driver->dialogs()[0].name, "IDD_SLOT_CONFIG");
    EXPECT_EQ(driver->dialogs()[0].caption, "Tavro/Quemo Configuration Tool");
    EXPECT_TRUE(driver->message_boxes().empty());
    const std::vector<Row> want = {
        kCpu,
        {"Slot 1: TAVROF", 2, true, false},
        {"Slot 2: QUEMOF", 2, true, false},
        {"Slot 3: TAVROF", 0, false, true},
        {"Slot 4: <unsupported>", 7, false, false},
        {"Slot 5: <unsupported>", 7, false, false},
        {"Slot 6: <unsupported>", 7, false, false},
        {"Slot 7: <unsupported>", 7, false, false},
    };
    EXPECT_EQ(rows(), want);
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(driver->visible(add_box_name(row)), row > 0);
        EXPECT_EQ(driver->visible(delete_box_name(row)), row > 0);
        EXPECT_EQ(driver->checked(add_box_name(row)), BST_UNCHECKED);
        EXPECT_EQ(driver->checked(delete_box_name(row)), BST_UNCHECKED);
    }
    EXPECT_FALSE(driver->visible("IDC_FLUSH_REGISTRY"));
    // The strip: eight pictures of 17 x 18 pixels.
    driver->call([&] {
        auto& tree = dynamic_cast<CTreeCtrl&>(*CWnd::FromHandlePermanent(driver->hwnd("IDC_SLOT_TREE")));
        CImageList* images = tree.GetImageList(TVSIL_NORMAL);
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(images->GetImageCount(), 8);
        int cx = 0, cy = 0;
        images->GetIconSize(cx, cy);
        EXPECT_EQ(cx, 17);
        EXPECT_EQ(cy, 18);
    });
    driver->click("IDC_EXIT");
    EXPECT_TRUE(driver->finished());
    ASSERT_EQ(driver->end_codes().size(), 1u);
    EXPECT_EQ(driver->end_codes()[0].code, 6);
}

// Add on two rows writes both keys; at the next start the device manager
// loads this system's driver from the TavroF's key, the driver writes the
// id it found, and the motion library finds, opens and moves the card.
TEST_F(Cadrel, AddedKeysLoadTheDriverAtTheNextStart) {
    start();
    driver->click(add_box_name(1));
    driver->click(add_box_name(2));
    EXPECT_TRUE(registry().value_names("Drivers\\BuiltIn\\ZEV2").empty()) << "a tick alone writes nothing";
    update();
    EXPECT_TRUE(driver->message_boxes().empty());
    const std::vector<std::string> order = {"Dll",   "Prefix",  "Order", "IoLen",    "Priority256",
                                            "Stride", "IoBase", "SlotNum", "Index", "ModuleID",
                                            "FriendlyName", "Irq", "SysIntr"};
    struct Key {
        const char* path;
        const char* dll;
        const char* prefix;
        const char* friendly;
        DWORD slot;
    };
    for (const Key& k : {Key{"Drivers\\BuiltIn\\ZEV2", "TAVRO.DLL", "ZEV", "TALVIK-TAVROF", 1},
                         Key{"Drivers\\BuiltIn\\MOT3", "QUEMO.DLL", "MOT", "TALVIK-QUEMOF", 2}}) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(registry().value_names(k.path), order);
        const std::pair<const char*, platform::RegValue> values[] = {
            {"Dll", platform::RegValue::string(k.dll)},
            {"Prefix", platform::RegValue::string(k.prefix)},
            {"Order", platform::RegValue::dword(8)},
            {"IoLen", platform::RegValue::dword(0x80)},
            {"Priority256", platform::RegValue::dword(10)},
            {"Stride", platform::RegValue::dword(1)},
            {"IoBase", platform::RegValue::dword(0x2000 + 0x800 * k.slot)},
            {"SlotNum", platform::RegValue::dword(k.slot)},
            {"Index", platform::RegValue::dword(k.slot + 1)},
            {"ModuleID", platform::RegValue::dword(0xFF)},
            {"FriendlyName", platform::RegValue::string(k.friendly)},
            {"Irq", platform::RegValue::dword(0xFF)},
            {"SysIntr", platform::RegValue::dword(0xFF)},
        };
        for (const auto& [name, value] : values) EXPECT_EQ(registry().get(k.path, name), value) << name;
    }
    // Keys show at once; the drivers only after a restart.
    const std::vector<Row> after = {
        kCpu,
        {"Slot 1: TAVROF", 1, false, true},
        {"Slot 2: QUEMOF", 1, false, true},
        {"Slot 3: TAVROF", 0, false, true},
    };
    const std::vector<Row> shown = rows();
    EXPECT_EQ(std::vector<Row>(shown.begin(), shown.begin() + 4), after);
    for (int row = 1; row < kRows; ++row) {
        EXPECT_EQ(driver->checked(add_box_name(row)), BST_UNCHECKED) << row;
        EXPECT_EQ(dialog().PendingAction[row], 0) << row;
    }
    driver->click("IDC_EXIT");
    end();

    controller.restart();
    const auto active = active_drivers();
    EXPECT_NE(std::find(active.begin(), active.end(), std::pair<std::string, std::string>{"Drivers\\BuiltIn\\ZEV2", "ZEV2:"}),
              active.end());
    EXPECT_EQ(registry().get_dword("Drivers\\BuiltIn\\ZEV2", "ModuleID"), 82u);
    {
        MotionLibrary library;
        ASSERT_NE(library.module, nullptr) << GetLastError();
        WORD count = 0;
        BYTE map[8] = {};
        ASSERT_EQ(library.get<decltype(tavro_scan)>("tavro_scan")(&count, map), SUCCESS_NO_ERROR);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(map[1], 1);
        EXPECT_EQ(map[3], 1);
        ASSERT_EQ(library.get<decltype(tavro_open)>("tavro_open")(1), SUCCESS_NO_ERROR);
        ASSERT_EQ(library.get<decltype(tavro_const_move)>("tavro_const_move")(1, AXIS_X, 1000, 5000), SUCCESS_NO_ERROR);
        controller->machine().manual_clock()->advance(10'000'000'000);
        auto& chip = dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(1)->chip());
        EXPECT_EQ(chip.logical_position(0), 5000);
        library.get<decltype(tavro_close_all)>("tavro_close_all")();
    }

    // The tool started again shows the driver loaded.
    start();
    EXPECT_EQ(rows()[1], (Row{"Slot 1: TAVROF", 0, false, true}));
}

// Delete on the loaded card's row: the key goes, the driver stays loaded
// until the next start, after which the card is gone.
TEST_F(Cadrel, ADeletedKeyTakesTheCardAwayAtTheNextStart) {
    start();
    driver->click(delete_box_name(3));
    update();
    EXPECT_TRUE(driver->message_boxes().empty());
    EXPECT_FALSE(registry().key_exists("Drivers\\BuiltIn\\ZEV4"));
    EXPECT_EQ(rows()[3], (Row{"Slot 3: TAVROF", 2, true, false}));
    EXPECT_EQ(driver->checked(delete_box_name(3)), BST_UNCHECKED);
    driver->click("IDC_EXIT");
    end();

    controller.restart();
    for (const auto& [key, name] : active_drivers()) EXPECT_NE(key, "Drivers\\BuiltIn\\ZEV4");
    MotionLibrary library;
    ASSERT_NE(library.module, nullptr);
    WORD count = 0xEEEE;
    EXPECT_EQ(library.get<decltype(tavro_scan)>("tavro_scan")(&count, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(library.get<decltype(tavro_open)>("tavro_open")(3), ERROR_INVALID_CARD_ID);
}

TEST_F(Cadrel, ATickTakenBackOrNoTickChangesNothing) {
    start();
    const std::string before = registry().dump();
    driver->click(add_box_name(1));
    EXPECT_EQ(dialog().PendingAction[1], 1);
    driver->click(add_box_name(1));
    EXPECT_EQ(dialog().PendingAction[1], 0);
    update();
    EXPECT_EQ(registry().dump(), before);
    EXPECT_EQ(rows()[1], (Row{"Slot 1: TAVROF", 2, true, false}));
    // A key written behind the tool's back shows at the next update.
    registry().set_string("Drivers\\BuiltIn\\MOT3", "Prefix", "MOT");
    registry().set_dword("Drivers\\BuiltIn\\MOT3", "Index", 3);
    update();
    EXPECT_EQ(rows()[2], (Row{"Slot 2: QUEMOF", 1, false, true}));
}

// Each failure has its message box (OK and Cancel, the program's name as
// caption); the update goes on with the next row and redraws the tree.
TEST(CadrelFaults, EachRegistryFaultShowsItsMessageAndTheUpdateGoesOn) {
    struct Case {
        const char* what;
        std::vector<platform::RegFault> faults;
        int row;
        bool add;
        const char* message;  // null: none
        Row shown;
    };
    const Case cases[] = {
        {"create and open",
         {fault(platform::RegOp::Create, "Drivers\\BuiltIn\\ZEV2"), fault(platform::RegOp::Open, "Drivers\\BuiltIn\\ZEV2")},
         1, true, "Access BuiltIn-Device key failed", {"Slot 1: TAVROF", 2, true, false}},
        {"a write", {{platform::RegOp::Set, "Drivers\\BuiltIn\\ZEV2", "Index", ERROR_ACCESS_DENIED}},
         1, true, "Access BuiltIn-Device key failed", {"Slot 1: TAVROF", 2, true, false}},
        // The key that cannot be opened is no key, and names no driver.
        {"open for delete", {fault(platform::RegOp::Open, "Drivers\\BuiltIn\\ZEV4")}, 3, false,
         "Open BuiltIn-Device key failed", {"Slot 3: TAVROF", 2, true, false}},
        {"the root", {fault(platform::RegOp::Open, "Drivers\\BuiltIn")}, 3, false, "Open BuiltIn Root failed",
         {"Slot 3: TAVROF", 0, false, true}},
        {"the key delete", {fault(platform::RegOp::DeleteKey, "Drivers\\BuiltIn\\ZEV4")}, 3, false, nullptr,
         {"Slot 3: TAVROF", 2, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CadrelRun run;
        run.start();
        for (const auto& f : c.faults) run.registry().inject(f);
        run.driver->click(c.add ? add_box_name(c.row) : delete_box_name(c.row));
        run.driver->click(add_box_name(2));  // a later row, done all the same
        run.update();
        const auto& boxes = run.driver->message_boxes();
        ASSERT_EQ(boxes.size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr) {
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, "Cadrel");
            EXPECT_EQ(boxes[0].type & 0xF, MB_OKCANCEL);
            run.driver->answer_message_box(IDCANCEL);
        }
        EXPECT_EQ(run.driver->dialogs().size(), 1u) << "the answer is not used: the dialog stays";
        EXPECT_TRUE(run.registry().key_exists("Drivers\\BuiltIn\\MOT3"));
        const std::vector<Row> shown = run.rows();
        EXPECT_EQ(shown[static_cast<std::size_t>(c.row)], c.shown);
        EXPECT_EQ(shown[2], (Row{"Slot 2: QUEMOF", 1, false, true}));
    }
}

// The rows follow the backplane's slot count (code 4: 3 slots; code 0 reads
// as 255, taken as 7); the boxes of rows beyond it stay hidden and nothing
// is ever applied to those rows.
TEST(CadrelSlotCount, TheTreeHasARowForEachSlotOfTheBackplane) {
    struct Case {
        std::uint8_t code;
        int rows;
    };
    for (const Case c : {Case{0, 8}, Case{4, 4}, Case{7, 8}}) {
        SCOPED_TRACE(int(c.code));
        CadrelRun run(slot_rig({{2, ModuleKind::TavroF}, {5, ModuleKind::TavroF}}, c.code));
        run.start();
        const std::vector<Row> shown = run.rows();
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(shown[0], kCpu);
        EXPECT_EQ(shown[2], (Row{"Slot 2: TAVROF", 2, true, false}));
        for (int row = 1; row < kRows; ++row) {
            EXPECT_EQ(run.driver->visible(add_box_name(row)), row < c.rows) << row;
            EXPECT_EQ(run.driver->visible(delete_box_name(row)), row < c.rows) << row;
        }
        if (c.rows > 5) continue;
        // Slot 5 holds a card but has no row: a pending add there is never run.
        run.driver->call([&] { run.dialog().PendingAction[5] = CSlotConfigDlg::kAdd; });
        run.driver->click(add_box_name(2));
        run.update();
        EXPECT_TRUE(run.registry().key_exists("Drivers\\BuiltIn\\ZEV3"));
        EXPECT_FALSE(run.registry().key_exists("Drivers\\BuiltIn\\ZEV6"));
    }
}

// A key whose Index names a slot without a module shows that slot as
// "<removed>"; its "Delete Reg" deletes the key that named it.
TEST_F(Cadrel, DeleteOnARemovedRowDeletesTheKeyThatNamedTheSlot) {
    registry().set_dword("Drivers\\BuiltIn\\ZEV4", "Index", 5);  // slot 3's key, naming slot 4
    start();
    std::vector<Row> shown = rows();
    EXPECT_EQ(shown[3], (Row{"Slot 3: TAVROF", 2, true, false}));
    EXPECT_EQ(shown[4], (Row{"Slot 4: <removed>", 3, false, true}));
    driver->click(delete_box_name(4));
    update();
    EXPECT_TRUE(driver->message_boxes().empty());
    EXPECT_FALSE(registry().key_exists("Drivers\\BuiltIn\\ZEV4"));
    shown = rows();
    EXPECT_EQ(shown[4], (Row{"Slot 4: <unsupported>", 7, false, false}));
    EXPECT_EQ(driver->checked(delete_box_name(4)), BST_UNCHECKED);
}

// Deleting and adding again the key of a card whose driver is loaded writes
// the key as for any card, ModuleID 0xFF included: a library started before
// the next start does not take the card; after it the driver has written 82.
TEST_F(Cadrel, ReaddingTheKeyOfALoadedDriverTakesEffectAtTheNextStart) {
    const std::string key = "Drivers\\BuiltIn\\ZEV4";
    ASSERT_EQ(registry().get_dword(key, "ModuleID"), 82u);
    start();
    driver->click(delete_box_name(3));
    update();
    EXPECT_EQ(rows()[3], (Row{"Slot 3: TAVROF", 2, true, false}));
    driver->click(add_box_name(3));
    update();
    EXPECT_EQ(rows()[3], (Row{"Slot 3: TAVROF", 0, false, true}));
    EXPECT_EQ(registry().get_dword(key, "ModuleID"), 0xFFu);
    {
        MotionLibrary library;
        ASSERT_NE(library.module, nullptr);
        EXPECT_NE(library.get<decltype(tavro_open)>("tavro_open")(3), SUCCESS_NO_ERROR);
    }
    driver->click("IDC_EXIT");
    end();
    controller.restart();
    EXPECT_EQ(registry().get_dword(key, "ModuleID"), 82u);
    MotionLibrary library;
    EXPECT_EQ(library.get<decltype(tavro_open)>("tavro_open")(3), SUCCESS_NO_ERROR);
    library.get<decltype(tavro_close_all)>("tavro_close_all")();
}

TEST_F(Cadrel, EscapeAndTheCloseBoxEndItAsCancel) {
    for (const bool escape : {true, false}) {
        start();
        if (escape) {
            driver->escape();
        } else {
            driver->close();
        }
        EXPECT_TRUE(driver->finished());
        ASSERT_EQ(driver->end_codes().size(), 1u);
        EXPECT_EQ(driver->end_codes()[0].code, IDCANCEL);
        end();
    }
}

}  // namespace
