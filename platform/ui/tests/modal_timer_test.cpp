// Nested modal runs and window timers on the controller clock.
#include <filesystem>
#include <fstream>

#include "platform/ui/tests/record_table.h"
#include "platform/ui/tests/rules_dialog.h"
#include "platform/ui/tests/sample_fixture.h"

namespace tavro::ui::testing {
namespace {

std::vector<std::string> stack_names(const TestDriver& ui) {
    std::vector<std::string> out;
    for (const auto& level : ui.dialogs()) out.push_back(level.name);
    return out;
}

// WM_TIMER messages the named windows received, in order.
std::vector<std::string> timer_ticks(TestDriver& ui) {
    std::vector<std::string> out;
    for (const auto& r : ui.take_record()) {
        if (r.message == WM_TIMER) out.push_back(r.window + (r.posted ? "" : " (sent)"));
    }
    return out;
}

TEST_F(SampleTest, TicksArriveAtTheirDueTimesInOrder) {
    ui.record({"IDD_SAMPLE"});
    ui.advance(kTick * 3 + hw::milliseconds(50));
    EXPECT_EQ(app.main_result, 0);
    EXPECT_EQ(timer_ticks(ui), (std::vector<std::string>{"IDD_SAMPLE", "IDD_SAMPLE", "IDD_SAMPLE"}));
    EXPECT_EQ(ui.text("IDC_READOUT0"), "3");
    EXPECT_EQ(ui.text("IDC_READOUT19"), "22");
}

TEST_F(SampleTest, AWorkingDialogRunsInsideTheTimerWithAMessageBoxInsideIt) {
    ui.click("IDC_WORK");
    ui.record({"IDD_SAMPLE", "IDD_WORKING"});
    ui.advance(kTick);  // this tick opens the working dialog modally
    EXPECT_EQ(stack_names(ui), (std::vector<std::string>{"IDD_SAMPLE", "IDD_WORKING"}));
    EXPECT_FALSE(IsWindowEnabled(ui.dialogs()[0].hwnd));
    ui.click("IDC_WORK_ASK");
    EXPECT_EQ(stack_names(ui), (std::vector<std::string>{"IDD_SAMPLE", "IDD_WORKING", "MessageBox"}));
    timer_ticks(ui);
    // The owners are disabled, and still get their ticks (the main window's
    // handler is entered again while its first run has not returned).
    ui.advance(kTick * 2);
    EXPECT_EQ(timer_ticks(ui), (std::vector<std::string>{"IDD_SAMPLE", "IDD_WORKING", "IDD_SAMPLE", "IDD_WORKING"}));
    ui.answer_message_box(IDOK);
    EXPECT_EQ(ui.text("IDC_WORK_TEXT"), "Working: 2");
    ui.click("IDOK");
    EXPECT_EQ(stack_names(ui), std::vector<std::string>{"IDD_SAMPLE"});
    ASSERT_EQ(ui.end_codes().size(), 2u);
    EXPECT_EQ(ui.end_codes()[0].name, "MessageBox");
    EXPECT_EQ(ui.end_codes()[0].code, IDOK);
    EXPECT_EQ(ui.end_codes()[1].name, "IDD_WORKING");
    EXPECT_EQ(ui.end_codes()[1].code, IDOK);
    EXPECT_TRUE(ui.enabled("IDD_SAMPLE"));
    // The working dialog's timer died with it.
    ui.advance(kTick);
    EXPECT_EQ(timer_ticks(ui), (std::vector<std::string>{"IDD_SAMPLE"}));
}

// The same nesting as the dialogs' messages: each run disables its owner,
// initialises and shows its dialog; its end hides it, enables the owner
// again and only then destroys it. Timers reach the disabled owners.
TEST_F(SampleTest, NestedModalRunsAsAMessageTable) {
    using Table = std::vector<std::string>;
    ui.click("IDC_WORK");
    ui.record({"IDD_SAMPLE", "IDD_WORKING", "MessageBox"});
    ui.advance(kTick);
    EXPECT_EQ(record_table(ui), (Table{"IDD_SAMPLE WM_TIMER 1 (posted)", "IDD_SAMPLE WM_ENABLE 0",
                                       "IDD_WORKING WM_INITDIALOG focus IDC_WORK_ASK", "IDD_WORKING WM_SHOWWINDOW 1"}));
    ui.click("IDC_WORK_ASK");
    EXPECT_EQ(record_table(ui), (Table{"IDD_WORKING WM_COMMAND BN_CLICKED IDC_WORK_ASK", "IDD_WORKING WM_ENABLE 0",
                                       "MessageBox WM_INITDIALOG focus IDOK", "MessageBox WM_SHOWWINDOW 1"}));
    ui.advance(kTick);
    EXPECT_EQ(record_table(ui), (Table{"IDD_SAMPLE WM_TIMER 1 (posted)", "IDD_WORKING WM_TIMER 1 (posted)"}));
    ui.answer_message_box(IDOK);
    EXPECT_EQ(record_table(ui), (Table{"MessageBox WM_COMMAND BN_CLICKED IDOK", "MessageBox WM_SHOWWINDOW 0",
                                       "IDD_WORKING WM_ENABLE 1", "MessageBox WM_DESTROY", "MessageBox WM_NCDESTROY"}));
    ui.click("IDOK");
    EXPECT_EQ(record_table(ui), (Table{"IDD_WORKING WM_COMMAND BN_CLICKED IDOK", "IDD_WORKING WM_SHOWWINDOW 0",
                                       "IDD_SAMPLE WM_ENABLE 1", "IDD_WORKING WM_DESTROY", "IDD_WORKING WM_NCDESTROY"}));
}

TEST_F(SampleTest, OverdueTicksCoalesceWhileTheProgramIsBusy) {
    ui.record({"IDD_SAMPLE"});
    // A handler that blocks for 450 ms of controller time: four ticks fall
    // due meanwhile and arrive as one.
    ui.call([] { ::Sleep(450); });
    EXPECT_EQ(timer_ticks(ui), (std::vector<std::string>{"IDD_SAMPLE"}));
    ui.advance(hw::milliseconds(60));
    EXPECT_EQ(timer_ticks(ui), (std::vector<std::string>{"IDD_SAMPLE"}));
}

TEST_F(SampleTest, WindowsPaintBeforeADueTimerTicks) {
    ui.record({"IDD_SAMPLE"});
    // The owner-drawn button needs painting when the tick falls due.
    ui.call([this] {
        ::InvalidateRect(ui.hwnd("IDC_DRAWN"), nullptr, TRUE);
        ::Sleep(100);
    });
    auto table = record_table(ui);
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0], "IDD_SAMPLE message 43") << "WM_DRAWITEM first";
    EXPECT_EQ(table[1], "IDD_SAMPLE WM_TIMER 1 (posted)");
}

