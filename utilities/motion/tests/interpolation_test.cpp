// The Interpolation Move dialog as a person runs it from the main window, in
// each build's text form, on the real library, driver and chip model on the
// manual clock. The library's exports are wrapped (tests/call_log.h), so that
// the moves are checked by the arguments the library received and by the
// chip's end positions, and so that a call can be made to fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ui/test_driver.h"
#include "utilities/motion/interpolation_dlg.h"
#include "utilities/motion/motion_api.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/tests/call_log.h"
#include "utilities/motion/tests/movra_rig.h"
#include "utilities/motion/tests/unlisted_card_items.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;
using Args = std::vector<long long>;

#ifdef UNICODE
// The text form of the build selects one constant that supplies both the library to load and the
// kind of rig the fixture builds, so the two cannot differ within a test run.
constexpr MovraBuild kBuild = kSelvo;
#else
constexpr MovraBuild kBuild = kXp;
#endif

constexpr const char* kDialog = "IDD_INTERPOLATION_MOVE";
constexpr const char* kMainWindow = "IDD_TAVRO_MOVRA_DIALOG";

// The program as its start-up runs it (scan, open, the main window as the
// store), on a library whose calls are logged. Without `scan` the main window
// holds no card.
class SpiedMovra : public CWinApp {
public:
    // Read once in InitInstance, so a test has to set it before open().
    bool scan = true;
    // Runs the whole program inside this call: DoModal returns only when the main window closes.
    // Returning FALSE then tells MFC not to enter a message loop of its own, on success as well as
    // when the library fails to load.
    BOOL InitInstance() override {
        HMODULE library = load_motion_api(kBuild.library, api_);
        if (library == nullptr) return FALSE;
        WORD count = 0;
        if (scan) {
            EXPECT_EQ(api_.tavro_scan(&count, nullptr), 0);
            EXPECT_EQ(api_.tavro_open_all(), 0);
        }
        // The wrapping comes after the scan and the opening of the cards, so those calls are not
        // in the log, and before the main window is built, so the window works with the wrapped
        // table from its first call.
        spy_on(api_);
        {
            // The inner block destroys the window before the cards are closed and the library is
            // unloaded, so nothing in its destructor can meet an unloaded library.
            CMovraDlg dlg(api_, count);
            m_pMainWnd = &dlg;
            dlg.DoModal();
            // The window is a local of this block, so the pointer has to be cleared before it
            // would dangle.
            m_pMainWnd = nullptr;
        }
        api_.tavro_close_all();
        FreeLibrary(library);
        return FALSE;
    }

private:
    MotionApi api_;
};

// Parameters inside the X axis's ranges, with D apart from A and L apart
// from K, so that each row of the call table shows which one it passed.
constexpr long long SV = 5000, V = 50000, A = 80000, D = 70000, K = 500000, L = 600000;

// The member order matters. driver is built from controller and declared last, so it is destroyed
// first, while the program, the stand-alone dialog and the rig it drives still exist.
class InterpolationDialog : public testing::Test {
protected:
    // The call log and the forced answer are reached through free functions and do not belong to
    // the fixture, so each test empties both before it starts anything.
    InterpolationDialog() : controller(hw::default_rig(kBuild.kind)), driver(controller) {
        call_log().clear();
        call_answer() = nullptr;
    }
    // The body runs before any member is destroyed, so a failure installed by fail() is no longer
    // in force while the driver and the program are torn down.
    ~InterpolationDialog() override { call_answer() = nullptr; }

    // Starts the program and opens the dialog through the main window's button. The dialog has
    // then already made its opening calls, which is why tests that count calls clear the log
    // first.
    void open() {
        driver.start(app);
        driver.click("IDC_INTERPOLATION");
        ASSERT_EQ(driver.dialogs().back().name, kDialog);
    }
    // Closes the dialog, stores `p` for card 1 and opens the dialog again.
    void reopen_with(const InterpParams& p) {
        // The dialog has to be closed before the store is written: closing writes the dialog's own
        // copy back, which would replace p. The log is cleared between the two, so afterwards it
        // begins with the calls of the new opening.
        driver.click("IDCANCEL");
        driver.call([&] { store().SetInterpParams(1, p); });
        call_log().clear();
        driver.click("IDC_INTERPOLATION");
        ASSERT_EQ(driver.dialogs().back().name, kDialog);
    }
    // Mode, profile, symmetry, direction and points stay at the defaults of InterpParams. With X
    // as main and Y as second axis the move button is enabled as soon as the dialog opens.
    static InterpParams known_params() {
        InterpParams p;
        p.startVelocity = SV;
        p.driveVelocity = V;
        p.acceleration = A;
        p.deceleration = D;
        p.jerk = K;
        p.decelerationRate = L;
        p.mainAxis = 1;
        p.secondAxis = 2;
        return p;
    }
    // Looks up the topmost dialog on each call, so it follows a close and a reopening. The cast to
    // a reference throws if another dialog is on top, for example the main window after a cancel.
    // Do not keep the reference across a close.
    CInterpolationDlg& dialog() {
        return dynamic_cast<CInterpolationDlg&>(*CWnd::FromHandlePermanent(driver.dialogs().back().hwnd));
    }
    // The main window is the first dialog in the list, so it is found whether or not the
    // interpolation dialog lies over it.
    CMovraDlg& store() { return *dynamic_cast<CMovraDlg*>(CWnd::FromHandlePermanent(driver.dialogs().front().hwnd)); }
    hw::Mcx31x& chip(int slot) { return dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(slot)->chip()); }
    // X as main and Y as second axis.
    void choose_axes() {
        // The main axis must come first: until it is chosen, the second axis's box is disabled and
        // lists only "None".
        driver.choose("IDC_MAIN_AXIS", "X-Axis");
        driver.choose("IDC_SECOND_AXIS", "Y-Axis");
    }
    // A negative number goes in as a person types it: digits, then the sign in front.
    void enter(const char* edit, long long value) {
        // For -1200 this types 1200, goes to the start and adds the minus. Typing the minus first
        // would not work, because the edit is checked on every change and a lone minus is at once
        // replaced by the stored value.
        driver.type_into(edit, std::to_string(value < 0 ? -value : value));
        if (value >= 0) return;
        driver.key(VK_HOME);
        driver.type("-");
    }
    // A whole text at once, as a paste over the selected text puts it.
    void paste_over(const char* edit, const std::string& text) {
        // Needed for values whose parts would not pass the check. Entered as digits and then a
        // sign, -40000 would be clamped at 40000 to 32767 and end as -32767, so the lower bound of
        // -32768 would not be reached.
        driver.click(edit);
        driver.key(VK_HOME);
        driver.key(VK_END, true);
        driver.paste(edit, text);
    }
    // Ticks until the dialog has seen the main axis end (at most 20 s).
    void run_to_end() {
        // Watches the dialog's own flag and not the chip, because it is the dialog's tick that
        // notices the end and clears it. The step of 200 ms is one tick, and the manual clock
        // makes the wait cost no real time.
        for (int i = 0; i < 100 && dialog().params().moving == 1; ++i) driver.advance(hw::milliseconds(200));
        ASSERT_EQ(dialog().params().moving, 0);
    }
    // The order and the repeats are kept, so comparing the result with a list checks the exact
    // sequence of calls.
    std::vector<std::string> names_called() {
        std::vector<std::string> names;
        for (const Call& c : call_log()) names.push_back(c.name);
        return names;
    }
    // Answers every call named `name` whose axis argument is `axis` (any for 0) with `result`.
    void fail(std::string name, ResultCode result, long long axis = 0) {
        // args[0] is the card and args[1] the axis, so a call with fewer than two arguments, such
        // as tavro_reset, matches only when axis is 0. An empty optional means that no answer is
        // forced for that call. The lambda copies its values because it outlives this function,
        // and each use replaces the answer set before.
        call_answer() = [=](const Call& c) -> std::optional<ResultCode> {
            if (c.name != name || (axis != 0 && (c.args.size() < 2 || c.args[1] != axis))) return std::nullopt;
            return result;
        };
    }

    platform::TestController controller;
    SpiedMovra app;
    std::optional<CInterpolationDlg> alone;  // a dialog run without the program
    ui::TestDriver driver;
};

