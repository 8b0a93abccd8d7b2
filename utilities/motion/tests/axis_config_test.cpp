// The Axis Configuration dialog as a person runs it from the main window, in
// each build's text form, on the default rig (cards 1 and 2) through the
// real library, driver and chip model on the manual clock.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/ui/test_driver.h"
#include "utilities/motion/axis_config_dlg.h"
#include "utilities/motion/axis_config_resource.h"
#include "utilities/motion/config_bin.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/movra_app.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/tests/movra_rig.h"
#include "utilities/motion/tests/unlisted_card_items.h"
#include "utilities/motion/working_dialogs.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;

#ifdef UNICODE
// The text form decides which rig is simulated and how long the delay list is. kDelayEntries has
// to agree with the delay rows of kControlCases, which cover entries 0 to 8 here and 0 to 5 in the
// other build.
constexpr MovraBuild kBuild = kSelvo;
constexpr int kDelayEntries = 9;
#else
constexpr MovraBuild kBuild = kXp;
constexpr int kDelayEntries = 6;
#endif

constexpr const char* kDialog = "IDD_AXIS_CONFIG";
// The requests that programming one axis sends, in sending order. Tests compare them as an exact
// list, so a setter that is added, dropped or moved in the store has to be changed here too.
constexpr int kSetters[] = {KORVX_REQ_PULSE_MODE_SET, KORVX_REQ_ENCODER_MODE_SET, KORVX_REQ_LIMIT_SENSOR_SET,
                            KORVX_REQ_HOME_CFG_SET,   KORVX_REQ_SW_LIMIT_SET,     KORVX_REQ_INP_SET,
                            KORVX_REQ_ALARM_SET,      KORVX_REQ_FILTER_SET,       KORVX_REQ_INT_FACTOR_SET};

// The configuration file the dialog saves to, in the controller's terms.
std::string config_path() {
#ifdef UNICODE
    return "\\System_Disk\\Talvik\\System\\TAVRO_Config.bin";
#else
    return default_ini_path().value_or("");
#endif
}

// Sets the filter word of card 1's X entry in the saved file.
void write_filter_word(std::uint16_t word) {
#ifdef UNICODE
    // OPEN_EXISTING needs the file to be there, so a test has to save through the dialog before it
    // calls this. A failed assertion leaves only this helper; the calling test goes on.
    const HANDLE file = CreateFileW(kDefaultConfigBinPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Records lie in card id order from 0, so one whole record is skipped to reach card 1. The
    // axis array starts with X, whose entry needs no further offset.
    constexpr LONG kOffset = sizeof(tavro::config::SlotConfigRecord) + offsetof(tavro::config::SlotConfigRecord, axis) +
                             offsetof(tavro::config::AxisConfigEntry, filterMode);
    SetFilePointer(file, kOffset, nullptr, FILE_BEGIN);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, &word, sizeof word, &written, nullptr));
    CloseHandle(file);
#else
    // The INI form holds the word in decimal: 0xFFE2 is written as 65506.
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:1", "X-FILTER_MODE", std::to_string(word).c_str(),
                                           config_path().c_str()));
#endif
}

// Runs the utility against a simulated controller and records the card requests it sends. The
// members are destroyed in reverse order, so the driver and the application go before the recorder
// and the controller they work on.
class AxisConfigDialog : public testing::Test {
protected:
    explicit AxisConfigDialog(hw::Rig rig = hw::default_rig(kBuild.kind))
        : controller(std::move(rig)), recorder(record_card_requests(kBuild.requests)), driver(controller) {
        // The table of dialogs is shared by the process. Only the axis dialog is entered, and the
        // destructor empties the table again so that no entry leaks into another test.
        working_dialogs() = WorkingDialogs{.axisConfiguration = &RunAxisConfigDialog};
    }
    ~AxisConfigDialog() override { working_dialogs() = WorkingDialogs{}; }

    // Leaves the dialog on top with the main window beneath it. Ending the whole program therefore
    // takes two escapes, one for each.
    void open() {
        driver.start(app);
        driver.click("IDC_CONFIGURATION");
        ASSERT_EQ(driver.dialogs().back().name, kDialog);
    }
    void choose_axis(int slot, const char* axis) { driver.click_item("IDC_AXIS_TREE", {card_item(slot), axis}); }
    static std::string card_item(int slot) { return "TAVRO SlotNo:" + std::to_string(slot); }

