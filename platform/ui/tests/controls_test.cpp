// Controls driven as the programs drive them: numbers in edits, edit keys,
// combo entries, trees, status panes, image lists.
#include <climits>

#include "platform/ui/tests/rules_dialog.h"
#include "platform/ui/tests/sample_fixture.h"

namespace tavro::ui::testing {
namespace {

// Opens a dialog on the driver's program thread and checks what edits, a combo box, a tree, status
// panes and icon statics hold after user steps and program calls. User steps such as type, key and
// paste go through the driver; program calls run inside ui.call, on the program's thread within
// the modal loop. Both return once the loop is idle, so the read-backs that follow see a settled
// state. The dialog is declared ahead of the driver, because the driver's destructor still has to
// end the modal run using it.
class ControlsTest : public ::testing::Test {
protected:
    // start() returns with DoModal idle in its loop, so a test body begins with the dialog open
    // and its controls created.
    void SetUp() override { ui.start([this] { dialog.DoModal(); }); }

    platform::TestController controller;
    CRulesDlg dialog;
    TestDriver ui{controller};
};

// The expected value is a UINT even for signed cases, so negative results are compared by bit
// pattern: -5 is stored as 4294967291.
struct IntCase {
    const char* text;
    bool is_signed;
    bool ok;
    UINT value;
};

// The rows sit on both sides of the limits: 2147483647 parses as signed and one more fails,
// 4294967295 parses as unsigned and one more fails. A failing row expects 0, never a clamped
// value.
constexpr IntCase kIntCases[] = {
    {"123", true, true, 123},
    {"  42", true, true, 42},            // leading blanks are skipped
    {"-5", true, true, static_cast<UINT>(-5)},
    {"-5", false, false, 0},             // '-' only when signed
    {"42 ", true, false, 0},             // any other character fails
    {"+1", true, false, 0},
    {"", true, false, 0},
    {"-", true, false, 0},
    {"12a", false, false, 0},
    {"2147483647", true, true, 2147483647u},
    {"2147483648", true, false, 0},      // overflow fails with 0
    {"-2147483648", true, true, 0x80000000u},
    {"-2147483649", true, false, 0},
    {"4294967295", false, true, 4294967295u},
    {"4294967296", false, false, 0},
    {"99999999999999999999", false, false, 0},
};

TEST_F(ControlsTest, GetDlgItemIntParsesWithoutUndefinedBehaviour) {
    for (const auto& c : kIntCases) {
        // Both variables start at values a failing row does not expect (TRUE and 1), so a call
        // that left either one unwritten would be caught.
        BOOL ok = TRUE;
        UINT value = 1;
        ui.call([&] {
            dialog.SetDlgItemText(IDC_A, c.text);
            value = dialog.GetDlgItemInt(IDC_A, &ok, c.is_signed);
        });
        EXPECT_EQ(ok != FALSE, c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The value lies above INT_MAX, so it tells the two forms apart: printed as signed it would
    // read -294967296.
    ui.call([&] { dialog.SetDlgItemInt(IDC_A, 4000000000u, FALSE); });
    EXPECT_EQ(ui.text("IDC_A"), "4000000000");
    // INT_MIN has no positive counterpart in an int, so digits made by simply negating the value
    // would overflow here.
    ui.call([&] { dialog.SetDlgItemInt(IDC_A, static_cast<UINT>(INT_MIN), TRUE); });
    EXPECT_EQ(ui.text("IDC_A"), "-2147483648");
}

TEST_F(ControlsTest, EditKeysCaretSelectionAndTheDigitsOnlyStyle) {
    ui.type_into("IDC_A", "abcd");
    // Typing leaves the caret at 4 and Left moves it to 3, so Backspace takes the character before
    // it and the 'd' stays.
    ui.key(VK_LEFT);
    ui.key(VK_BACK);  // removes the 'c'
    EXPECT_EQ(ui.text("IDC_A"), "abd");
    ui.key(VK_HOME);
    ui.key(VK_DELETE);
    EXPECT_EQ(ui.text("IDC_A"), "bd");
    // The caret is still at 0 after Delete, so Shift+End selects 0 to 2, the whole "bd".
    ui.key(VK_END, true);  // selects to the end; typing replaces the selection
    ui.type("z");
    EXPECT_EQ(ui.text("IDC_A"), "z");
    EXPECT_EQ(ui.selection_range("IDC_A"), std::make_pair(1, 1));

    ui.type_into("IDC_B", "1a2");  // the letter is refused with a beep
    EXPECT_EQ(ui.text("IDC_B"), "12");
    EXPECT_EQ(ui.beeps(), 1);
    // The paste lands at the caret, which typing left behind the "12".
    ui.paste("IDC_B", "x9");  // pasting is not filtered
    EXPECT_EQ(ui.text("IDC_B"), "12x9");

    // Read-only is not disabled: the click below still succeeds and gives the focus, but the typed
    // letter changes nothing.
    ui.call([&] { static_cast<CEdit*>(dialog.GetDlgItem(IDC_A))->SetReadOnly(TRUE); });
    ui.click("IDC_A");
    ui.type("q");
    EXPECT_EQ(ui.text("IDC_A"), "z");
    ui.call([&] {
        auto* edit = static_cast<CEdit*>(dialog.GetDlgItem(IDC_B));
        // The edit holds "12x9", so 1 to 3 covers "2x"; GetSel must give back the same pair.
        edit->SetSel(1, 3);
        int a = 0, b = 0;
        edit->GetSel(a, b);
        dialog.log.push_back(std::to_string(a) + "-" + std::to_string(b));
    });
    EXPECT_EQ(dialog.log.back(), "1-3");
}

TEST_F(ControlsTest, ComboEntriesKeepTheirTextAndReadBackInBothForms) {
    ui.call([&] {
        auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO));
        // Drops the entries the dialog filled in, so the indices below start at 0.
        combo->ResetContent();
        EXPECT_EQ(combo->AddString(_T("  SA8")), 0);
        EXPECT_EQ(combo->AddString(_T("1/1 AB phase")), 1);
        EXPECT_EQ(combo->GetCount(), 2);
        // Adding entries selects none of them.
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
        EXPECT_EQ(combo->SetCurSel(1), 1);
        CStringA narrow;
        CStringW wide;
        // Entries are read in 8-bit and in UTF-16 form, whichever form the build itself uses.
        combo->GetLBText(0, narrow);
        combo->GetLBText(1, wide);
        EXPECT_EQ(narrow, "  SA8");
        EXPECT_EQ(wide, u"1/1 AB phase");
        TCHAR buffer[32];
        // The returned length counts the two leading blanks: 2 + 3 = 5.
        EXPECT_EQ(combo->GetLBText(0, buffer), 5);
        EXPECT_EQ(CString(buffer), _T("  SA8"));
        // Two entries exist, so index 5 is out of range and gives CB_ERR.
        EXPECT_EQ(combo->GetLBText(5, buffer), CB_ERR);
    });
    EXPECT_EQ(ui.text("IDC_COMBO"), "1/1 AB phase");
}

TEST_F(ControlsTest, TreeNavigation) {
    ui.call([&] {
        CTreeCtrl& t = dialog.tree;
        HTREEITEM second = t.InsertItem(_T("second"));
        EXPECT_EQ(t.GetRootItem(), dialog.root);
        EXPECT_EQ(t.GetNextSiblingItem(dialog.root), second);
        EXPECT_EQ(t.GetNextSiblingItem(second), nullptr);
        EXPECT_EQ(t.GetChildItem(dialog.root), dialog.child);
        EXPECT_EQ(t.GetParentItem(dialog.child), dialog.root);
        EXPECT_EQ(t.GetParentItem(dialog.root), nullptr);
        EXPECT_TRUE(t.ItemHasChildren(dialog.child));
        EXPECT_FALSE(t.ItemHasChildren(second));
        // Collapsed items hide their children from the visible walk.
        EXPECT_EQ(t.GetFirstVisibleItem(), dialog.root);
        // The root is still collapsed, so the walk steps over its child to the next top-level
        // item; after the Expand below, the same call gives the child.
        EXPECT_EQ(t.GetNextVisibleItem(dialog.root), second);
        t.Expand(dialog.root, TVE_EXPAND);
        EXPECT_EQ(t.GetNextVisibleItem(dialog.root), dialog.child);
        // Counts items at every depth: root, child, the child's own child and second.
        EXPECT_EQ(t.GetCount(), 4u);
        t.DeleteAllItems();
        EXPECT_EQ(t.GetRootItem(), nullptr);
        EXPECT_EQ(t.GetSelectedItem(), nullptr);
    });
}

TEST_F(SampleTest, StatusPanesTellABlankFromNothing) {
    // The second pane starts as a single blank, which must come back as " " and not as an empty
    // string.
    EXPECT_EQ(ui.status_panes(), (std::vector<std::string>{"Ready", " "}));
    ui.choose("IDC_MODE", "1/1 AB phase");
    EXPECT_EQ(ui.status_panes()[1], "1/1 AB phase");
    ui.click_item("IDC_TREE", {"Card 1", "Y axis"});
    EXPECT_EQ(ui.status_panes()[0], "Y axis");
    // The status bar lies along the bottom of the client area.
    RECT client{}, bar{};
    ::GetClientRect(ui.dialogs()[0].hwnd, &client);
    ::GetWindowRect(ui.hwnd("AFX_IDW_STATUS_BAR"), &bar);
    // Client coordinates start at 0,0 while GetWindowRect answers in screen coordinates. The
    // client origin on the screen is subtracted to compare the two.
    POINT origin{0, 0};
    ::ClientToScreen(ui.dialogs()[0].hwnd, &origin);
    EXPECT_EQ(bar.bottom - origin.y, client.bottom);
    EXPECT_EQ(bar.right - bar.left, client.right);
}

TEST_F(SampleTest, LampsAreIconStaticsShownAndHidden) {
    EXPECT_EQ(ui.icon("IDC_LAMP_ON"), "IDI_LAMP_GREEN");
    RECT on{}, off{};
    ::GetWindowRect(ui.hwnd("IDC_LAMP_ON"), &on);
    ::GetWindowRect(ui.hwnd("IDC_LAMP_OFF"), &off);
    // Both lamps have the same top-left corner, so showing one and hiding the other changes the
    // lamp in place.
    EXPECT_EQ(on.left, off.left);
    EXPECT_EQ(on.top, off.top);
    // 20 x 20 dialog units of 8 pt "MS Shell Dlg": 30 x 33 pixels.
    EXPECT_EQ(on.right - on.left, 30);
    // A dialog unit is a quarter of the 6 pixel character width and an eighth of the 13 pixel
    // height: 20 * 6 / 4 = 30, and 20 * 13 / 8 = 32.5, rounded up to 33.
    EXPECT_EQ(on.bottom - on.top, 33);
}

}  // namespace
}  // namespace tavro::ui::testing