// Ends each pane with a bar, so three blank panes give " | | |" and an empty pane still shows up
// in the text.
std::string panes(ui::TestDriver& driver) {
    std::string all;
    for (const std::string& p : driver.status_panes()) all += p + "|";
    return all;
}

// One row of the move table: what is clicked and typed, and what the library and the chip must
// show for it. The rows run one after another in a single dialog, so the radios start from the
// state the previous row left.
struct Move {
    const char* what;
    std::vector<const char*> clicks;  // mode, profile, symmetry and direction radios, in order
    long long fp1, fp2, cp1, cp2;
    const char* call;
    Args args;  // after the card id and the two axes
    // The chip's logical positions of X and Y at the end.
    std::int32_t endX, endY;
};

// Lines pass the finish point and then zeros, while arcs pass the centre before the finish point
// and carry the direction, 50 or 51, in the fourth value. The full circles finish at 0, 0, which
// is where they began. The asymmetric S line selects ASYM while on the T curve, because the S
// curve disables that radio.
const Move kMoves[] = {
    {"const line", {"IDC_LINEAR_2D", "IDC_CONST"}, 3000, -1200, 0, 0, "tavro_t_line2_move",
     {V, V, A, A, 3000, -1200, 0, 0}, 3000, -1200},
    {"T line", {"IDC_T_CURVE", "IDC_SYM"}, 8000, 5000, 0, 0, "tavro_t_line2_move", {SV, V, A, A, 8000, 5000, 0, 0},
     8000, 5000},
    {"T line asym", {"IDC_T_CURVE", "IDC_ASYM"}, -6000, 2500, 0, 0, "tavro_t_line2_move",
     {SV, V, A, D, -6000, 2500, 0, 0}, -6000, 2500},
    {"S line", {"IDC_T_CURVE", "IDC_SYM", "IDC_S_CURVE"}, 7000, 7000, 0, 0, "tavro_s_line2_move",
     {SV, V, K, K, 7000, 7000, 0, 0}, 7000, 7000},
    {"S line asym", {"IDC_T_CURVE", "IDC_ASYM", "IDC_S_CURVE"}, -4000, -9000, 0, 0, "tavro_s_line2_move",
     {SV, V, K, L, -4000, -9000, 0, 0}, -4000, -9000},
    {"const full circle", {"IDC_CIRCULAR", "IDC_CONST", "IDC_CW"}, 0, 0, 2000, 0, "tavro_t_arc2_move",
     {V, V, A, 50, 2000, 0, 0, 0, 0, 0}, 0, 0},
    {"T full circle", {"IDC_CIRCULAR", "IDC_T_CURVE", "IDC_CCW"}, 0, 0, 0, 1500, "tavro_t_arc2_move",
     {SV, V, A, 51, 0, 1500, 0, 0, 0, 0}, 0, 0},
    {"const quarter arc", {"IDC_CIRCULAR", "IDC_CONST", "IDC_CCW"}, 3000, 3000, 3000, 0, "tavro_t_arc2_move",
     {V, V, A, 51, 3000, 0, 3000, 3000, 0, 0}, 3000, 3000},
    {"T quarter arc", {"IDC_CIRCULAR", "IDC_T_CURVE", "IDC_CW"}, 2000, -2000, 0, -2000, "tavro_t_arc2_move",
     {SV, V, A, 50, 0, -2000, 2000, -2000, 0, 0}, 2000, -2000},
};

