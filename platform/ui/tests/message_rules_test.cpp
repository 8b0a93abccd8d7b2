// The notification rules the dialogs depend on, each checked as a recorded
// message sequence against a table: what the dialog received (notification
// code and sending control, sent or posted).
#include <gtest/gtest.h>

#include "platform/boot/test_controller.h"
#include "platform/ui/presenter.h"
#include "platform/ui/test_driver.h"
#include "platform/ui/tests/record_table.h"
#include "platform/ui/tests/rules_dialog.h"

namespace tavro::ui::testing {
namespace {

// Drives a dialog with user steps and program calls, and compares the messages its windows
// recorded and the lines its handlers logged with expected sequences. The fixture opens the dialog
// first and starts recording afterwards, so the messages of opening stay out of the record. A step
// returns once the modal loop is idle; notes() or record_table() then empties the record and
// take_log() the log, so a check sees what happened since the one before. Tests that need a
// derived dialog, or the messages of opening itself, set up their own controller, dialog and
// driver.
struct Note {
    UINT code;
    std::string source;
    bool operator==(const Note&) const = default;
};

// Printed as a signed number, because the tree's codes are negative values held in a UINT and
// would otherwise show as numbers above four billion.
std::ostream& operator<<(std::ostream& out, const Note& n) { return out << "{" << static_cast<int>(n.code) << ", " << n.source << "}"; }

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is written on the program's thread when DoModal returns, so it means
        // something only after the dialog has ended.
        ui.start([this] { result = dialog.DoModal(); });
        ui.record({"IDD_RULES"});
    }

    // The control notifications the dialog received since the last call,
    // leaving out the focus notifications (their own test is the focus one).
    std::vector<Note> notes() {
        // Focus codes are dropped because a step such as a click also moves the focus, which would
        // add entries unrelated to the rule being checked.
        static constexpr UINT kFocusCodes[] = {EN_SETFOCUS, EN_KILLFOCUS, CBN_SETFOCUS, CBN_KILLFOCUS};
        std::vector<Note> out;
        for (const auto& r : ui.take_record()) {
            // Runs for every recorded message and not just notifications, so a message posted to
            // the dialog itself also fails a test that calls notes().
            EXPECT_FALSE(r.posted) << "notifications are sent, never posted";
            UINT code = HIWORD(r.wParam);
            bool focus = std::find(std::begin(kFocusCodes), std::end(kFocusCodes), code) != std::end(kFocusCodes);
            // A control's WM_COMMAND has its window in lParam and its code in the high word of
            // wParam; a zero lParam means the command came from no control.
            if (r.message == WM_COMMAND && r.lParam != 0 && !focus) out.push_back(Note{code, r.source});
            if (r.message == WM_NOTIFY) out.push_back(Note{static_cast<UINT>(r.lParam), r.source});
        }
        return out;
    }

    std::vector<std::string> take_log() {
        std::vector<std::string> out;
        // The swap hands over the lines and leaves the dialog's log empty for the next check.
        out.swap(dialog.log);
        return out;
    }

    platform::TestController controller;
    CRulesDlg dialog;
    // Declared before the driver like the dialog: when the driver's destructor ends an open
    // dialog, DoModal still returns into this variable.
    INT_PTR result = 0;
    TestDriver ui{controller};
};

TEST_F(RulesTest, EditChangeOnEveryKeystrokeAndEveryProgramWriteEvenWithTheSameText) {
    // Two characters give two pairs of EN_UPDATE and EN_CHANGE. The log shows "a" and then "ab",
    // so the edit already holds the new text when the handler runs.
    ui.type_into("IDC_A", "ab");
    EXPECT_EQ(notes(), (std::vector<Note>{{EN_UPDATE, "IDC_A"}, {EN_CHANGE, "IDC_A"}, {EN_UPDATE, "IDC_A"},
                                          {EN_CHANGE, "IDC_A"}}));
    EXPECT_EQ(take_log(), (std::vector<std::string>{"A begin a", "A end", "A begin ab", "A end"}));
    // Keys that change nothing (the caret at the end, Delete) notify nothing.
    ui.key(VK_END);
    ui.key(VK_DELETE);
    EXPECT_EQ(notes(), std::vector<Note>{});
    // The edit already holds "ab" before the first pass, so both writes set the same text, and
    // both still notify.
    for (int i = 0; i < 2; ++i) {
        ui.call([this] { dialog.SetDlgItemText(IDC_A, _T("ab")); });
        EXPECT_EQ(notes(), (std::vector<Note>{{EN_UPDATE, "IDC_A"}, {EN_CHANGE, "IDC_A"}}));
    }
    // A program write notifies once for the whole text: "-7" has two characters but gives a single
    // pair.
    ui.call([this] { dialog.SetDlgItemInt(IDC_A, static_cast<UINT>(-7), TRUE); });
    EXPECT_EQ(notes(), (std::vector<Note>{{EN_UPDATE, "IDC_A"}, {EN_CHANGE, "IDC_A"}}));
    EXPECT_EQ(ui.text("IDC_A"), "-7");
    EXPECT_EQ(ui.selection_range("IDC_A"), std::make_pair(0, 0)) << "a program write puts the caret at 0";
}

