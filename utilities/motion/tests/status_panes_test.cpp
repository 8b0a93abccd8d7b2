// The status panes of a working dialog, for a move the library refuses and
// for the ways a drive ends, through the real library and chip model.
#include <gtest/gtest.h>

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

TEST(StatusPanesOnADialog, ShowARefusedMoveAndEachDriveEnd) {
    platform::TestController controller(kBuild.kind);
    ui::ResourceRegistrar registrar(kPaneResources);
    ui::TestDriver driver(controller);
    MotionApi api;
    const HMODULE library = load_motion_api(kBuild.library, api);
    ASSERT_NE(library, nullptr);
    WORD count = 0;
    api.tavro_scan(&count, nullptr);
    ASSERT_EQ(api.tavro_open_all(), 0);

    CPanesDlg dialog;
    driver.start([&] { dialog.DoModal(); });
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "})) << "blank until something happens";

    auto settle_move = [&](WORD axis) {
        BYTE done = 0;
        WORD end = 0;
        for (int i = 0; i < 6000 && !done; ++i) {
            driver.advance(hw::milliseconds(10));
            api.tavro_motion_done(1, axis, &done, &end);
        }
        EXPECT_EQ(done, 1);
        return end;
    };

    // A move while the axis still drives is refused.
    ASSERT_EQ(api.tavro_t_move(1, 1, 1000, 20000, 80000, 80000, 200000, 0), 0);
    const ResultCode refused = api.tavro_t_move(1, 1, 1000, 20000, 80000, 80000, 1000, 0);
    ASSERT_NE(refused, 0);
    dialog.status.ShowErrorStatus(refused, "tavro_t_move()");
    driver.settle();
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: " + std::to_string(refused), "tavro_t_move()",
                                                               std::string(result_code_name(refused))}));

    ASSERT_EQ(api.tavro_stop_move(1, 1, 0x26), 0);
    dialog.status.ShowDriveFinishStatus(settle_move(1));
    driver.settle();
    EXPECT_EQ(driver.status_panes(),
              (std::vector<std::string>{"Error Code: 0", "tavro_motion_done()", "DRIVE_FINISH_WITH_STOP_COMMAND"}));

    ASSERT_EQ(api.tavro_t_move(1, 2, 1000, 20000, 80000, 80000, 3000, 0), 0);
    dialog.status.ShowDriveFinishStatus(settle_move(2));
    driver.settle();
    EXPECT_EQ(driver.status_panes()[2], "DRIVE_FINISH_OUTPUT_FIXED_PULSE");

    ASSERT_EQ(api.tavro_set_cmdcounter(1, 2, 0), 0);
    ASSERT_EQ(api.tavro_set_softlimit(1, 2, 3, 0, 2000, -2000), 0);
    ASSERT_EQ(api.tavro_t_move(1, 2, 1000, 20000, 80000, 80000, 10000, 0), 0);
    dialog.status.ShowDriveFinishStatus(settle_move(2));
    driver.settle();
    EXPECT_EQ(driver.status_panes()[2], "DRIVE_FINISH_WITH_SW_LIMIT_POSITIVE");

    dialog.status.ShowDriveFinishStatus(0x0100);
    driver.settle();
    EXPECT_EQ(driver.status_panes()[2], "DRIVE_FINISH_WITH_SW_LIMIT_POSITIVE") << "an unnamed end changes nothing";

    dialog.status.ClearStatusPanes();
    driver.settle();
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
    driver.escape();
    api.tavro_close_all();
    FreeLibrary(library);
}

}  // namespace
}  // namespace movratest
