// The status panes of a working dialog, for a move the library refuses and
// for the ways a drive ends, through the real library and chip model.
#include <gtest/gtest.h>

#include "platform/hw/mcx31x.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_driver.h"
#include "tavro_result_names.h"
#include "utilities/common/status_display.h"
#include "utilities/motion/movra_resource.h"
#include "utilities/motion/tests/movra_rig.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;

#ifdef UNICODE
constexpr MovraBuild kBuild = kSelvo;
#else
constexpr MovraBuild kBuild = kXp;
#endif

constexpr UINT IDD_PANES = 900;
constexpr ui::DialogTemplate kPanesDialog[] = {
    {static_cast<int>(IDD_PANES), "IDD_PANES", "Panes", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 300, 60,
     "MS Shell Dlg", 8, {}},
};
constexpr ui::StringResource kPaneStrings[] = {{IDS_PANE_FIRST, " "}, {IDS_PANE_SECOND, " "}, {IDS_PANE_THIRD, " "}};
constexpr ui::ResourceSet kPaneResources{kPanesDialog, kPaneStrings, {}, {}, "Panes"};

class CPanesDlg : public CDialog {
public:
    CPanesDlg() : CDialog(IDD_PANES) {}
    StatusDisplay status;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        status.Create(this, {IDS_PANE_FIRST, IDS_PANE_SECOND, IDS_PANE_THIRD}, 180);
        return TRUE;
    }
};

// Card 1's X axis runs between limit switches 4000 pulses either side of
// its start; its Y axis has none.
hw::Rig panes_rig() {
    std::string text = std::string("platform = \"") + std::string(hw::to_string(kBuild.kind)) + "\"\n";
    text += "[slot.1]\nmodule = \"tavrof\"\n[slot.1.x]\nlimit_positive = 4000\nlimit_negative = -4000\n";
    return hw::parse_rig(text, "<status panes rig>");
}

class StatusPanesOnADialog : public testing::Test {
protected:
    StatusPanesOnADialog() : controller(panes_rig()) {}
    void SetUp() override {
        ASSERT_NE(library = load_motion_api(kBuild.library, api), nullptr);
        WORD count = 0;
        api.tavro_scan(&count, nullptr);
        ASSERT_EQ(api.tavro_open_all(), 0);
        driver.start([&] { dialog.DoModal(); });
    }
    void TearDown() override {
        if (!driver.dialogs().empty()) driver.escape();
        api.tavro_close_all();
        FreeLibrary(library);
    }
    hw::Mcx31x& chip() { return dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(1)->chip()); }
    // Runs the clock until the axis's drive has ended; its end status word.
    WORD settle_move(WORD axis) {
        BYTE done = 0;
        WORD end = 0;
        for (int i = 0; i < 6000 && !done; ++i) {
            driver.advance(hw::milliseconds(10));
            api.tavro_motion_done(1, axis, &done, &end);
        }
        EXPECT_EQ(done, 1) << "the drive did not end";
        return end;
    }

    platform::TestController controller;
    ui::ResourceRegistrar registrar{kPaneResources};
    ui::TestDriver driver{controller};
    MotionApi api;
    HMODULE library = nullptr;
    CPanesDlg dialog;
};

TEST_F(StatusPanesOnADialog, ShowARefusedMoveAnUnnamedEndAndClearAgain) {
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "})) << "blank until something happens";

    // A move while the axis still drives is refused.
    ASSERT_EQ(api.tavro_t_move(1, 2, 1000, 20000, 80000, 80000, 200000, 0), 0);
    const ResultCode refused = api.tavro_t_move(1, 2, 1000, 20000, 80000, 80000, 1000, 0);
    ASSERT_NE(refused, 0);
    dialog.status.ShowErrorStatus(refused, "tavro_t_move()");
    driver.settle();
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: " + std::to_string(refused), "tavro_t_move()",
                                                               std::string(result_code_name(refused))}));

    ASSERT_EQ(api.tavro_stop_move(1, 2, 0x26), 0);
    dialog.status.ShowDriveFinishStatus(settle_move(2));
    dialog.status.ShowDriveFinishStatus(0x0100);
    driver.settle();
    EXPECT_EQ(driver.status_panes(),
              (std::vector<std::string>{"Error Code: 0", "tavro_motion_done()", "DRIVE_FINISH_WITH_STOP_COMMAND"}))
        << "an unnamed end changes nothing";

    dialog.status.ClearStatusPanes();
    driver.settle();
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
}