    // Returns a copy of the registers as they are now. Call it again after a step to see what the
    // step changed.
    hw::AxisRegisters registers(int slot, unsigned axis) { return chip(slot).registers(axis); }
    // The cast to a reference throws if the slot's chip is of another type, so a wrong rig shows
    // up at once.
    hw::Mcx31x& chip(int slot) { return dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(slot)->chip()); }
    // Gives a mark in the request log. Take it just before a step and pass it to numbers_since to
    // get only what that step sent.
    std::size_t sent() const { return recorder->sent().size(); }
    std::vector<int> numbers_since(std::size_t from) const {
        std::vector<int> out;
        const auto all = recorder->sent();
        for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].number);
        return out;
    }
    // Dereferences the window pointer without a check, so the application has to be running.
    CMovraDlg& main_window() { return *movra_main_window(); }

    platform::TestController controller;
    std::shared_ptr<libtest::Recorder> recorder;
    CMovraApp app;
    ui::TestDriver driver;
};

TEST_F(AxisConfigDialog, OpensOnTheFirstCardsAxisXAndHandsTheChoiceBack) {
    open();
    EXPECT_EQ(driver.dialogs().back().caption, "Axis Configuration");
    EXPECT_EQ(driver.tree_items("IDC_AXIS_TREE"),
              (std::vector<std::string>{"TAVRO SlotNo:1", "  AXIS-X", "  AXIS-Y", "TAVRO SlotNo:2", "  AXIS-X",
                                        "  AXIS-Y"}));
    EXPECT_EQ(driver.tree_selection("IDC_AXIS_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "AXIS-X"}));
    EXPECT_EQ(driver.entries("IDC_DELAY_TIME").size(), static_cast<std::size_t>(kDelayEntries));
    EXPECT_EQ(driver.cur_sel("IDC_ENC_MODE"), 3) << "the default CW/CCW encoder";
    EXPECT_EQ(driver.text("IDC_SLIMIT_PLUS"), "1000000");
    EXPECT_EQ(driver.text("IDC_SLIMIT_MINUS"), "-1000000");
    EXPECT_EQ(driver.text("IDC_SERVO"), "Servo OFF");

    // Only the card item is clicked here, without an axis below it.
    driver.click_item("IDC_AXIS_TREE", {card_item(2)});
    EXPECT_EQ(driver.tree_selection("IDC_AXIS_TREE"), (std::vector<std::string>{"TAVRO SlotNo:2", "AXIS-X"}))
        << "a card item passes the selection to its first axis";
    choose_axis(2, "AXIS-Y");
    // Leaving by escape still hands the selection back: the main window takes card 2 and axis code
    // 2, which is AXIS-Y, although the end code is IDCANCEL.
    driver.escape();
    EXPECT_EQ(driver.end_codes().back().code, IDCANCEL);
    EXPECT_EQ(main_window().m_ActiveSlotNo, 2);
    EXPECT_EQ(main_window().m_ActiveAxis, 2);

    driver.click("IDC_CONFIGURATION");
    EXPECT_EQ(driver.tree_selection("IDC_AXIS_TREE"), (std::vector<std::string>{"TAVRO SlotNo:2", "AXIS-Y"}))
        << "reopened on the active card and axis";
}

TEST_F(AxisConfigDialog, EndCodesChainToTheNextDialog) {
    open();
    driver.click("IDC_TO_INTERP");
    EXPECT_EQ(driver.end_codes().back().name, kDialog);
    // This button ends the dialog with a code of its own, which lets the main window tell it from
    // IDOK and IDCANCEL. The fixture enters no interpolation dialog, so the next click reaches the
    // main window's button again.
    EXPECT_EQ(driver.end_codes().back().code, 6);
    driver.click("IDC_CONFIGURATION");
    driver.click("IDOK");
    EXPECT_EQ(driver.end_codes().back().code, IDOK);
    driver.click("IDC_CONFIGURATION");
    driver.click("IDCANCEL");
    EXPECT_EQ(driver.end_codes().back().code, IDCANCEL);
}

TEST_F(AxisConfigDialog, HandsTheRecordToTheStoreAtAxisChangesAndProgramsOnlyWhatChanged) {
    open();
    // Kept to show that choosing an entry changes only the dialog's own record. The chip must not
    // follow until the axis is left.
    const std::uint16_t before = registers(1, hw::kAxisX).wr2;
    driver.choose("IDC_PULSE_MODE", 5);
    EXPECT_EQ(registers(1, hw::kAxisX).wr2, before) << "nothing programmed before the hand-over";
    std::size_t from = sent();
    choose_axis(1, "AXIS-Y");
    std::vector<int> expected(std::begin(kSetters), std::end(kSetters));
    // Axis X's setters come first because its record is handed over before Y is shown. The added
    // request is the read that fills Y's servo button.
    expected.push_back(KORVX_REQ_OUT1_GET);
    EXPECT_EQ(numbers_since(from), expected) << "axis X programmed once, then Y's servo read";
    // Mode 5 sets bits 6, 7 and 8, which together are the whole mask 0x1C0.
    EXPECT_EQ(registers(1, hw::kAxisX).wr2 & 0x1C0, 0x1C0);
    EXPECT_EQ(driver.cur_sel("IDC_PULSE_MODE"), 0) << "axis Y shows its own record";

    choose_axis(1, "AXIS-X");
    EXPECT_EQ(driver.cur_sel("IDC_PULSE_MODE"), 5) << "the stored change comes back";
    // The mark is taken after the return to X, so whatever the axis change sent is left out and
    // only the closing is measured.
    from = sent();
    driver.escape();
    EXPECT_EQ(numbers_since(from), std::vector<int>{}) << "an applied axis closed unchanged sends nothing";

    driver.click("IDC_CONFIGURATION");
    driver.choose("IDC_ENC_MODE", 1);
    from = sent();
    // Closing the window has to hand the record over just as escape does. No other axis is shown
    // afterwards, so the list ends with the setters and has no servo read.
    driver.close();
    EXPECT_EQ(numbers_since(from), std::vector<int>(std::begin(kSetters), std::end(kSetters))) << "closing hands over";
    // Encoder entry 1 puts 0x400 into bits 9 to 11. The default entry 3 was shown before, so the
    // choice is a real change.
    EXPECT_EQ(registers(1, hw::kAxisX).wr2 & 0xE00, 0x400);
}

// One control's change and what the chip holds for axis X of card 1 once
// the record is handed over. A step clicks its control, or chooses an entry
// of its combo box. Every case starts a fresh program, whose store programs
// the whole record at the first hand-over, so each row also undoes what the
// row before it left in the chip.
constexpr int kClick = -1;
// A step with a null control is an unused place in the array and is skipped. {"IDC_FILTER_EMG"}
// keeps kClick and is clicked, while {"IDC_DELAY_TIME", 1} chooses the combo box's second entry.
struct Step {
    const char* control = nullptr;
    int entry = kClick;
};
struct ControlCase {
    const char* name;
    Step steps[2];
    // A pointer to member lets one table check WR1, WR2 and WR3 with the same comparison.
    std::uint16_t hw::AxisRegisters::*reg;
    // Bits outside the mask are ignored. Bits inside it but not in value must be clear.
    std::uint16_t mask, value;
};
constexpr auto WR1 = &hw::AxisRegisters::wr1, WR2 = &hw::AxisRegisters::wr2, WR3 = &hw::AxisRegisters::wr3;
// Masks are often wider than the value, so a row also proves that neighbouring bits stayed clear:
// "home high" looks at bits 0, 2 and 4 and expects bit 2 alone. In the filter rows the delay field
// is the list entry less one. Entry 5 with IN3 gives 4 in bits 13 to 15 and bit 12, 0x8000 +
// 0x1000 = 0x9000. Entry 0 means no delay and clears the group bits as well.
constexpr ControlCase kControlCases[] = {
    // WR2 bit 6 pulse/direction (else CW/CCW), bit 7 pulses active low, bit 8
    // direction + active high (a CW/CCW output has no direction signal).
    {"pulse mode 0", {{"IDC_PULSE_MODE", 0}}, WR2, 0x1C0, 0x080},
    {"pulse mode 1", {{"IDC_PULSE_MODE", 1}}, WR2, 0x1C0, 0x000},
    {"pulse mode 2", {{"IDC_PULSE_MODE", 2}}, WR2, 0x1C0, 0x040},
    {"pulse mode 3", {{"IDC_PULSE_MODE", 3}}, WR2, 0x1C0, 0x0C0},
    {"pulse mode 4", {{"IDC_PULSE_MODE", 4}}, WR2, 0x1C0, 0x140},
    {"pulse mode 5", {{"IDC_PULSE_MODE", 5}}, WR2, 0x1C0, 0x1C0},
    {"encoder 1/4", {{"IDC_ENC_MODE", 2}}, WR2, 0xE00, 0x800},
    {"limits high", {{"IDC_LMT_LEVEL", 1}}, WR2, 0x18, 0x18},
    {"home high", {{"IDC_HOME_LEVEL", 1}}, WR1, 0x15, 0x04},
    {"near home high", {{"IDC_NRHOME_LEVEL", 1}}, WR1, 0x15, 0x01},
    {"index high", {{"IDC_INDEX_LEVEL", 1}}, WR1, 0x15, 0x10},
    {"software limit on encoder", {{"IDC_SLIMIT_ENABLE"}, {"IDC_SLIMIT_SRC", 1}}, WR2, 0x23, 0x23},
    {"INP high", {{"IDC_INP_ENABLE"}, {"IDC_INP_LEVEL", 1}}, WR2, 0xC000, 0xC000},
    {"alarm high", {{"IDC_ALM_ENABLE"}, {"IDC_ALM_LEVEL", 1}}, WR2, 0x3000, 0x3000},
    // WR3 bits 8 to 12 the filtered input groups, bits 13 to 15 the delay.
    {"filter EMG, 2 us", {{"IDC_FILTER_EMG"}, {"IDC_DELAY_TIME", 1}}, WR3, 0xFF00, 0x0100},
    {"filter EMG without a delay", {{"IDC_FILTER_EMG"}, {"IDC_DELAY_TIME", 0}}, WR3, 0xFF00, 0x0000},
    {"filter INDEX, 256 us", {{"IDC_FILTER_INDEX"}, {"IDC_DELAY_TIME", 2}}, WR3, 0xFF00, 0x2200},
    {"filter INP, 512 us", {{"IDC_FILTER_INP"}, {"IDC_DELAY_TIME", 3}}, WR3, 0xFF00, 0x4400},
    {"filter EXP, 1024 us", {{"IDC_FILTER_EXP"}, {"IDC_DELAY_TIME", 4}}, WR3, 0xFF00, 0x6800},
    {"filter IN3, 2048 us", {{"IDC_FILTER_IN3"}, {"IDC_DELAY_TIME", 5}}, WR3, 0xFF00, 0x9000},
#ifdef UNICODE
    // The Selvo build's longer delay list.
    {"filter EMG, 4096 us", {{"IDC_FILTER_EMG"}, {"IDC_DELAY_TIME", 6}}, WR3, 0xFF00, 0xA100},
    {"filter INDEX, 8192 us", {{"IDC_FILTER_INDEX"}, {"IDC_DELAY_TIME", 7}}, WR3, 0xFF00, 0xC200},
    {"filter IN3, 16384 us", {{"IDC_FILTER_IN3"}, {"IDC_DELAY_TIME", 8}}, WR3, 0xFF00, 0xF000},
#endif
    // WR1 bits 9 to 15: the interrupt factors.
    {"interrupt >= Comp-", {{"IDC_INT_GE_COMPM"}}, WR1, 0xFF00, 0x0200},
    {"interrupt < Comp-", {{"IDC_INT_LT_COMPM"}}, WR1, 0xFF00, 0x0400},
    {"interrupt < Comp+", {{"IDC_INT_LT_COMPP"}}, WR1, 0xFF00, 0x0800},
    {"interrupt >= Comp+", {{"IDC_INT_GE_COMPP"}}, WR1, 0xFF00, 0x1000},
    {"interrupt at the end of constant speed", {{"IDC_INT_CONST_END"}}, WR1, 0xFF00, 0x2000},
    {"interrupt at the start of constant speed", {{"IDC_INT_CONST_START"}}, WR1, 0xFF00, 0x4000},
    {"interrupt at the drive's end", {{"IDC_INT_DRIVE_END"}}, WR1, 0xFF00, 0x8000},
};

TEST_F(AxisConfigDialog, EachControlReachesTheChipAtTheHandOver) {
    // Collects the distinct delay entries the table uses. Comparing their number with the combo
    // box's length makes the test fail when the list grows and no row is added for the new entry.
    std::set<int> delays;
    for (const ControlCase& c : kControlCases)
        for (const Step& step : c.steps)
            if (step.control != nullptr && std::string_view(step.control) == "IDC_DELAY_TIME") delays.insert(step.entry);
    for (const ControlCase& c : kControlCases) {
        SCOPED_TRACE(c.name);
        // The application is new for each row, but the controller is the fixture's, so the chip
        // keeps its registers from row to row.
        CMovraApp run;
        ui::TestDriver d(controller);
        d.start(run);
        d.click("IDC_CONFIGURATION");
        EXPECT_EQ(delays.size(), d.entries("IDC_DELAY_TIME").size()) << "a delay entry without a row";
        for (const Step& step : c.steps) {
            // Rows with one step leave the second place null.
            if (step.control == nullptr) continue;
            if (step.entry == kClick) {
                d.click(step.control);
            } else {
                d.choose(step.control, step.entry);
            }
        }
        // The first escape closes the dialog and hands the record over, so the registers are read
        // only after it. The second one, below the check, ends the program before the next row
        // starts its own.
        d.escape();
        EXPECT_EQ(registers(1, hw::kAxisX).*c.reg & c.mask, c.value);
        d.escape();
    }
}

TEST_F(AxisConfigDialog, SoftwareLimitEditsReachTheCompareRegisters) {
    open();
    // The limit edits are disabled until this box is ticked, so the order of the clicks and the
    // typing matters.
    driver.click("IDC_SLIMIT_ENABLE");
    driver.type_into("IDC_SLIMIT_PLUS", "5000");
    driver.type_into("IDC_SLIMIT_MINUS", "-6000");
    driver.escape();
    // The limits go to the chip's comparators as signed numbers, the upper one to comp_plus and
    // the lower one to comp_minus.
    EXPECT_EQ(registers(1, hw::kAxisX).comp_plus, 5000);
    EXPECT_EQ(registers(1, hw::kAxisX).comp_minus, -6000);
}

TEST_F(AxisConfigDialog, EditsTakeOnlyNumbersInTheirRange) {
    open();
    driver.click("IDC_SLIMIT_ENABLE");
    struct EditCase {
        const char* edit;
        int id;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // The rows run in order on one open dialog, so their order is part of the test. Text that is
    // no number brings back the last accepted value: "12a" after 42 shows 42. A number out of
    // range goes to the nearer bound, so 5 as the lower limit becomes 0. That limit stops at
    // -2147483647, one above the smallest int. A lone "-" passes without a beep, since it may be
    // the start of a number.
    const EditCase cases[] = {
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "-", "-", 0},
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "-12", "-12", 0},
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "5", "0", 1},
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "-2147483648", "-2147483647", 1},
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "-99999999999999999999", "-2147483647", 1},
        {"IDC_SLIMIT_MINUS", axiscfg::IDC_SLIMIT_MINUS, "x", "-2147483647", 1},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "-7", "0", 1},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "42", "42", 0},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "", "42", 1},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "12a", "42", 1},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "99999999999999999999", "2147483647", 1},
        {"IDC_SLIMIT_PLUS", axiscfg::IDC_SLIMIT_PLUS, "-2147483648", "0", 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        // The beep count runs on through the whole test, so each row compares the difference.
        const int before = driver.beeps();
        const HWND dialog = driver.dialogs().back().hwnd;
        // Sets the whole text in one change. The dialog judges "12a" or an empty edit as it
        // stands, not key by key.
        driver.call([&] { CWnd::FromHandle(dialog)->SetDlgItemText(c.id, c.typed); });
        EXPECT_EQ(driver.text(c.edit), c.shown);
        EXPECT_EQ(driver.beeps() - before, c.beeps);
    }
    driver.escape();
    AxisConfig stored;
    ASSERT_TRUE(main_window().GetAxisConfig(1, 1, stored));
    // The stored limits are what the last row for each edit left behind: 0 from "-2147483648" in
    // the upper edit, and -2147483647 after the refused "x" in the lower one.
    EXPECT_EQ(stored.slimitPlus, 0);
    EXPECT_EQ(stored.slimitMinus, -2147483647);
}