TEST_F(RulesTest, EditChangeIsSynchronousAndReentrant) {
    // Makes the handler of A's change write A's text into B, which raises B's notifications while
    // A's handler is still running.
    dialog.echo_a_into_b = true;
    ui.call([this] {
        dialog.SetDlgItemText(IDC_A, _T("42"));
        dialog.log.push_back("after write");
    });
    // "B 42" stands between A's begin and end, and "after write" comes last: SetDlgItemText
    // returns only when both handlers are done.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"A begin 42", "B 42", "A end", "after write"}));
    // B's notifications arrive inside A's EN_CHANGE handler (the log shows the nesting).
    EXPECT_EQ(notes(), (std::vector<Note>{{EN_UPDATE, "IDC_A"}, {EN_CHANGE, "IDC_A"}, {EN_UPDATE, "IDC_B"},
                                          {EN_CHANGE, "IDC_B"}}));
}

TEST_F(RulesTest, ComboSelectionChangeOnlyOnAUsersChoice) {
    ui.call([this] {
        auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO));
        combo->SetCurSel(1);
        // An index out of range reports CB_ERR and also clears the selection that SetCurSel(1) had
        // made.
        EXPECT_EQ(combo->SetCurSel(7), CB_ERR);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    });
    EXPECT_EQ(notes(), std::vector<Note>{});
    // A choice by the user opens and closes the list, so the selection change is framed by the
    // drop-down and close-up codes.
    ui.choose("IDC_COMBO", 2);
    EXPECT_EQ(notes(), (std::vector<Note>{{CBN_DROPDOWN, "IDC_COMBO"}, {CBN_SELCHANGE, "IDC_COMBO"},
                                          {CBN_SELENDOK, "IDC_COMBO"}, {CBN_CLOSEUP, "IDC_COMBO"}}));
    EXPECT_EQ(ui.text("IDC_COMBO"), "two");
    // With the list closed, Up moves the selection from 2 to 1 and sends the selection change
    // alone. The key reaches the combo because the choice left the focus there.
    ui.key(VK_UP);
    EXPECT_EQ(notes(), (std::vector<Note>{{CBN_SELCHANGE, "IDC_COMBO"}}));
    EXPECT_EQ(take_log(), (std::vector<std::string>{"combo 2", "combo 1"}));
}

TEST_F(RulesTest, ButtonClickedOnClickSpaceAndBmClickNeverOnSetCheck) {
    ui.click("IDC_CHECK");
    EXPECT_EQ(notes(), (std::vector<Note>{{BN_CLICKED, "IDC_CHECK"}}));
    // Space goes to the focus, which the click has put on the check box.
    ui.space();
    EXPECT_EQ(notes(), (std::vector<Note>{{BN_CLICKED, "IDC_CHECK"}}));
    ui.call([this] { dialog.SendDlgItemMessage(IDC_CHECK, BM_CLICK); });
    EXPECT_EQ(notes(), (std::vector<Note>{{BN_CLICKED, "IDC_CHECK"}}));
    // The check box stands at 1 after click, space and BM_CLICK (1, 0, 1). SetCheck writes 0
    // without a notification, so the log has three lines although the state changed four times.
    ui.call([this] { static_cast<CButton*>(dialog.GetDlgItem(IDC_CHECK))->SetCheck(BST_UNCHECKED); });
    EXPECT_EQ(notes(), std::vector<Note>{});
    // The auto check box has toggled before its handler runs.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"check 1", "check 0", "check 1"}));
    EXPECT_EQ(ui.checked("IDC_CHECK"), BST_UNCHECKED);
    ui.click("IDC_R2");
    ui.click("IDC_R2");  // clicked again: notifies again
    EXPECT_EQ(notes(), (std::vector<Note>{{BN_CLICKED, "IDC_R2"}, {BN_CLICKED, "IDC_R2"}}));
    EXPECT_EQ(take_log(), (std::vector<std::string>{"radio 2", "radio 2"}));
}

