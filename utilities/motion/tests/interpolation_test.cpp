// The Interpolation Move dialog as a person runs it from the main window, in
// each build's text form, on the real library, driver and chip model on the
// manual clock: the moves of the call table by their end positions, the
// second start, Stop, Reset, the card change, the first opening without a
// card, and the edit checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ui/test_driver.h"
#include "utilities/motion/interpolation_dlg.h"
#include "utilities/motion/movra_app.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/tests/movra_rig.h"
#include "utilities/motion/working_dialogs.h"
#include "utilities/motion/motion_api.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;

#ifdef UNICODE
constexpr MovraBuild kBuild = kSelvo;
#else
constexpr MovraBuild kBuild = kXp;
#endif

constexpr const char* kDialog = "IDD_INTERPOLATION_MOVE";

class InterpolationDialog : public testing::Test {
protected:
    explicit InterpolationDialog(hw::Rig rig = hw::default_rig(kBuild.kind)) : controller(std::move(rig)), driver(controller) {
        working_dialogs().interpolation = &RunInterpolationDialog;
    }
    ~InterpolationDialog() override { working_dialogs() = WorkingDialogs{}; }

    void open() {
        driver.start(app);
        driver.click("IDC_INTERPOLATION");
        ASSERT_EQ(driver.dialogs().back().name, kDialog);
    }
    CInterpolationDlg& dialog() {
        return dynamic_cast<CInterpolationDlg&>(*CWnd::FromHandlePermanent(driver.dialogs().back().hwnd));
    }
    CMovraDlg& store() { return *dynamic_cast<CMovraDlg*>(CWnd::FromHandlePermanent(driver.dialogs().front().hwnd)); }
    hw::Mcx31x& chip(int slot) { return dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(slot)->chip()); }
    // X as main and Y as second axis.
    void choose_axes() {
        driver.choose("IDC_MAIN_AXIS", "X-Axis");
        driver.choose("IDC_SECOND_AXIS", "Y-Axis");
    }
    // A negative number goes in as a person types it: digits, then the sign in front.
    void enter(const char* edit, long long value) {
        driver.type_into(edit, std::to_string(value < 0 ? -value : value));
        if (value >= 0) return;
        driver.key(VK_HOME);
        driver.type("-");
    }
    // Ticks until the dialog has seen the main axis end (at most 20 s).
    void run_to_end() {
        for (int i = 0; i < 100 && dialog().params().moving == 1; ++i) driver.advance(hw::milliseconds(200));
        ASSERT_EQ(dialog().params().moving, 0);
    }
    int card_of_tree() { return dialog().m_ActiveSlotNo; }

    platform::TestController controller;
    CMovraApp app;
    ui::TestDriver driver;
};

struct Move {
    const char* what;
    const char* mode;     // IDC_LINEAR_2D or IDC_CIRCULAR
    const char* profile;  // IDC_CONST, IDC_T_CURVE, IDC_S_CURVE
    const char* symmetry; // IDC_SYM, IDC_ASYM or null
    const char* direction;
    long long fp1, fp2, cp1, cp2;
    InterpCall call;
    // The chip's logical positions of X and Y at the end.
    std::int32_t endX, endY;
};

constexpr Move kMoves[] = {
    {"const line", "IDC_LINEAR_2D", "IDC_CONST", nullptr, nullptr, 3000, -1200, 0, 0, InterpCall::TLine, 3000, -1200},
    {"T line", "IDC_LINEAR_2D", "IDC_T_CURVE", "IDC_SYM", nullptr, 8000, 5000, 0, 0, InterpCall::TLine, 8000, 5000},
    {"T line asym", "IDC_LINEAR_2D", "IDC_T_CURVE", "IDC_ASYM", nullptr, -6000, 2500, 0, 0, InterpCall::TLine, -6000,
     2500},
    {"S line", "IDC_LINEAR_2D", "IDC_S_CURVE", nullptr, nullptr, 7000, 7000, 0, 0, InterpCall::SLine, 7000, 7000},
    {"const full circle", "IDC_CIRCULAR", "IDC_CONST", nullptr, "IDC_CW", 0, 0, 2000, 0, InterpCall::TArc, 0, 0},
    {"T full circle", "IDC_CIRCULAR", "IDC_T_CURVE", nullptr, "IDC_CCW", 0, 0, 0, 1500, InterpCall::TArc, 0, 0},
    {"const quarter arc", "IDC_CIRCULAR", "IDC_CONST", nullptr, "IDC_CCW", 3000, 3000, 3000, 0, InterpCall::TArc,
     3000, 3000},
    {"T quarter arc", "IDC_CIRCULAR", "IDC_T_CURVE", nullptr, "IDC_CW", 2000, -2000, 0, -2000, InterpCall::TArc,
     2000, -2000},
};