TEST_F(AxisConfigDialog, TheServoSwitchesAtOnceAndARefusedSwitchChangesNothing) {
    open();
    // The servo outputs show in this word. Its value with the servo off is the reference for the
    // checks that follow.
    const std::uint16_t off = chip(1).wr4();
    driver.click("IDC_SERVO");
    EXPECT_EQ(driver.text("IDC_SERVO"), "Servo ON");
    EXPECT_NE(chip(1).wr4(), off) << "the output switched before any hand-over";

    // The failure hits one call only. The click right after it is refused, and the same click
    // repeated further down succeeds.
    recorder->fail_call(KORVX_REQ_OUT1_SET);
    driver.click("IDC_SERVO");
    EXPECT_EQ(driver.text("IDC_SERVO"), "Servo ON");
    const auto panes = driver.status_panes();
    // The middle pane names the library call that failed, which is how the user learns of the
    // refusal.
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(panes[1], "tavro_servo_on()");
    EXPECT_NE(chip(1).wr4(), off);

    driver.click("IDC_SERVO");
    EXPECT_EQ(driver.text("IDC_SERVO"), "Servo OFF") << "the next click tries the same switch again";
    EXPECT_EQ(chip(1).wr4(), off);
    // The servo is switched on again before the mark is taken. What follows the mark is then the
    // hand-over on closing, not the switch itself.
    driver.click("IDC_SERVO");
    const std::size_t from = sent();
    driver.escape();
    AxisConfig stored;
    ASSERT_TRUE(main_window().GetAxisConfig(1, 1, stored));
    EXPECT_EQ(stored.servoOn, 1) << "the switch marks the record changed";
    // The output was already switched by the click, yet closing still programs the whole record,
    // because the servo state is part of it.
    EXPECT_EQ(numbers_since(from), std::vector<int>(std::begin(kSetters), std::end(kSetters)));
}