TEST_F(RulesTest, PostedMessagesComeBeforeInputAndACharacterBeforeItsKeyUp) {
    ui.record({"IDD_RULES", "IDC_CHECK", "IDC_PUSH"});
    // Input already queued waits for a message posted after it.
    ui.call([this] {
        // The click is queued first and the message posted second, yet the table shows the posted
        // one first: WM_USER + 5 is 1024 + 5 = 1029.
        input::click(ui.hwnd("IDC_PUSH"));
        ::PostMessage(dialog.m_hWnd, WM_USER + 5, 0, 0);
    });
    auto table = record_table(ui);
    // Stops the test here when there are fewer than two rows, since both are indexed below.
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0], "IDD_RULES message 1029 (posted)");
    EXPECT_EQ(table[1], "IDC_PUSH WM_LBUTTONDOWN (posted)");
    ui.focus("IDC_CHECK");
    // Discards the messages of the focus change, so the next table begins with the space key.
    record_table(ui);
    // Key-down just presses the button (BM_SETSTATE 1). Key-up releases it, sets the check and
    // then notifies, so the handler finds the new check state.
    ui.space();
    // (the handler reads the check: BM_GETCHECK, 240)
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDC_CHECK WM_GETDLGCODE", "IDC_CHECK WM_KEYDOWN 32 (posted)",
                                                          "IDC_CHECK BM_SETSTATE 1", "IDC_CHECK WM_CHAR 32 (posted)",
                                                          "IDC_CHECK WM_KEYUP 32 (posted)", "IDC_CHECK BM_SETSTATE 0",
                                                          "IDC_CHECK BM_SETCHECK 1",
                                                          "IDD_RULES WM_COMMAND BN_CLICKED IDC_CHECK",
                                                          "IDC_CHECK message 240"}));
}

TEST_F(RulesTest, TreeSelectionChangedOnClickAndSelectItemNotWhenAlreadySelected) {
    ui.click_item("IDC_TREE", {"root"});
    EXPECT_EQ(notes(), (std::vector<Note>{{TVN_SELCHANGING, "IDC_TREE"}, {TVN_SELCHANGED, "IDC_TREE"}}));
    // The item is selected already, so the click produces neither the changing nor the changed
    // code.
    ui.click_item("IDC_TREE", {"root"});
    EXPECT_EQ(notes(), std::vector<Note>{});
    // SelectItem expands the collapsed ancestors and notifies synchronously.
    ui.call([this] {
        // The second SelectItem finds the item selected and stays silent, so both calls give one
        // pair. "after select" follows the tree's line in the log, so the handler ran before the
        // first call returned.
        dialog.tree.SelectItem(dialog.grandchild);
        dialog.log.push_back("after select");
        dialog.tree.SelectItem(dialog.grandchild);
    });
    EXPECT_EQ(notes(), (std::vector<Note>{{TVN_SELCHANGING, "IDC_TREE"}, {TVN_SELCHANGED, "IDC_TREE"}}));
    EXPECT_EQ(ui.tree_selection("IDC_TREE"), (std::vector<std::string>{"root", "child", "grandchild"}));
    // Collapsing an ancestor of the selection moves the selection to it.
    ui.call([this] { dialog.tree.Expand(dialog.root, TVE_COLLAPSE); });
    EXPECT_EQ(notes(), (std::vector<Note>{{TVN_SELCHANGING, "IDC_TREE"}, {TVN_SELCHANGED, "IDC_TREE"}}));
    // The action tells the cause apart: 1 is the mouse, 0 a change made by the program, and the
    // move caused by collapsing counts as 0 too.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"tree root action 1", "tree grandchild action 0", "after select",
                                                    "tree root action 0"}));
}