TEST_F(InterpolationDialog, EachMoveOfTheTableEndsWhereTheChipWasSent) {
    open();
    choose_axes();
    ASSERT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        driver.click("IDC_INTERP_CLEAR");
        driver.click(m.mode);
        driver.click(m.profile);
        if (m.symmetry != nullptr) driver.click(m.symmetry);
        if (m.direction != nullptr) driver.click(m.direction);
        enter("IDC_FP1", m.fp1);
        enter("IDC_FP2", m.fp2);
        if (m.call == InterpCall::TArc) {
            enter("IDC_CP1", m.cp1);
            enter("IDC_CP2", m.cp2);
        }
        driver.click("IDC_INTERP_MOVE");
        ASSERT_EQ(dialog().params().moving, 1) << driver.status_panes()[1];
        const auto& call = dialog().last_call();
        ASSERT_TRUE(call.has_value());
        const InterpParams& p = dialog().params();
        EXPECT_EQ(*call, interpolation_call(p, 1));
        EXPECT_EQ(call->call, m.call);
        EXPECT_EQ(call->mainAxis, 1);
        EXPECT_EQ(call->secondAxis, 2);
        EXPECT_EQ(call->ex, m.fp1);
        EXPECT_EQ(call->ey, m.fp2);
        run_to_end();
        EXPECT_EQ(chip(1).logical_position(hw::kAxisX), m.endX);
        EXPECT_EQ(chip(1).logical_position(hw::kAxisY), m.endY);
        EXPECT_EQ(driver.text("IDC_LOGIC1"), std::to_string(m.endX)) << "the last tick before the end report";
        // The end is named: a drive that ran to its end sets no error bit.
        EXPECT_NE(driver.status_panes()[0], " ");
    }
}


std::string panes(ui::TestDriver& driver) {
    std::string all;
    for (const std::string& p : driver.status_panes()) all += p + "|";
    return all;
}

TEST_F(InterpolationDialog, TheFirstOpeningShowsTheFirstCardWithNothingToMove) {
    open();
    EXPECT_EQ(driver.tree_selection("IDC_INTERP_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1"}));
    EXPECT_EQ(driver.tree_items("IDC_INTERP_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "TAVRO SlotNo:2"}));
    for (const char* edit : {"IDC_SV", "IDC_V", "IDC_A", "IDC_D", "IDC_K", "IDC_L", "IDC_AO", "IDC_FP1", "IDC_FP2",
                             "IDC_FP3", "IDC_CP1", "IDC_CP2"}) {
        EXPECT_EQ(driver.text(edit), "") << edit;
        EXPECT_FALSE(driver.enabled(edit)) << edit;
    }
    for (const char* lamp : {"IDC_LAMP1_NONE", "IDC_LAMP2_NONE", "IDC_LAMP3_NONE"}) EXPECT_TRUE(driver.visible(lamp));
    for (const char* lamp : {"IDC_LAMP1_OFF", "IDC_LAMP1_ON", "IDC_LAMP2_ON", "IDC_LAMP3_OFF"})
        EXPECT_FALSE(driver.visible(lamp));
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_FALSE(driver.enabled("IDC_THIRD_AXIS"));
    EXPECT_TRUE(driver.enabled("IDC_MAIN_AXIS"));
    EXPECT_EQ(driver.entries("IDC_SECOND_AXIS"), (std::vector<std::string>{"None"}));
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));

    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    EXPECT_EQ(driver.entries("IDC_SECOND_AXIS"), (std::vector<std::string>{"None", "Y-Axis"}));
    EXPECT_EQ(driver.text("IDC_V"), "50000");
    EXPECT_TRUE(driver.visible("IDC_LAMP1_OFF")) << "servo off";
    EXPECT_FALSE(driver.enabled("IDC_INTERP_MOVE"));
    driver.choose("IDC_SECOND_AXIS", "Y-Axis");
    EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    EXPECT_TRUE(driver.visible("IDC_LAMP2_OFF"));
}