TEST_F(InterpolationDialog, EachMoveOfTheTableSendsItsArgumentsAndEndsWhereTheChipWasSent) {
    open();
    InterpParams p = known_params();
    p.offsetPulse = 77;  // kept in the record; the moves send 0
    reopen_with(p);
    // The opening clamps the record to the axis's ranges. Were D or L clamped, the expected
    // arguments below would be wrong for a reason that has nothing to do with the moves, so this
    // is settled first.
    ASSERT_EQ(driver.text("IDC_D"), std::to_string(D)) << "inside the axis's range";
    ASSERT_EQ(driver.text("IDC_L"), std::to_string(L)) << "inside the axis's range";
    ASSERT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        call_log().clear();
        // Sets the counters back to zero before each row, so that the end position equals the
        // row's finish point and not the sum of the moves so far.
        driver.click("IDC_INTERP_CLEAR");
        EXPECT_EQ(calls_named("tavro_set_cmdcounter").size(), 2u);
        for (const char* radio : m.clicks) driver.click(radio);
        enter("IDC_FP1", m.fp1);
        enter("IDC_FP2", m.fp2);
        // The centre edits are enabled only in circular mode. Line rows skip them and expect zeros
        // in the call.
        if (driver.enabled("IDC_CP1")) {
            enter("IDC_CP1", m.cp1);
            enter("IDC_CP2", m.cp2);
        }
        // The clock stands still between the click and the checks, so no tick can add a call and
        // the log must hold exactly the start.
        call_log().clear();
        driver.click("IDC_INTERP_MOVE");
        ASSERT_EQ(call_log().size(), 1u);
        // Card 1, main axis 1 (X) and second axis 2 (Y), which every row shares.
        Args expected{1, 1, 2};
        expected.insert(expected.end(), m.args.begin(), m.args.end());
        EXPECT_EQ(call_log()[0].name, m.call);
        EXPECT_EQ(call_log()[0].args, expected);
        ASSERT_EQ(dialog().params().moving, 1) << panes(driver);
        run_to_end();
        EXPECT_EQ(chip(1).logical_position(hw::kAxisX), m.endX);
        EXPECT_EQ(chip(1).logical_position(hw::kAxisY), m.endY);
        // The tick that finds the move done has refreshed the readouts as well, so they must show
        // the end position without a further tick.
        EXPECT_EQ(driver.text("IDC_LOGIC1"), std::to_string(m.endX)) << "the last tick before the end report";
        EXPECT_EQ(driver.text("IDC_LOGIC2"), std::to_string(m.endY));
        EXPECT_EQ(dialog().params().offsetPulse, 77);
    }
    // Clear zeroes both counters of each chosen axis, main axis first.
    call_log().clear();
    driver.click("IDC_INTERP_CLEAR");
    const std::vector<std::string> clear = {"tavro_set_cmdcounter", "tavro_set_enccounter", "tavro_set_cmdcounter",
                                            "tavro_set_enccounter"};
    EXPECT_EQ(names_called(), clear);
    EXPECT_EQ(call_log()[0].args, (Args{1, 1, 0}));
    EXPECT_EQ(call_log()[3].args, (Args{1, 2, 0}));
}