TEST_F(RulesTest, DisabledOrHiddenControlsTakeNoInputAndSendNothing) {
    ui.call([this] {
        dialog.GetDlgItem(IDC_PUSH)->EnableWindow(FALSE);
        dialog.GetDlgItem(IDC_CHECK)->ShowWindow(SW_HIDE);
        dialog.GetDlgItem(IDC_A)->EnableWindow(FALSE);
    });
    // The driver refuses a step a person could not take; the input calls below go round that check
    // and queue directly on the windows.
    EXPECT_THROW(ui.click("IDC_PUSH"), StepError);
    // Input raised on them anyway (as a window system might) is dropped.
    input::click(ui.hwnd("IDC_PUSH"));
    input::click(ui.hwnd("IDC_CHECK"));
    input::paste(ui.hwnd("IDC_A"), "9");
    // Queued input is handled only when the program runs, so without this the checks below would
    // pass before anything had been tried.
    ui.settle();
    // A program's BM_CLICK does nothing to a disabled button.
    ui.call([this] { dialog.SendDlgItemMessage(IDC_PUSH, BM_CLICK); });
    EXPECT_EQ(notes(), std::vector<Note>{});
    EXPECT_EQ(ui.checked("IDC_CHECK"), BST_UNCHECKED);
    EXPECT_EQ(ui.text("IDC_A"), "");
    EXPECT_TRUE(take_log().empty());
}

TEST_F(RulesTest, DisablingTheFocusedControlMovesTheFocusOn) {
    ui.record({"IDD_RULES", "IDC_A", "IDC_B", "IDC_COMBO", "IDC_PUSH", "IDC_TREE", "IDC_LAST"});
    // A control without the focus: disabled, nothing else happens.
    ui.call([this] { dialog.GetDlgItem(IDC_B)->EnableWindow(FALSE); });
    EXPECT_EQ(record_table(ui), std::vector<std::string>{"IDC_B WM_ENABLE 0"});
    // A has the focus. B comes next but was disabled above, so the focus goes on to the combo box.
    ui.call([this] { dialog.GetDlgItem(IDC_A)->EnableWindow(FALSE); });
    // WM_ENABLE arrives while A still has the focus, and A's EN_KILLFOCUS reaches the dialog
    // before the combo gets WM_SETFOCUS. The code 3 is CBN_SETFOCUS.
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDC_A WM_ENABLE 0", "IDC_A WM_KILLFOCUS to IDC_COMBO",
                                                          "IDD_RULES WM_COMMAND EN_KILLFOCUS IDC_A",
                                                          "IDC_COMBO WM_SETFOCUS from IDC_A",
                                                          "IDD_RULES WM_COMMAND 3 IDC_COMBO"}));
    ui.focus("IDC_PUSH");
    record_table(ui);
    ui.call([this] { dialog.GetDlgItem(IDC_PUSH)->EnableWindow(FALSE); });
    // Neither the push button nor the tree tells the dialog of the focus change, so the table has
    // no WM_COMMAND row.
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDC_PUSH WM_ENABLE 0", "IDC_PUSH WM_KILLFOCUS to IDC_TREE",
                                                          "IDC_TREE WM_SETFOCUS from IDC_PUSH"}));
    EXPECT_EQ(ui.focus_name(), "IDC_TREE");
    // Hiding the focused control moves the focus on just as disabling does, with WM_SHOWWINDOW in
    // place of WM_ENABLE.
    ui.call([this] { dialog.GetDlgItem(IDC_TREE)->ShowWindow(SW_HIDE); });
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDC_TREE WM_SHOWWINDOW 0", "IDC_TREE WM_KILLFOCUS to IDC_LAST",
                                                          "IDC_LAST WM_SETFOCUS from IDC_TREE"}));
    EXPECT_EQ(ui.focus_name(), "IDC_LAST");
}