TEST_F(SampleTest, CommandStateHandlersRunOnEachTick) {
    EXPECT_TRUE(ui.enabled("IDC_START"));
    ui.advance(kTick);
    EXPECT_FALSE(ui.enabled("IDC_START"));  // the handler: enabled only with Enable checked
    EXPECT_TRUE(ui.enabled("IDC_ASK"));     // no handler: left alone
    ui.click("IDC_ENABLE");
    ui.advance(kTick);
    EXPECT_TRUE(ui.enabled("IDC_START"));
}

TEST_F(SampleTest, FileDialogOnTheControllersFileSystemWithAMessageBoxInside) {
    ui.click("IDC_OPEN");
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::FileDialog);
    EXPECT_EQ(ui.dialogs().back().caption, "Open settings");
    EXPECT_EQ(ui.entries("IDC_FILE_TYPE"), std::vector<std::string>{"Settings (*.ini)"});
    ui.choose_file("C:\\missing.ini");
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::MessageBox);
    EXPECT_EQ(ui.message_boxes().back().text, "C:\\missing.ini\nFile not found.\nPlease verify the correct file name was given.");
    ui.answer_message_box(IDOK);
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::FileDialog);

    std::filesystem::create_directories(controller->file_root() / "C");
    std::ofstream(controller->file_root() / "C" / "axes.ini") << "[X]\n";
    ui.choose_file("C:\\axes");  // the default extension is added
    EXPECT_EQ(ui.dialogs().size(), 1u);
    EXPECT_EQ(ui.status_panes()[0], "C:\\axes.ini");

    ui.click("IDC_OPEN");
    ui.cancel_file_dialog();
    EXPECT_EQ(ui.end_codes().back().code, IDCANCEL);
}

TEST_F(SampleTest, SaveDialogAsksBeforeReplacingAFile) {
    INT_PTR result = 0;
    std::string path;
    std::filesystem::create_directories(controller->file_root() / "C");
    std::ofstream(controller->file_root() / "C" / "axes.ini") << "[X]\n";
    ui.call([&] {
        CFileDialog save(FALSE, _T("ini"), _T("axes"), OFN_OVERWRITEPROMPT, _T("Settings (*.ini)|*.ini||"));
        result = save.DoModal();
        path = save.GetPathName().Utf8();
    });
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::FileDialog);
    EXPECT_EQ(ui.dialogs().back().caption, "Save As");
    EXPECT_EQ(ui.text("IDOK"), "&Save");
    ui.choose_file("C:\\axes");
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::MessageBox);
    EXPECT_EQ(ui.message_boxes().back().text, "C:\\axes.ini already exists.\nDo you want to replace it?");
    ui.answer_message_box(IDNO);  // back to the file dialog, nothing chosen
    ASSERT_EQ(ui.dialogs().back().kind, LevelKind::FileDialog);
    EXPECT_EQ(result, 0);
    ui.choose_file("C:\\new");  // a file that does not exist is taken without asking
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, "C:\\new.ini");
}

class CAskingDlg : public CRulesDlg {
protected:
    BOOL OnInitDialog() override {
        CRulesDlg::OnInitDialog();
        log.push_back("asked " + std::to_string(AfxMessageBox(_T("Continue?"), MB_OKCANCEL)));
        return TRUE;
    }
};

TEST(ModalTest, MessageBoxesBeforeAnyWindowAndInsideInitDialog) {
    platform::TestController controller;
    CAskingDlg dialog;
    int first = 0;
    INT_PTR result = 0;
    TestDriver ui(controller);
    ui.start([&] {
        first = AfxMessageBox(_T("Starting"));
        result = dialog.DoModal();
    });
    ASSERT_EQ(ui.dialogs().size(), 1u);
    EXPECT_EQ(ui.dialogs()[0].kind, LevelKind::MessageBox);
    ui.escape();  // an OK-only box answers Escape with OK
    EXPECT_EQ(first, IDOK);
    // The dialog is not shown yet while its OnInitDialog asks.
    ASSERT_EQ(ui.dialogs().size(), 2u);
    EXPECT_FALSE(IsWindowVisible(ui.dialogs()[0].hwnd));
    ui.answer_message_box(IDCANCEL);
    EXPECT_TRUE(IsWindowVisible(ui.dialogs()[0].hwnd));
    EXPECT_EQ(dialog.log, std::vector<std::string>{"asked 2"});
    EXPECT_THROW(ui.answer_message_box(IDOK), StepError);
    ui.close();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ui.message_boxes().size(), 2u);
}

}  // namespace
}  // namespace tavro::ui::testing