TEST_F(InterpolationDialog, TheFirstOpeningShowsTheFirstCardWithNothingToMove) {
    open();
    EXPECT_EQ(driver.tree_selection("IDC_INTERP_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1"}));
    EXPECT_EQ(driver.tree_items("IDC_INTERP_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "TAVRO SlotNo:2"}));
    // The main window asked for the cards; the dialog reads both servo states
    // of the card and nothing else while no main axis is chosen.
    const std::vector<std::string> called = names_called();
    // The main window makes calls of its own before the dialog opens, so only the last four are
    // compared: one card query for each of the two cards and one servo read for each of the two
    // axes.
    const std::vector<std::string> tail(called.end() - 4, called.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"tavro_get_cardinfo", "tavro_get_cardinfo", "tavro_get_out1_status",
                                              "tavro_get_out1_status"}));
    EXPECT_EQ(call_log().back().args, (Args{1, 2}));
    call_log().clear();
    // Three tick periods of 200 ms, so a single late or missing tick could not explain an empty
    // log.
    driver.advance(hw::milliseconds(600));
    EXPECT_TRUE(call_log().empty()) << "no axis to poll";

    for (const char* edit : {"IDC_SV", "IDC_V", "IDC_A", "IDC_D", "IDC_K", "IDC_L", "IDC_AO", "IDC_FP1", "IDC_FP2",
                             "IDC_FP3", "IDC_CP1", "IDC_CP2"}) {
        EXPECT_EQ(driver.text(edit), "") << edit;
        EXPECT_FALSE(driver.enabled(edit)) << edit;
    }
    for (const char* lamp : {"IDC_LAMP1_NONE", "IDC_LAMP2_NONE", "IDC_LAMP3_NONE"}) EXPECT_TRUE(driver.visible(lamp));
    for (const char* lamp : {"IDC_LAMP1_OFF", "IDC_LAMP1_ON", "IDC_LAMP2_OFF", "IDC_LAMP2_ON", "IDC_LAMP3_OFF",
                             "IDC_LAMP3_ON"})
        EXPECT_FALSE(driver.visible(lamp)) << lamp;
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_FALSE(driver.enabled("IDC_SECOND_AXIS"));
    EXPECT_FALSE(driver.enabled("IDC_THIRD_AXIS")) << "enabled in the Selvo template, disabled by the rules";
    EXPECT_FALSE(driver.enabled("IDC_LINEAR_3D"));
    for (const char* usable : {"IDC_MAIN_AXIS", "IDC_LINEAR_2D", "IDC_CIRCULAR", "IDC_CONST", "IDC_T_CURVE",
                               "IDC_S_CURVE", "IDC_SYM", "IDC_ASYM", "IDC_INTERP_STOP", "IDC_INTERP_RESET",
                               "IDC_INTERP_CLEAR", "IDOK", "IDCANCEL"})
        EXPECT_TRUE(driver.enabled(usable)) << usable;
    EXPECT_EQ(driver.checked("IDC_LINEAR_2D"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_T_CURVE"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_SYM"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_CW"), BST_CHECKED);
    // The third axis's readouts: disabled in the Brano template, enabled (and
    // left empty) in the Selvo one.
    for (const char* readout : {"IDC_SPEED3", "IDC_LOGIC3", "IDC_ENCODER3"}) {
        EXPECT_EQ(driver.enabled(readout), kBuild.kind == hw::PlatformKind::Selvo) << readout;
        EXPECT_EQ(driver.text(readout), "");
    }
    EXPECT_FALSE(driver.visible("IDC_2D_PROFILE"));
    EXPECT_FALSE(driver.enabled("IDC_2D_PROFILE"));
    EXPECT_EQ(driver.entries("IDC_MAIN_AXIS"), (std::vector<std::string>{"None", "X-Axis"}));
    EXPECT_EQ(driver.entries("IDC_SECOND_AXIS"), (std::vector<std::string>{"None"}));
    EXPECT_EQ(driver.cur_sel("IDC_MAIN_AXIS"), 0);
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
    EXPECT_TRUE(driver.message_boxes().empty());

    call_log().clear();
    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    // A new main axis needs its own limits, so its ranges are read before the edits are filled.
    // The servo states are not read again: the lamp shows what the opening read.
    EXPECT_EQ(names_called(), (std::vector<std::string>{"tavro_get_range_settings"}));
    EXPECT_EQ(call_log()[0].args, (Args{1, 1}));
    // The second list follows the main choice. It held only "None" before, and X is not offered
    // now because it is already the main axis.
    EXPECT_EQ(driver.entries("IDC_SECOND_AXIS"), (std::vector<std::string>{"None", "Y-Axis"}));
    EXPECT_EQ(driver.cur_sel("IDC_SECOND_AXIS"), 0);
    EXPECT_EQ(driver.text("IDC_V"), "50000");
    EXPECT_EQ(driver.text("IDC_FP1"), "70000");
    EXPECT_TRUE(driver.visible("IDC_LAMP1_OFF")) << "servo off";
    EXPECT_FALSE(driver.visible("IDC_LAMP1_NONE"));
    EXPECT_TRUE(driver.enabled("IDC_SECOND_AXIS"));
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_FALSE(driver.enabled("IDC_THIRD_AXIS"));
    driver.choose("IDC_SECOND_AXIS", "Y-Axis");
    EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_TRUE(driver.visible("IDC_LAMP2_OFF"));
    EXPECT_TRUE(driver.visible("IDC_LAMP3_NONE"));
    EXPECT_FALSE(driver.enabled("IDC_FP3"));
    EXPECT_FALSE(driver.enabled("IDC_L"));

    // "None" as main axis clears all three; the edits keep their text, disabled.
    driver.choose("IDC_MAIN_AXIS", "None");
    // A second axis without a main axis is not kept: both are 0 in the record, although only the
    // main box was touched.
    EXPECT_EQ(dialog().params().mainAxis, 0);
    EXPECT_EQ(dialog().params().secondAxis, 0);
    EXPECT_EQ(driver.text("IDC_V"), "50000");
    EXPECT_FALSE(driver.enabled("IDC_V"));
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_TRUE(driver.visible("IDC_LAMP1_NONE"));
}

// What the opening and each tick ask of the library once both axes are chosen.
TEST_F(InterpolationDialog, TheOpeningAndEachTickAskForTheChosenAxesOnly) {
    open();
    reopen_with(known_params());
    // The opening's order with a main axis set: the cards for the tree, the ranges of the main
    // axis, the servo states of both axes, and last whether the main axis still moves. A failed
    // range read, or a failed servo read of the second axis, ends the sequence at that point.
    EXPECT_EQ(names_called(), (std::vector<std::string>{"tavro_get_cardinfo", "tavro_get_cardinfo",
                                                        "tavro_get_range_settings", "tavro_get_out1_status",
                                                        "tavro_get_out1_status", "tavro_motion_done"}));
    EXPECT_EQ(call_log()[2].args, (Args{1, 1}));
    EXPECT_EQ(call_log()[3].args, (Args{1, 1}));
    EXPECT_EQ(call_log()[4].args, (Args{1, 2}));
    EXPECT_EQ(call_log()[5].args, (Args{1, 1}));
    EXPECT_EQ(dialog().params().moving, 0) << "the axis rests";
    EXPECT_EQ(driver.cur_sel("IDC_MAIN_AXIS"), 1);
    EXPECT_EQ(driver.entries("IDC_SECOND_AXIS"), (std::vector<std::string>{"None", "Y-Axis"}));
    EXPECT_EQ(driver.cur_sel("IDC_SECOND_AXIS"), 1);

    call_log().clear();
    driver.advance(hw::milliseconds(200));
    // Three reads for each chosen axis, main axis first. No done query follows, because the record
    // says that nothing is moving.
    EXPECT_EQ(names_called(), (std::vector<std::string>{"tavro_get_cmdcounter", "tavro_get_enccounter",
                                                        "tavro_get_speed", "tavro_get_cmdcounter",
                                                        "tavro_get_enccounter", "tavro_get_speed"}));
    EXPECT_EQ(call_log()[2].args, (Args{1, 1}));
    EXPECT_EQ(call_log()[3].args, (Args{1, 2}));
    EXPECT_EQ(driver.text("IDC_SPEED1"), "0");
    EXPECT_EQ(driver.text("IDC_ENCODER2"), "0");
    EXPECT_EQ(driver.text("IDC_LOGIC3"), "") << "no third axis";
}

TEST_F(InterpolationDialog, ASecondStartWhileMovingIsRefusedAndStopEndsTheMainAxisEarly) {
    open();
    choose_axes();
    // Long enough that the axes are still driving after the 400 ms below, which both the refused
    // start and the early stop depend on.
    enter("IDC_FP1", 200000);
    enter("IDC_FP2", 100000);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_EQ(dialog().params().moving, 1);
    EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE")) << "not looked at again after a start";
    driver.advance(hw::milliseconds(400));
    // While the axes drive, the library's several-axis check refuses first.
    driver.click("IDC_INTERP_MOVE");
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: -325", "tavro_t_line2_move()",
                                                               "ERROR_MOTION_NOT_COMPLETE"}));
    // Clears the refused start and the ticks from the log, so the stop must be the only call. It
    // names the main axis alone.
    call_log().clear();
    driver.click("IDC_INTERP_STOP");
    ASSERT_EQ(call_log().size(), 1u);
    EXPECT_EQ(call_log()[0].name, "tavro_stop_move");
    EXPECT_EQ(call_log()[0].args, (Args{1, 1, 0x26}));
    run_to_end();
    // The stop only asks the axis to end. Code 0 with this text appears later, when a tick's done
    // query reports how the move finished.
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: 0", "tavro_motion_done()",
                                                               "DRIVE_FINISH_WITH_STOP_COMMAND"}));
    // An end strictly between 0 and the finish point shows that the move had begun and was cut
    // short.
    EXPECT_LT(chip(1).logical_position(hw::kAxisX), 200000);
    EXPECT_GT(chip(1).logical_position(hw::kAxisX), 0);
    EXPECT_EQ(driver.text("IDC_LOGIC2"), std::to_string(chip(1).logical_position(hw::kAxisY)));
    // The done query of the ticks asks the main axis only.
    for (const Call& c : calls_named("tavro_motion_done")) EXPECT_EQ(c.args, (Args{1, 1}));
    EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
}