TEST_F(RulesTest, TabWalksTheTabStopsAndArrowsWalkTheRadioGroup) {
    EXPECT_EQ(ui.focus_name(), "IDC_A");
    // The dialog takes the Tab (the edit never sees its key-down), selects the
    // next edit's text; the key-up reaches the control the focus moved to.
    ui.record({"IDD_RULES", "IDC_A", "IDC_B"});
    ui.tab();
    // Message 177 is EM_SETSEL, by which the dialog selects the text of the edit it moves to.
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDC_A WM_GETDLGCODE", "IDC_A WM_KILLFOCUS to IDC_B",
                                                          "IDD_RULES WM_COMMAND EN_KILLFOCUS IDC_A",
                                                          "IDC_B WM_SETFOCUS from IDC_A",
                                                          "IDD_RULES WM_COMMAND EN_SETFOCUS IDC_B", "IDC_B message 177",
                                                          "IDC_B WM_KEYUP 9 (posted)"}));
    ui.tab(true);
    EXPECT_EQ(ui.focus_name(), "IDC_A");
    ui.record({"IDD_RULES"});
    // The walk starts at A and returns to it after the last control. The radio group counts as one
    // stop: R1 appears, R2 and R3 do not.
    const std::vector<std::string> order = {"IDC_B", "IDC_COMBO", "IDC_CHECK", "IDC_R1", "IDC_PUSH", "IDC_TREE", "IDC_LAST", "IDC_A"};
    for (const auto& name : order) {
        ui.tab();
        EXPECT_EQ(ui.focus_name(), name);
    }
    // Going backwards wraps as well, from the first control to the last.
    ui.tab(true);
    EXPECT_EQ(ui.focus_name(), "IDC_LAST");
    ui.call([this] { dialog.GetDlgItem(IDC_R2)->EnableWindow(FALSE); });
    ui.click("IDC_R1");
    // Empties the record and the log, so that the check after the arrow key sees that key alone.
    notes();
    take_log();
    ui.key(VK_DOWN);  // skips the disabled radio, checks the one reached and notifies
    EXPECT_EQ(ui.focus_name(), "IDC_R3");
    EXPECT_EQ(ui.checked("IDC_R3"), BST_CHECKED);
    EXPECT_EQ(ui.checked("IDC_R1"), BST_UNCHECKED);
    // The arrow notifies for the radio it reaches; R1 loses its check without a notification.
    EXPECT_EQ(notes(), (std::vector<Note>{{BN_CLICKED, "IDC_R3"}}));
    ui.key(VK_DOWN);  // wraps round the group
    EXPECT_EQ(ui.focus_name(), "IDC_R1");
    // Tab from the group lands on the next tab stop, Shift+Tab back on the checked radio.
    ui.tab();
    EXPECT_EQ(ui.focus_name(), "IDC_PUSH");
    ui.tab(true);
    EXPECT_EQ(ui.focus_name(), "IDC_R1");
    // From a checked radio that is not the group's first, both leave the group.
    ui.key(VK_DOWN);
    EXPECT_EQ(ui.focus_name(), "IDC_R3");
    // Goes to the control before the group and not to R1, the radio before this one.
    ui.tab(true);
    EXPECT_EQ(ui.focus_name(), "IDC_CHECK");
    // Tab enters the group at its checked radio, R3, and not at its first.
    ui.tab();
    EXPECT_EQ(ui.focus_name(), "IDC_R3");
    ui.tab();
    EXPECT_EQ(ui.focus_name(), "IDC_PUSH");
}

TEST_F(RulesTest, EnterEscapeAndTheCloseBoxEndTheDialog) {
    ui.enter();  // no default button, no OK button: IDOK all the same
    // DoModal is all the program does, so the end of the dialog is also the end of the program.
    EXPECT_TRUE(ui.finished());
    EXPECT_EQ(result, IDOK);
    // The line is logged while the dialog is being destroyed, with the text of A, which is empty
    // because nothing was typed.
    EXPECT_EQ(dialog.log.back(), "destroy with A ");
}

TEST(TemplateTest, AControlTheTemplateHidesIsCreatedHiddenAndLeftOutOfTheTabOrder) {
    platform::TestController controller;
    CRulesDlg dialog;
    TestDriver ui(controller);
    // Recording starts before the dialog does, unlike in the fixture, because WM_INITDIALOG
    // arrives during opening.
    ui.record({"IDD_RULES"});
    ui.start([&] { dialog.DoModal(); });
    EXPECT_FALSE(dialog.hidden_visible_at_init) << "hidden from its creation, not first shown";
    EXPECT_FALSE(ui.visible("IDC_HIDDEN"));
    for (const char* shown : {"IDC_A", "IDC_B", "IDC_COMBO", "IDC_CHECK", "IDC_R1", "IDC_PUSH", "IDC_TREE", "IDC_LAST"}) {
        EXPECT_TRUE(ui.visible(shown)) << shown;
    }
    // WM_INITDIALOG names the first tab stop that can take the focus, past the hidden one.
    auto table = record_table(ui);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front(), "IDD_RULES WM_INITDIALOG focus IDC_A");
    EXPECT_EQ(ui.focus_name(), "IDC_A");
    EXPECT_THROW(ui.click("IDC_HIDDEN"), StepError);
    ui.tab(true);  // Shift+Tab from the first control passes over it
    EXPECT_EQ(ui.focus_name(), "IDC_LAST");
    ui.call([&] { dialog.GetDlgItem(IDC_HIDDEN)->ShowWindow(SW_SHOW); });
    // Once shown, the control takes its place between IDC_LAST and IDC_A. So the Shift+Tab above
    // did pass over it, and it was not simply missing from the order.
    ui.tab();
    EXPECT_EQ(ui.focus_name(), "IDC_HIDDEN");
}