// The controls with an enabling rule, and which are enabled after the clicks.
struct RuleCase {
    const char* name;
    std::vector<const char*> clicks;
    // Lists only the controls expected to be enabled. Every control in the test's ruled list that
    // is missing here must be disabled.
    std::vector<const char*> enabled;
};

TEST_F(AxisConfigDialog, EnablingRulesFollowTheirBoxes) {
    const char* ruled[] = {"IDC_SLIMIT_PLUS",  "IDC_SLIMIT_MINUS", "IDC_SLIMIT_SRC",   "IDC_SLIMIT_ENABLE",
                           "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP",
                           "IDC_DELAY_TIME",   "IDC_ALM_LEVEL",    "IDC_INP_LEVEL"};
    // The software limit and the four comparator interrupts exclude each other: ticking either
    // side disables the other, while the ticked side stays enabled so that it can be cleared. A
    // constant-speed factor uses no comparator and therefore excludes nothing. The last row proves
    // that clearing the limit gives the comparators back.
    const RuleCase cases[] = {
        {"defaults", {}, {"IDC_SLIMIT_ENABLE", "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP"}},
        {"software limit", {"IDC_SLIMIT_ENABLE"}, {"IDC_SLIMIT_PLUS", "IDC_SLIMIT_MINUS", "IDC_SLIMIT_SRC", "IDC_SLIMIT_ENABLE"}},
        {"a comparator", {"IDC_INT_LT_COMPP"}, {"IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP"}},
        {"a constant-speed factor", {"IDC_INT_CONST_END"},
         {"IDC_SLIMIT_ENABLE", "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP"}},
        {"a filter", {"IDC_FILTER_IN3"},
         {"IDC_SLIMIT_ENABLE", "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP", "IDC_DELAY_TIME"}},
        {"alarm and INP", {"IDC_ALM_ENABLE", "IDC_INP_ENABLE"},
         {"IDC_SLIMIT_ENABLE", "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP", "IDC_ALM_LEVEL",
          "IDC_INP_LEVEL"}},
        {"limit on and off again", {"IDC_SLIMIT_ENABLE", "IDC_SLIMIT_ENABLE"},
         {"IDC_SLIMIT_ENABLE", "IDC_INT_GE_COMPM", "IDC_INT_LT_COMPM", "IDC_INT_LT_COMPP", "IDC_INT_GE_COMPP"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMovraApp run;
        ui::TestDriver d(controller);
        d.start(run);
        d.click("IDC_CONFIGURATION");
        for (const char* box : c.clicks) d.click(box);
        for (const char* control : ruled) {
            // Compares the text of the names, since equal string literals need not share an
            // address.
            const bool expected = std::find_if(c.enabled.begin(), c.enabled.end(), [&](const char* e) {
                                      return std::string_view(e) == control;
                                  }) != c.enabled.end();
            EXPECT_EQ(d.enabled(control), expected) << control;
        }
        for (const char* box : c.clicks) d.click(box);  // the record goes back unchanged for the next case
        d.escape();
        d.escape();
    }
}

TEST_F(AxisConfigDialog, SaveAndLoadRoundTripThroughTheFile) {
    open();
    driver.choose("IDC_PULSE_MODE", 4);
    driver.click("IDC_FILTER_EMG");
    driver.click("IDC_SAVE_CONFIG");
    EXPECT_TRUE(driver.message_boxes().empty());
    EXPECT_EQ(registers(1, hw::kAxisX).wr2 & 0x1C0, 0x140) << "the shown axis is programmed by the save";

    // Makes the store differ from the file. Going to Y and back hands mode 1 over, so a later 4
    // can only have come from the file.
    driver.choose("IDC_PULSE_MODE", 1);
    choose_axis(1, "AXIS-Y");
    choose_axis(1, "AXIS-X");
    EXPECT_EQ(driver.cur_sel("IDC_PULSE_MODE"), 1);
    driver.click("IDC_LOAD_CONFIG");
    ASSERT_EQ(driver.dialogs().back().kind, ui::LevelKind::FileDialog);
    driver.choose_file(config_path());
    EXPECT_EQ(driver.cur_sel("IDC_PULSE_MODE"), 4) << "the loaded record is shown";
    EXPECT_EQ(driver.checked("IDC_FILTER_EMG"), BST_CHECKED);
    EXPECT_EQ(registers(1, hw::kAxisX).wr2 & 0x1C0, 0x140) << "the load programs every axis";

    driver.choose("IDC_PULSE_MODE", 3);
    // Mode 3 was never handed over. The cancelled load shows the stored record again, which still
    // has mode 4 from the load before.
    driver.click("IDC_LOAD_CONFIG");
    driver.cancel_file_dialog();
    EXPECT_EQ(driver.cur_sel("IDC_PULSE_MODE"), 4) << "a cancelled load drops the unsaved change";
}

TEST_F(AxisConfigDialog, ALoadedLimitBesideAStoredComparatorKeepsBothTickedBoxesEnabled) {
    open();
    // The file gets the limit ticked and no comparator. The store then gets the opposite, the
    // limit clear and one comparator ticked, which is handed over by the axis change.
    driver.click("IDC_SLIMIT_ENABLE");
    driver.click("IDC_SAVE_CONFIG");
    driver.click("IDC_SLIMIT_ENABLE");
    driver.click("IDC_INT_LT_COMPM");
    choose_axis(1, "AXIS-Y");
    choose_axis(1, "AXIS-X");
    driver.click("IDC_LOAD_CONFIG");
    driver.choose_file(config_path());
    EXPECT_EQ(driver.checked("IDC_SLIMIT_ENABLE"), BST_CHECKED);
    // The comparator was clear when the file was saved, so its tick comes from the stored record:
    // the load replaced the limit and kept the interrupt factors.
    EXPECT_EQ(driver.checked("IDC_INT_LT_COMPM"), BST_CHECKED);
    // Both ticked boxes stay enabled despite the exclusion, or the user could clear neither of
    // them.
    EXPECT_TRUE(driver.enabled("IDC_SLIMIT_ENABLE"));
    EXPECT_TRUE(driver.enabled("IDC_INT_LT_COMPM"));
    EXPECT_FALSE(driver.enabled("IDC_INT_GE_COMPM")) << "an unticked comparator stays excluded";
    // Clearing the limit leaves the ticked comparator in charge. The limit box is now the excluded
    // one, and the other comparators are free again.
    driver.click("IDC_SLIMIT_ENABLE");
    EXPECT_FALSE(driver.enabled("IDC_SLIMIT_ENABLE"));
    EXPECT_TRUE(driver.enabled("IDC_INT_GE_COMPM"));
}

TEST_F(AxisConfigDialog, FilterBitsBeyondTheFiveGroupsAreDroppedAtLoad) {
    open();
    driver.click("IDC_SAVE_CONFIG");
    // The low five bits of 0xFFE2 are 00010, which is the INDEX group alone. The eleven bits above
    // them belong to no group. The word is written after the save because saving would overwrite
    // it.
    write_filter_word(0xFFE2);
    driver.click("IDC_LOAD_CONFIG");
    driver.choose_file(config_path());
    EXPECT_TRUE(driver.message_boxes().empty());
    EXPECT_EQ(driver.checked("IDC_FILTER_INDEX"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_FILTER_EMG"), BST_UNCHECKED);
    driver.choose("IDC_DELAY_TIME", 1);
    // Two clicks leave the box ticked as it was loaded. INDEX is bit 9 and delay entry 1 has field
    // 0, so the register must read 0x0200.
    driver.click("IDC_FILTER_INDEX");
    driver.click("IDC_FILTER_INDEX");
    driver.escape();
    EXPECT_EQ(registers(1, hw::kAxisX).wr3 & 0xFF00, 0x0200) << "the filter setter takes the word";
}

TEST_F(AxisConfigDialog, AnItemNamingNoListedCardIsNotTakenAsASelection) {
    for (const char* text : kUnlistedCardItems) {
        SCOPED_TRACE(text);
        CMovraApp run;
        ui::TestDriver d(controller);
        d.start(run);
        d.click("IDC_CONFIGURATION");
        rename_second_card(d, "IDC_AXIS_TREE", text);
        // Leaves an unsaved change on the shown axis. If the click on the renamed item were taken
        // as a selection, the hand-over would appear in the request log and the combo box would
        // show another record.
        d.choose("IDC_PULSE_MODE", 2);
        const std::size_t from = sent();
        d.click_item("IDC_AXIS_TREE", {text, "AXIS-Y"});
        EXPECT_EQ(numbers_since(from), std::vector<int>{}) << "no hand-over for a card that is not there";
        EXPECT_EQ(d.cur_sel("IDC_PULSE_MODE"), 2) << "the shown record stays";
        d.escape();
        // The active card and axis also have to stay at 1 and 1, as the refused item must not
        // reach the main window.
        EXPECT_EQ(movra_main_window()->m_ActiveSlotNo, 1);
        EXPECT_EQ(movra_main_window()->m_ActiveAxis, 1);
        d.escape();
    }
}

TEST_F(AxisConfigDialog, AnActiveCardMissingFromTheTreeIsToldAndNothingIsSelected) {
    driver.start(app);
    // The default rig holds cards 1 and 2, so no tree item matches card 5.
    main_window().m_ActiveSlotNo = 5;
    main_window().m_ActiveAxis = 2;
    driver.click("IDC_CONFIGURATION");
    ASSERT_EQ(driver.dialogs().back().kind, ui::LevelKind::MessageBox);
    EXPECT_EQ(driver.message_boxes().back().text, "Incorrect m_ActiveSlotNo or m_ActiveAxis");
    EXPECT_EQ(driver.message_boxes().back().type, MB_OK);
    // The message box lies on top of the dialog and has to be answered before the tree can be
    // looked at.
    driver.answer_message_box(IDOK);
    ASSERT_EQ(driver.dialogs().back().name, kDialog);
    EXPECT_EQ(driver.tree_selection("IDC_AXIS_TREE"), std::vector<std::string>{});
    driver.escape();
    EXPECT_EQ(main_window().m_ActiveSlotNo, 5);
}

// Stands in for the library's card query. It fails for each index and leaves the outputs
// untouched.
ResultCode no_card_name(WORD, BYTE*, WORD*) { return ERROR_INVALID_SCANNED_INDEX; }

// The dialog on a store whose library names no card: the tree stays empty.
TEST_F(AxisConfigDialog, AnEmptyTreeShowsNothingAndCallsNothing) {
    // The test loads a function table of its own, because it replaces one entry. The store keeps a
    // reference to this table, so the table has to outlive the store.
    MotionApi api;
    const HMODULE library = load_motion_api(kBuild.library, api);
    ASSERT_NE(library, nullptr);
    WORD count = 0;
    ASSERT_EQ(api.tavro_scan(&count, nullptr), 0);
    ASSERT_EQ(api.tavro_open_all(), 0);
    // Replaced after the scan and the opening, which run as usual, and before the store is built,
    // since its constructor already asks for the card names. The card count stays the real one.
    api.tavro_get_cardinfo = &no_card_name;
    ParamStore store(api, count);
    // Neither value names anything the store holds: card ids run from 0 to 7 and axis codes are 1
    // and 2. Getting both back unchanged shows that the dialog selected nothing.
    int slot = 255, axis = 0;
    // Taken after the store is built, so requests made while it was filled do not count.
    const std::size_t from = sent();
    // Runs the dialog alone, without the main window, so a single escape finishes the program.
    driver.start([&] {
        CAxisConfigDlg dlg(store, slot, axis);
        dlg.DoModal();
        slot = dlg.m_ActiveSlotNo;
        axis = dlg.m_ActiveAxis;
    });
    ASSERT_EQ(driver.dialogs().back().name, kDialog);
    EXPECT_EQ(driver.tree_items("IDC_AXIS_TREE"), std::vector<std::string>{});
    EXPECT_EQ(driver.tree_selection("IDC_AXIS_TREE"), std::vector<std::string>{});
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_cardinfo()");
    // With no axis selected, the servo, save and load buttons have to do nothing: no card request,
    // no message box and no file dialog.
    driver.click("IDC_SERVO");
    driver.click("IDC_SAVE_CONFIG");
    driver.click("IDC_LOAD_CONFIG");
    EXPECT_EQ(driver.dialogs().back().name, kDialog) << "no file dialog without a card";
    driver.escape();
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(numbers_since(from), std::vector<int>{}) << "no card call";
    EXPECT_TRUE(driver.message_boxes().empty());
    EXPECT_EQ(slot, 255);
    EXPECT_EQ(axis, 0);
    // The cards are closed while the library is still loaded, because the table's pointers are
    // dead after FreeLibrary.
    api.tavro_close_all();
    FreeLibrary(library);
}

}  // namespace
}  // namespace movratest