TEST_F(InterpolationDialog, ASecondStartWhileMovingIsRefusedAndStopEndsTheMoveEarly) {
    open();
    choose_axes();
    enter("IDC_FP1", 200000);
    enter("IDC_FP2", 100000);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_EQ(dialog().params().moving, 1);
    EXPECT_TRUE(driver.enabled("IDC_INTERP_MOVE")) << "not looked at again after a start";
    driver.advance(hw::milliseconds(400));
    driver.click("IDC_INTERP_MOVE");
    EXPECT_NE(driver.status_panes()[0], " ") << "the library's refusal is shown";
    EXPECT_EQ(driver.status_panes()[1], "tavro_t_line2_move()");
    driver.click("IDC_INTERP_STOP");
    run_to_end();
    EXPECT_LT(chip(1).logical_position(hw::kAxisX), 200000);
    EXPECT_GT(chip(1).logical_position(hw::kAxisX), 0);
    EXPECT_EQ(driver.text("IDC_LOGIC2"), std::to_string(chip(1).logical_position(hw::kAxisY)));
}

TEST_F(InterpolationDialog, ResetKeepsTheLimitsAndShowsTheServoLamps) {
    open();
    choose_axes();
    driver.click("IDC_INTERP_RESET");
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

TEST_F(InterpolationDialog, EachCardKeepsItsOwnCopyAcrossACardChangeAndTheClose) {
    open();
    choose_axes();
    enter("IDC_FP1", 1111);
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:2"});
    EXPECT_EQ(dialog().m_ActiveSlotNo, 2);
    EXPECT_EQ(dialog().params().mainAxis, 0) << "the second card's own record";
    EXPECT_FALSE(driver.enabled("IDC_FP1"));
    choose_axes();
    enter("IDC_FP1", -2222);
    driver.click_item("IDC_INTERP_TREE", {"TAVRO SlotNo:1"});
    EXPECT_EQ(driver.text("IDC_FP1"), "1111");
    EXPECT_EQ(dialog().params().secondAxis, 2);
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

TEST_F(InterpolationDialog, EditChecksRefuseOrClampAtOnceWithABeep) {
    open();
    choose_axes();
    driver.click("IDC_T_CURVE");
    const int before = driver.beeps();
    driver.type_into("IDC_V", "9999999999");
    const std::string vmax = driver.text("IDC_V");
    EXPECT_GT(driver.beeps(), before);
    EXPECT_EQ(std::to_string(static_cast<std::uint32_t>(dialog().params().driveVelocity)), vmax);
    driver.type_into("IDC_AO", "40000");
    EXPECT_EQ(driver.text("IDC_AO"), "32767");
    EXPECT_EQ(dialog().params().offsetPulse, 32767);
    driver.type_into("IDC_FP1", "-");
    EXPECT_EQ(driver.text("IDC_FP1"), "70000") << "a lone minus brings the stored value back";
    const int beeps = driver.beeps();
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
    driver.click("IDCANCEL");
    InterpParams p;
    p.mainAxis = 1;
    p.secondAxis = 2;
    p.speedProfile = 2;
    p.jerk = static_cast<std::int32_t>(3000000000u);
    driver.call([&] { store().SetInterpParams(1, p); });
    const int beeps = driver.beeps();
    driver.click("IDC_INTERPOLATION");  // the opening writes every edit
    EXPECT_EQ(driver.text("IDC_K"), "3000000000");
    EXPECT_EQ(driver.beeps(), beeps) << "the written value passes its own check";
    EXPECT_EQ(static_cast<std::uint32_t>(dialog().params().jerk), 3000000000u);
    driver.click("IDC_INTERP_MOVE");
    ASSERT_TRUE(dialog().last_call().has_value());
    EXPECT_EQ(dialog().last_call()->third, 3000000000u);
}

// The test's own binding of the library: it shares the program's card table.
class InterpolationWithTestLibrary : public InterpolationDialog {
protected:
    void SetUp() override { ASSERT_NE(library_ = load_motion_api(kBuild.library, api), nullptr); }
    void TearDown() override { FreeLibrary(library_); }
    void close_card(BYTE slot) {
        const auto close = reinterpret_cast<decltype(&::tavro_close)>(GetProcAddress(library_, "tavro_close"));
        ASSERT_NE(close, nullptr);
        driver.call([&] { close(slot); });
    }
    MotionApi api;
    HMODULE library_ = nullptr;
};

TEST_F(InterpolationWithTestLibrary, AFailedRangeReadLeavesTheRecordAndTheEditsAlone) {
    open();
    close_card(1);
    driver.choose("IDC_MAIN_AXIS", "X-Axis");
    EXPECT_NE(panes(driver).find("tavro_get_range_settings()"), std::string::npos) << panes(driver);
    EXPECT_EQ(dialog().params().driveVelocity, 50000);
    EXPECT_EQ(dialog().params().startVelocity, 5000);
    EXPECT_EQ(driver.text("IDC_V"), "");
}

TEST_F(InterpolationWithTestLibrary, AFailedPollReadKeepsTheReadout) {
    open();
    choose_axes();
    enter("IDC_FP1", 900);
    enter("IDC_FP2", 300);
    driver.click("IDC_INTERP_MOVE");
    run_to_end();
    ASSERT_EQ(driver.text("IDC_LOGIC1"), "900");
    close_card(1);
    driver.advance(hw::milliseconds(200));
    EXPECT_NE(panes(driver).find("tavro_get_"), std::string::npos) << panes(driver);
    EXPECT_EQ(driver.text("IDC_LOGIC1"), "900");
    EXPECT_EQ(driver.text("IDC_LOGIC2"), "300");
}

TEST_F(InterpolationDialog, TheThreeAxisLineMakesNoCallAndStartsNothing) {
    open();
    driver.click("IDCANCEL");
    InterpParams p;
    p.interpMode = 1;
    p.mainAxis = 1;
    p.secondAxis = 2;
    p.thirdAxis = 2;
    driver.call([&] { store().SetInterpParams(1, p); });
    driver.click("IDC_INTERPOLATION");
    ASSERT_TRUE(driver.enabled("IDC_INTERP_MOVE"));
    driver.click("IDC_INTERP_MOVE");
    EXPECT_EQ(dialog().params().moving, 0);
    driver.advance(hw::milliseconds(400));
    EXPECT_EQ(chip(1).logical_position(hw::kAxisX), 0);
}

// A program whose main window holds no card: no card is chosen.
class UnscannedApp : public CWinApp {
public:
    BOOL InitInstance() override {
        library_ = load_motion_api(kBuild.library, api_);
        if (library_ == nullptr) return FALSE;
        CMovraDlg dlg(api_, 0);
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        FreeLibrary(library_);
        return FALSE;
    }

private:
    MotionApi api_;
    HMODULE library_ = nullptr;
};

TEST_F(InterpolationDialog, WithNoCardChosenNothingIsAskedOfTheStoreOrACard) {
    UnscannedApp unscanned;
    ui::TestDriver d(controller);
    d.start(unscanned);
    d.click("IDC_INTERPOLATION");
    ASSERT_EQ(d.dialogs().back().name, kDialog);
    EXPECT_TRUE(d.tree_items("IDC_INTERP_TREE").empty());
    const std::string shown = panes(d);
    EXPECT_EQ(shown, " | | |");
    EXPECT_FALSE(d.enabled("IDC_INTERP_MOVE"));
    for (const char* button : {"IDC_INTERP_STOP", "IDC_INTERP_RESET", "IDC_INTERP_CLEAR"}) d.click(button);
    d.advance(hw::milliseconds(600));
    EXPECT_EQ(panes(d), shown) << "no card call was made";
    d.click("IDCANCEL");
    EXPECT_EQ(d.dialogs().back().name, "IDD_TAVRO_MOVRA_DIALOG");
}

}  // namespace
}  // namespace movratest