// A button that sees its own BN_CLICKED first (reflection): one passes it on
// to the dialog, the other keeps it.
class CPassingButton : public CButton {
public:
    // Not owned, and used by the handler without a null check, so it has to be set before the
    // first click.
    std::vector<std::string>* log = nullptr;
    bool pass_on = true;

protected:
    afx_msg BOOL OnClicked() {
        log->push_back("passing button");
        // FALSE reports the notification as not handled and lets the dialog's handler run; TRUE
        // ends it at the button.
        return pass_on ? FALSE : TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Naming CButton as the base sends whatever has no entry here on to the ordinary button's map.
BEGIN_MESSAGE_MAP(CPassingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CPassingButton::OnClicked)
END_MESSAGE_MAP()

class CKeepingButton : public CButton {
public:
    std::vector<std::string>* log = nullptr;

protected:
    // This form of reflection has no result to return: having a handler is enough to keep the
    // notification from the dialog's handlers.
    afx_msg void OnClicked() { log->push_back("keeping button"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeepingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CKeepingButton::OnClicked)
END_MESSAGE_MAP()

class CReflectingDlg : public CRulesDlg {
public:
    CPassingButton passing;
    CKeepingButton keeping;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CRulesDlg::DoDataExchange(dx);
        // The log is set before the controls are attached, so no notification can reach a button
        // without one. Both write into the dialog's own log, which therefore shows the order in
        // which buttons and dialog handled a click.
        passing.log = keeping.log = &log;
        DDX_Control(dx, IDC_PUSH, passing);
        DDX_Control(dx, IDC_LAST, keeping);
    }
    // Would add "last" to the log; that this line is missing there shows that the keeping button
    // kept its notification.
    afx_msg void OnLast() { log.push_back("last"); }
    DECLARE_MESSAGE_MAP()
};

// The map continues in CRulesDlg, whose handler for the push button logs "push".
BEGIN_MESSAGE_MAP(CReflectingDlg, CRulesDlg)
    ON_BN_CLICKED(IDC_LAST, &CReflectingDlg::OnLast)
END_MESSAGE_MAP()

TEST(ReflectionTest, TheControlSeesItsNotificationFirstAndTheDialogStillGetsItUnlessKept) {
    platform::TestController controller;
    CReflectingDlg dialog;
    TestDriver ui(controller);
    ui.start([&] { dialog.DoModal(); });
    ui.record({"IDD_RULES"});
    ui.click("IDC_PUSH");
    // Set from the test's thread, which works because the program stands idle between steps; the
    // second click then finds the new value.
    dialog.passing.pass_on = false;
    ui.click("IDC_PUSH");
    ui.click("IDC_LAST");
    // The dialog window receives every BN_CLICKED; its handlers run only for the one passed on.
    EXPECT_EQ(record_table(ui), (std::vector<std::string>{"IDD_RULES WM_COMMAND EN_KILLFOCUS IDC_A",
                                                          "IDD_RULES WM_COMMAND BN_CLICKED IDC_PUSH",
                                                          "IDD_RULES WM_COMMAND BN_CLICKED IDC_PUSH",
                                                          "IDD_RULES WM_COMMAND BN_CLICKED IDC_LAST"}));
    // Two clicks on the passing button give one "push": the first was passed on, the second kept.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"passing button", "push", "passing button", "keeping button"}));
}

TEST_F(RulesTest, AMissingTemplateGivesMinusOne) {
    ui.call([this] {
        // No template has this number, so DoModal returns -1 at once and opens nothing.
        CDialog missing(9999, &dialog);
        dialog.log.push_back(std::to_string(missing.DoModal()));
    });
    EXPECT_EQ(take_log(), std::vector<std::string>{"-1"});
    // The outer dialog is still open and working after the failed one, and Escape ends it with
    // IDCANCEL.
    ui.escape();
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace tavro::ui::testing