// Stop has no enabling rule, and the ticks ask the main axis in use even
// when it has been set to "None": the library refuses axis 0 each time.
TEST_F(InterpolationDialog, WithoutAMainAxisStopAndTheDoneQueryAreRefusedByTheLibrary) {
    open();
    call_log().clear();
    driver.click("IDC_INTERP_STOP");
    ASSERT_EQ(call_log().size(), 1u);
    // The record's main axis, 0 for "None", is passed on as it stands.
    EXPECT_EQ(call_log()[0].args, (Args{1, 0, 0x26}));
    EXPECT_EQ(driver.status_panes()[1], "tavro_stop_move()");

    choose_axes();
    enter("IDC_FP1", 60000);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_EQ(dialog().params().moving, 1);
    // Takes the main axis away in the middle of the move. From here the ticks ask about axis 0, so
    // the chip can finish while the record still says moving.
    driver.choose("IDC_MAIN_AXIS", "None");
    driver.advance(hw::seconds(5));
    EXPECT_EQ(chip(1).logical_position(hw::kAxisX), 60000) << "the move has ended";
    EXPECT_EQ(dialog().params().moving, 1) << "no tick could see it";
    EXPECT_EQ(driver.status_panes()[1], "tavro_motion_done()");
    EXPECT_EQ(calls_named("tavro_motion_done").back().args, (Args{1, 0}));
    EXPECT_NE(driver.status_panes()[0], "Error Code: 0");
    // With the axis back, a single tick is enough: its done query reaches X, finds the move ended
    // and clears the flag.
    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    driver.advance(hw::milliseconds(200));
    EXPECT_EQ(dialog().params().moving, 0);
    EXPECT_EQ(driver.status_panes()[0], "Error Code: 0") << "the end is named";
}

// A move that has ended on the chip but not yet been seen done by a tick:
// the driver still holds the interpolation and refuses a new one.
TEST_F(InterpolationDialog, ASecondStartBeforeTheTickSawTheEndIsRefusedAsAnInterpolationInProgress) {
    open();
    choose_axes();
    // A short move, so that the chip finishes before the first 200 ms tick.
    enter("IDC_FP1", 500);
    enter("IDC_FP2", 500);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_EQ(dialog().params().moving, 1);
    driver.advance(hw::milliseconds(150));  // the move's end, before the next tick
    ASSERT_EQ(chip(1).logical_position(hw::kAxisX), 500);
    ASSERT_EQ(dialog().params().moving, 1);
    driver.click("IDC_INTERP_MOVE");
    // The code differs from the -325 of a start during the drive: the axes rest now, so the check
    // of the axes passes and the later check for an unfinished interpolation refuses. The done
    // query in run_to_end() is what releases it.
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: -333", "tavro_t_line2_move()",
                                                               "ERROR_INTERPOLATION_NOT_COMPLETE"}));
    run_to_end();
    EXPECT_EQ(driver.status_panes()[1], "tavro_motion_done()");
    driver.click("IDC_INTERP_MOVE");
    EXPECT_EQ(dialog().params().moving, 1) << "the tick's done query let the next start through";
}

TEST_F(InterpolationDialog, AMoveStillRunningWhenTheDialogOpensAgainIsReportedWhenItEnds) {
    open();
    choose_axes();
    enter("IDC_FP1", 120000);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_EQ(dialog().params().moving, 1);
    // Closing the dialog does not stop the axes, so the move goes on during the 400 ms in which no
    // interpolation dialog exists.
    driver.click("IDCANCEL");
    driver.advance(hw::milliseconds(400));
    driver.click("IDC_INTERPOLATION");
    // The flag comes from the done query made while opening.
    ASSERT_EQ(dialog().params().moving, 1) << "the main axis still moves";
    // The enabling rules run during an opening and see the running move, whereas a start made in
    // the open dialog leaves the button enabled.
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    run_to_end();
    EXPECT_EQ(chip(1).logical_position(hw::kAxisX), 120000);
    EXPECT_EQ(driver.status_panes()[1], "tavro_motion_done()");
    EXPECT_EQ(driver.text("IDC_LOGIC1"), "120000");
}

TEST_F(InterpolationDialog, ResetReadsTheServosAgainAndKeepsTheLimits) {
    open();
    choose_axes();
    // Gives the stored configuration a value that differs from its start value, so the check of
    // servoOn below can tell whether the reset restored it.
    driver.call([&] { store().SetAxisConfig(1, 1, [] { AxisConfig c; c.servoOn = 1; return c; }()); });
    call_log().clear();
    driver.click("IDC_INTERP_RESET");
    EXPECT_EQ(call_log().front().name, "tavro_reset");
    EXPECT_EQ(call_log().front().args, (Args{1}));
    EXPECT_TRUE(calls_named("tavro_get_range_settings").empty()) << "the limits are kept";
    // Only the first and the last two calls are pinned down. The servo reads have to come after
    // everything else, so that the lamps show the state that the reset left.
    const std::vector<std::string> called = names_called();
    const std::vector<std::string> last(called.end() - 2, called.end());
    EXPECT_EQ(last, (std::vector<std::string>{"tavro_get_out1_status", "tavro_get_out1_status"}));
    AxisConfig x;
    ASSERT_TRUE(store().GetAxisConfig(1, 1, x));
    EXPECT_EQ(x.servoOn, 0) << "the card's configuration is back at its start";
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
    EXPECT_TRUE(driver.visible("IDC_LAMP1_OFF"));
    EXPECT_TRUE(driver.visible("IDC_LAMP2_OFF"));
    EXPECT_TRUE(driver.visible("IDC_LAMP3_NONE"));
    EXPECT_EQ(driver.text("IDC_V"), "50000");
    // A line still runs after the reset.
    enter("IDC_FP1", 1000);
    enter("IDC_FP2", 1000);
    driver.click("IDC_INTERP_MOVE");
    run_to_end();
    EXPECT_EQ(chip(1).logical_position(hw::kAxisX), 1000);
}

TEST_F(InterpolationDialog, AFailedResetLeavesTheCardsConfigurationAlone) {
    open();
    choose_axes();
    fail("tavro_reset", -1);
    call_log().clear();
    driver.click("IDC_INTERP_RESET");
    // The single entry shows that a failed reset ends the handler: the servo reads that follow a
    // successful one do not take place, and the panes keep the failure.
    EXPECT_EQ(names_called(), (std::vector<std::string>{"tavro_reset"}));
    EXPECT_EQ(driver.status_panes()[1], "tavro_reset()");
}

