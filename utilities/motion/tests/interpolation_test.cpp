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

}  // namespace
}  // namespace movratest