// One way a drive ends: what is set up before the move, what happens 100 ms
// into it, and what is put back once it has ended. The rows run in order on
// one card: X ends at its limit switches, Y's software limits count from a
// command counter set to 0.
struct DriveEnd {
    const char* text;
    WORD axis;
    LONG pulses;
    void (*before)(MotionApi&, hw::Mcx31x&);
    void (*during)(MotionApi&, hw::Mcx31x&);
    void (*after)(MotionApi&, hw::Mcx31x&);
};
void nothing(MotionApi&, hw::Mcx31x&) {}
void soft_limits_on_y(MotionApi& api, hw::Mcx31x&) {
    ASSERT_EQ(api.tavro_set_cmdcounter(1, 2, 0), 0);
    ASSERT_EQ(api.tavro_set_softlimit(1, 2, 3, 0, 2000, -2000), 0);
}
void soft_limits_off_y(MotionApi& api, hw::Mcx31x&) { ASSERT_EQ(api.tavro_set_softlimit(1, 2, 0, 0, 0, 0), 0); }
// The alarm input enabled, active low: the machine's alarm drives it low.
void alarm_on_y(MotionApi& api, hw::Mcx31x&) { ASSERT_EQ(api.tavro_set_alarm(1, 2, 0x2000, 0), 0); }
void alarm_off_y(MotionApi& api, hw::Mcx31x& chip) {
    chip.set_alarm(hw::kAxisY, false);
    ASSERT_EQ(api.tavro_set_alarm(1, 2, 0, 0), 0);
}

constexpr DriveEnd kDriveEnds[] = {
    {"DRIVE_FINISH_OUTPUT_FIXED_PULSE", 2, 3000, nothing, nothing, nothing},
    {"DRIVE_FINISH_WITH_STOP_COMMAND", 2, 200000, nothing,
     [](MotionApi& api, hw::Mcx31x&) { ASSERT_EQ(api.tavro_stop_move(1, 2, 0x26), 0); }, nothing},
    {"DRIVE_FINISH_WITH_SW_LIMIT_POSITIVE", 2, 10000, soft_limits_on_y, nothing, soft_limits_off_y},
    {"DRIVE_FINISH_WITH_SW_LIMIT_NEGATIVE", 2, -10000, soft_limits_on_y, nothing, soft_limits_off_y},
    {"DRIVE_FINISH_WITH_LIMIT_POSITIVE", 1, 10000, nothing, nothing, nothing},
    {"DRIVE_FINISH_WITH_LIMIT_NEGATIVE", 1, -20000, nothing, nothing, nothing},
    {"DRIVE_FINISH_WITH_ALARM", 2, 200000, alarm_on_y,
     [](MotionApi&, hw::Mcx31x& chip) { chip.set_alarm(hw::kAxisY, true); }, alarm_off_y},
    {"DRIVE_FINISH_WITH_EMG", 2, 200000, nothing,
     [](MotionApi&, hw::Mcx31x& chip) { chip.set_emergency(hw::kAxisY, true); },
     [](MotionApi&, hw::Mcx31x& chip) { chip.set_emergency(hw::kAxisY, false); }},
};

TEST_F(StatusPanesOnADialog, ShowEachDriveEnd) {
    for (const DriveEnd& row : kDriveEnds) {
        SCOPED_TRACE(row.text);
        dialog.status.ClearStatusPanes();
        row.before(api, chip());
        ASSERT_EQ(api.tavro_t_move(1, row.axis, 1000, 20000, 80000, 80000, row.pulses, 0), 0);
        driver.advance(hw::milliseconds(100));
        row.during(api, chip());
        const WORD end = settle_move(row.axis);
        dialog.status.ShowDriveFinishStatus(end);
        driver.settle();
        EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: 0", "tavro_motion_done()", row.text}))
            << "end status 0x" << std::hex << end;
        row.after(api, chip());
    }
}

}  // namespace
}  // namespace movratest