TEST_F(InterpolationDialog, EachCardKeepsItsOwnCopyAcrossACardChangeAndTheClose) {
    open();
    choose_axes();
    enter("IDC_FP1", 1111);
    call_log().clear();
    // Leaving a card stores its record and the new card's record is loaded. The second card has no
    // main axis yet, so no ranges are read, but both of its servo states are.
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:2"});
    EXPECT_EQ(names_called(), (std::vector<std::string>{"tavro_get_out1_status", "tavro_get_out1_status"}))
        << "no main axis on the second card";
    EXPECT_EQ(call_log()[0].args, (Args{2, 1}));
    EXPECT_EQ(dialog().m_ActiveSlotNo, 2);
    EXPECT_EQ(dialog().params().mainAxis, 0) << "the second card's own record";
    EXPECT_FALSE(driver.enabled("IDC_FP1"));
    EXPECT_EQ(driver.cur_sel("IDC_MAIN_AXIS"), 0);
    choose_axes();
    enter("IDC_FP1", -2222);
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:1"});
    EXPECT_EQ(driver.text("IDC_FP1"), "1111");
    EXPECT_EQ(dialog().params().secondAxis, 2);
    EXPECT_EQ(driver.cur_sel("IDC_SECOND_AXIS"), 1);
    // Goes back to the second card before closing, so that the close has to store -2222 for card 2
    // while 1111 for card 1 was stored at an earlier card change.
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:2"});
    driver.click("IDCANCEL");
    InterpParams one, two;
    ASSERT_TRUE(store().GetInterpParams(1, one));
    ASSERT_TRUE(store().GetInterpParams(2, two));
    EXPECT_EQ(one.finishPoints[0], 1111);
    EXPECT_EQ(two.finishPoints[0], -2222);
    EXPECT_EQ(store().m_ActiveSlotNo, 2) << "the card shown last goes back to the main window";
    driver.click("IDC_INTERPOLATION");
    EXPECT_EQ(driver.tree_selection("IDC_INTERP_TREE"), (std::vector<std::string>{"TAVRO SlotNo:2"}));
    EXPECT_EQ(driver.text("IDC_FP1"), "-2222");
}

// "To Config" and Enter end the dialog with IDOK, after which the main
// window's next tick opens the Axis Configuration dialog; Escape goes back to
// the main window.
TEST_F(InterpolationDialog, ToConfigAndEnterHandOverToTheAxisConfigurationDialog) {
    open();
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:2"});
    ASSERT_EQ(dialog().m_ActiveSlotNo, 2);
    // Both ways run from the same state: the reopening at the end of a round shows card 2 again,
    // because the main window was given that number when the dialog closed.
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "To Config");
        // Taken before the dialog ends, since dialog() can no longer find it afterwards.
        const int shown = dialog().m_ActiveSlotNo;
        if (enter) {
            driver.enter();
        } else {
            driver.click("IDOK");
        }
        EXPECT_EQ(driver.end_codes().back().code, IDOK);
        EXPECT_EQ(store().m_ActiveSlotNo, shown) << "the card shown goes back to the main window";
        driver.advance(hw::milliseconds(200));
        ASSERT_EQ(driver.dialogs().back().name, "IDD_AXIS_CONFIG");
        driver.escape();
        ASSERT_EQ(driver.dialogs().back().name, kMainWindow);
        driver.click("IDC_INTERPOLATION");
    }
    // The same wait as after IDOK, but with IDCANCEL: the main window must stay on top and open no
    // configuration dialog.
    driver.escape();
    EXPECT_EQ(driver.end_codes().back().code, IDCANCEL);
    driver.advance(hw::milliseconds(400));
    EXPECT_EQ(driver.dialogs().back().name, kMainWindow);
}

TEST_F(InterpolationDialog, ACardTheTreeDoesNotListIsToldAndNothingIsSelected) {
    open();
    driver.click("IDCANCEL");
    // Set while the dialog is closed, because closing it writes the shown card back to this field.
    // The tree lists cards 1 and 2 only, so 5 has no item to select.
    driver.call([&] { store().m_ActiveSlotNo = 5; });
    driver.click("IDC_INTERPOLATION");
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, "Incorrect m_ActiveSlotNo or m_ActiveAxis");
    driver.answer_message_box(IDOK);
    EXPECT_EQ(driver.dialogs().back().name, kDialog);
    EXPECT_TRUE(driver.tree_selection("IDC_INTERP_TREE").empty());
}

// The enabling rules for each way of choosing mode, profile and symmetry.
TEST_F(InterpolationDialog, CircularForcesConstAndSymAndTheRulesFollowEachRadio) {
    open();
    choose_axes();
    // The order is forced by the rules, as the S curve disables ASYM. Circular then has both a
    // profile and a symmetry to undo, and the record and the radios are each checked for it.
    driver.click("IDC_T_CURVE");
    driver.click("IDC_ASYM");
    driver.click("IDC_S_CURVE");
    driver.click("IDC_CIRCULAR");
    EXPECT_EQ(dialog().params().speedProfile, 0);
    EXPECT_EQ(dialog().params().accDecMode, 0);
    EXPECT_EQ(driver.checked("IDC_CONST"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_S_CURVE"), BST_UNCHECKED);
    EXPECT_EQ(driver.checked("IDC_SYM"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_ASYM"), BST_UNCHECKED);

    // Each case starts from the state the previous one left and lists only its own clicks, so the
    // rows cannot be reordered. The first has no clicks and checks the state after the switch to
    // Circular above.
    struct Case {
        std::vector<const char*> clicks;
        std::vector<const char*> enabled, disabled;
    };
    const Case cases[] = {
        {{},
         {"IDC_CW", "IDC_CCW", "IDC_V", "IDC_AO", "IDC_FP1", "IDC_FP2", "IDC_CP1", "IDC_CP2"},
         {"IDC_S_CURVE", "IDC_SYM", "IDC_ASYM", "IDC_SV", "IDC_A", "IDC_D", "IDC_K", "IDC_L", "IDC_FP3"}},
        {{"IDC_T_CURVE"}, {"IDC_SV", "IDC_A", "IDC_CP1"}, {"IDC_S_CURVE", "IDC_SYM", "IDC_ASYM", "IDC_D", "IDC_K"}},
        {{"IDC_LINEAR_2D"},
         {"IDC_S_CURVE", "IDC_SYM", "IDC_ASYM", "IDC_SV", "IDC_A"},
         {"IDC_CW", "IDC_CCW", "IDC_CP1", "IDC_CP2", "IDC_D", "IDC_K"}},
        {{"IDC_ASYM"}, {"IDC_D", "IDC_A"}, {"IDC_K", "IDC_L"}},
        {{"IDC_S_CURVE"}, {"IDC_K", "IDC_SV", "IDC_SYM"}, {"IDC_ASYM", "IDC_A", "IDC_D", "IDC_L"}},
        {{"IDC_CONST"}, {"IDC_V", "IDC_FP1"}, {"IDC_SV", "IDC_A", "IDC_K", "IDC_SYM", "IDC_ASYM"}},
    };
    for (const Case& c : cases) {
        for (const char* radio : c.clicks) driver.click(radio);
        // back() on an empty list is undefined, so the case without clicks is named by hand.
        const std::string after = c.clicks.empty() ? "Circular" : c.clicks.back();
        for (const char* id : c.enabled) EXPECT_TRUE(driver.enabled(id)) << id << " after " << after;
        for (const char* id : c.disabled) EXPECT_FALSE(driver.enabled(id)) << id << " after " << after;
        EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE")) << after;
    }
}

TEST_F(InterpolationDialog, EditChecksRefuseOrClampAtOnceWithABeep) {
    open();
    choose_axes();
    driver.click("IDC_T_CURVE");
    const int before = driver.beeps();
    driver.type_into("IDC_V", "9999999999");
    // The upper limit belongs to the axis's range and is not written here. The test requires only
    // that the typed number was cut down and that the edit and the record agree on the result.
    const std::string vmax = driver.text("IDC_V");
    EXPECT_GT(driver.beeps(), before);
    EXPECT_EQ(std::to_string(static_cast<std::uint32_t>(dialog().params().driveVelocity)), vmax);
    driver.type_into("IDC_AO", "40000");
    EXPECT_EQ(driver.text("IDC_AO"), "32767");
    EXPECT_EQ(dialog().params().offsetPulse, 32767);
    paste_over("IDC_AO", "-40000");
    EXPECT_EQ(driver.text("IDC_AO"), "-32768");
    EXPECT_EQ(dialog().params().offsetPulse, -32768);
    driver.type_into("IDC_FP1", "-");
    EXPECT_EQ(driver.text("IDC_FP1"), "70000") << "a lone minus brings the stored value back";
    // Stores the lowest value that is accepted, so the next paste, one lower, has to be undone to
    // exactly this number.
    enter("IDC_FP2", -2147483647);
    EXPECT_EQ(dialog().params().finishPoints[1], -2147483647);
    paste_over("IDC_FP2", "-2147483648");
    EXPECT_EQ(driver.text("IDC_FP2"), "-2147483647") << "the lowest 32-bit number is no point";
    paste_over("IDC_FP1", "99999999999");
    EXPECT_EQ(driver.text("IDC_FP1"), "70000") << "a number beyond 32 bits is no point";
    const int beeps = driver.beeps();
    // Selecting the whole text and deleting it would leave the edit empty. The stored 5000 comes
    // back instead, and the count shows that this one change beeps once and does not set off
    // further checks.
    driver.focus("IDC_SV");
    driver.key(VK_HOME);
    driver.key(VK_END, true);
    driver.key(VK_DELETE);
    EXPECT_EQ(driver.text("IDC_SV"), "5000") << "an edit is never left empty";
    EXPECT_EQ(driver.beeps(), beeps + 1);
}

// A jerk of 2^31 or more is a valid unsigned value: it is written as typed,
// reads back as itself and the check settles at once.
TEST_F(InterpolationDialog, AJerkAbove2To31IsKeptUnsigned) {
    open();
    InterpParams p = known_params();
    p.speedProfile = 2;
    // The field is a signed 32-bit number: 3000000000 is held as 3000000000 - 4294967296 =
    // -1294967296, and reading it as unsigned gives the typed value back.
    p.jerk = static_cast<std::int32_t>(3000000000u);
    driver.click("IDCANCEL");
    driver.call([&] { store().SetInterpParams(1, p); });
    // Counted before the opening, so that a beep from any edit the opening fills would be seen.
    const int beeps = driver.beeps();
    driver.click("IDC_INTERPOLATION");  // the opening writes every edit
    EXPECT_EQ(driver.text("IDC_K"), "3000000000");
    EXPECT_EQ(driver.beeps(), beeps) << "the written value passes its own check";
    EXPECT_EQ(static_cast<std::uint32_t>(dialog().params().jerk), 3000000000u);
    call_log().clear();
    driver.click("IDC_INTERP_MOVE");
    const auto starts = calls_named("tavro_s_line2_move");
    ASSERT_EQ(starts.size(), 1u);
    // Indexes 0 to 4 are the card, the two axes, SV and V, so 5 and 6 are the two jerk values.
    // They are equal because the move is symmetric. The arguments are logged as long long, so a
    // sign extension would show as a negative number.
    EXPECT_EQ(starts[0].args.at(5), 3000000000LL);
    EXPECT_EQ(starts[0].args.at(6), 3000000000LL);
}

TEST_F(InterpolationDialog, AFailedRangeReadAtTheOpeningEndsItThere) {
    open();
    InterpParams p = known_params();
    p.driveVelocity = 1;  // outside the range: a clamp would change it
    driver.click("IDCANCEL");
    driver.call([&] { store().SetInterpParams(1, p); });
    // Set after the first opening and before the second, so only the second one meets the failure.
    fail("tavro_get_range_settings", -1);
    call_log().clear();
    driver.click("IDC_INTERPOLATION");
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_range_settings()");
    EXPECT_TRUE(calls_named("tavro_get_out1_status").empty());
    EXPECT_EQ(driver.text("IDC_V"), "") << "no refresh";
    // Still 1: without limits from the card the record must not be clamped.
    EXPECT_EQ(dialog().params().driveVelocity, 1);
    call_log().clear();
    driver.advance(hw::milliseconds(600));
    EXPECT_TRUE(call_log().empty()) << "no poll timer";
}

TEST_F(InterpolationDialog, OnlyAFailedSecondServoReadIsShownAndItEndsTheOpening) {
    open();
    InterpParams p = known_params();
    driver.click("IDCANCEL");
    driver.call([&] { store().SetInterpParams(1, p); });
    // The opening goes on to the second axis, whose successful read leaves the panes blank. The
    // filled edits show that it ran through to the refresh.
    fail("tavro_get_out1_status", -1, 1);
    driver.click("IDC_INTERPOLATION");
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "})) << "X's failure is not shown";
    EXPECT_EQ(driver.text("IDC_V"), "50000");
    driver.click("IDCANCEL");

    // Replaces the failure for X. Now the last servo read fails, so the opening stops before the
    // refresh, the done query and the start of the timer.
    fail("tavro_get_out1_status", -1, 2);
    call_log().clear();
    driver.click("IDC_INTERPOLATION");
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_out1_status()");
    EXPECT_EQ(driver.text("IDC_V"), "");
    EXPECT_TRUE(calls_named("tavro_motion_done").empty());
    call_log().clear();
    driver.advance(hw::milliseconds(600));
    EXPECT_TRUE(call_log().empty()) << "no poll timer";
}

TEST_F(InterpolationDialog, AFailedRangeReadOnAMainAxisChangeLeavesTheRecordAndTheEditsAlone) {
    open();
    // Can be set after open() because the first opening has no main axis and so reads no ranges.
    // Choosing X makes the first such read.
    fail("tavro_get_range_settings", -1);
    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_range_settings()");
    EXPECT_EQ(dialog().params().driveVelocity, 50000);
    EXPECT_EQ(dialog().params().startVelocity, 5000);
    EXPECT_EQ(driver.text("IDC_V"), "");
}

TEST_F(InterpolationDialog, AFailedRangeReadOnACardChangeLeavesTheRecordAndTheEditsAlone) {
    open();
    choose_axes();
    InterpParams p = known_params();
    p.driveVelocity = 1;
    // Written while card 1 is shown, so the write is not replaced when the dialog stores its own
    // copy. The record is picked up at the card change.
    driver.call([&] { store().SetInterpParams(2, p); });
    fail("tavro_get_range_settings", -1);
    call_log().clear();
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:2"});
    EXPECT_EQ(calls_named("tavro_get_range_settings").size(), 1u);
    // At this point the dialog still holds the limits of card 1, which would raise the 1.
    EXPECT_EQ(dialog().params().driveVelocity, 1) << "not clamped with the first card's limits";
    EXPECT_EQ(driver.text("IDC_V"), "50000") << "the edits as they were";
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_range_settings()") << "the failure stays on the panes";
}

TEST_F(InterpolationDialog, AFailedPollReadKeepsTheReadout) {
    open();
    choose_axes();
    enter("IDC_FP1", 900);
    enter("IDC_FP2", 300);
    driver.click("IDC_INTERP_MOVE");
    run_to_end();
    ASSERT_EQ(driver.text("IDC_LOGIC1"), "900");
    // Fails the position read for both axes and leaves the encoder and speed reads to the library,
    // so the tick has successful calls after the failed ones. They must not wipe the failure from
    // the panes.
    call_answer() = [](const Call& c) -> std::optional<ResultCode> {
        if (c.name == "tavro_get_cmdcounter") return -1;
        return std::nullopt;
    };
    driver.advance(hw::milliseconds(200));
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_cmdcounter()") << "the panes keep the tick's last failure";
    EXPECT_EQ(driver.text("IDC_LOGIC1"), "900");
    EXPECT_EQ(driver.text("IDC_LOGIC2"), "300");
    EXPECT_EQ(driver.text("IDC_ENCODER1"), "900") << "the reads that succeeded are shown";
}

TEST_F(InterpolationDialog, TheThreeAxisLineMakesNoCallAndStartsNothing) {
    open();
    InterpParams p = known_params();
    // Set through the store because the radio for this mode is disabled in the dialog.
    p.interpMode = 1;
    p.thirdAxis = 2;
    reopen_with(p);
    ASSERT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_EQ(driver.checked("IDC_LINEAR_3D"), BST_CHECKED);
    driver.click("IDC_INTERP_RESET");  // a successful call: lastError is 0
    call_log().clear();
    driver.click("IDC_INTERP_MOVE");
    EXPECT_TRUE(call_log().empty());
    // With no call made there is no result to judge, and the code left by the reset is 0. A start
    // that looked at that code alone would set moving, and the ticks would then wait for a move
    // that did not begin.
    EXPECT_EQ(dialog().params().moving, 0);
    driver.advance(hw::milliseconds(400));
    EXPECT_EQ(chip(1).logical_position(hw::kAxisX), 0);
}

TEST_F(InterpolationDialog, WithNoCardChosenNothingIsAskedOfTheStoreOrACard) {
    app.scan = false;
    open();
    EXPECT_TRUE(driver.tree_items("IDC_INTERP_TREE").empty());
    EXPECT_EQ(panes(driver), " | | |");
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    call_log().clear();
    for (const char* button : {"IDC_INTERP_STOP", "IDC_INTERP_RESET", "IDC_INTERP_CLEAR"}) driver.click(button);
    // The boxes can still be worked without a card. The choices must not lead to a range read, and
    // the ticks must not poll.
    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    driver.choose("IDC_SECOND_AXIS", "Y-Axis");
    driver.click("IDC_INTERP_MOVE");
    driver.advance(hw::milliseconds(600));
    EXPECT_TRUE(call_log().empty()) << "no card call was made";
    EXPECT_EQ(panes(driver), " | | |");
    driver.click("IDCANCEL");
    EXPECT_EQ(driver.dialogs().back().name, kMainWindow);
    EXPECT_EQ(store().m_ActiveSlotNo, 255);
}

TEST_F(InterpolationDialog, AnItemNamingNoListedCardIsNotTakenAsASelection) {
    open();
    // A copy and not a reference, so that a change to the dialog's record in the loop can be
    // noticed.
    const InterpParams shown = dialog().params();
    for (const char* text : kUnlistedCardItems) {
        SCOPED_TRACE(text);
        // The shown card selected again, so that the click below moves the selection.
        driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:1"});
        rename_second_card(driver, "IDC_INTERP_TREE", text);
        call_log().clear();
        // Clicks an item whose text yields no listed card. The dialog has to keep card 1 and its
        // record, and the two ticks that follow may go on polling that card only.
        driver.click_item("IDC_INTERP_TREE", {text});
        driver.advance(hw::milliseconds(400));
        EXPECT_EQ(dialog().m_ActiveSlotNo, 1);
        EXPECT_EQ(dialog().params(), shown) << "the shown record stays";
        for (const Call& c : call_log()) EXPECT_EQ(c.args.at(0), 1) << c.name << " on another card";
    }
}

// Without a main window there is no store and no library: the dialog opens,
// tells that the card it was given is not listed, and asks nothing.
TEST_F(InterpolationDialog, WithoutAMainWindowTheDialogAsksNothing) {
    driver.start([&] {
        // The dialog lives in the fixture and not in the lambda, so its active card can still be
        // read after DoModal has returned.
        alone.emplace(1);
        alone->DoModal();
    });
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    // The message box comes up during the opening and must be answered before the dialog can be
    // used.
    driver.answer_message_box(IDOK);
    ASSERT_EQ(driver.dialogs().back().name, kDialog);
    for (const char* button : {"IDC_INTERP_STOP", "IDC_INTERP_RESET", "IDC_INTERP_CLEAR"}) driver.click(button);
    driver.advance(hw::milliseconds(400));
    EXPECT_EQ(panes(driver), " | | |");
    driver.click("IDCANCEL");
    // The card number given at construction is unchanged: no item was selected and there was no
    // main window to hand it to.
    EXPECT_EQ(alone->m_ActiveSlotNo, 1);
}

}  // namespace
}  // namespace movratest
