/*
 * Defines a small dialog whose handlers write what they see to a log, so that tests can check the
 * order and content of notifications. The constant tables describe its controls, and a static
 * registrar object hands them over during static initialisation. The message map then routes each
 * control's notification to a handler that appends lines to the shared log. The tree must be
 * attached by the data exchange before items go into it.
 */
#include "platform/ui/tests/rules_dialog.h"

namespace tavro::ui::testing {

namespace {

constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// Table order is also tab order. WS_GROUP on IDC_R1 opens the radio group and the one on IDC_PUSH
// closes it, so the arrow keys stay within the three radio buttons; a control inserted between
// them would join the group.
constexpr ControlTemplate kControls[] = {
    // First in the template: the first tab stop, were it not hidden.
    not_visible({"IDC_HIDDEN", IDC_HIDDEN, ControlClass::Edit, "", kEdit, 0, 5, 98, 60, 10}),
    {"IDC_A", IDC_A, ControlClass::Edit, "", kEdit, 0, 5, 5, 60, 12},
    {"IDC_B", IDC_B, ControlClass::Edit, "", kEdit | ES_NUMBER, 0, 5, 20, 60, 12},
    {"IDC_COMBO", IDC_COMBO, ControlClass::ComboBox, "", CBS_DROPDOWN | WS_TABSTOP, 0, 5, 35, 60, 50},
    {"IDC_CHECK", IDC_CHECK, ControlClass::Button, "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 5, 50, 60, 10},
    {"IDC_R1", IDC_R1, ControlClass::Button, "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 5, 62, 60, 10},
    {"IDC_R2", IDC_R2, ControlClass::Button, "Two", BS_AUTORADIOBUTTON, 0, 5, 74, 60, 10},
    {"IDC_R3", IDC_R3, ControlClass::Button, "Three", BS_AUTORADIOBUTTON, 0, 5, 86, 60, 10},
    {"IDC_PUSH", IDC_PUSH, ControlClass::Button, "Push", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 80, 5, 50, 14},
    {"IDC_TREE", IDC_TREE, ControlClass::TreeView, "", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP, 0, 80,
     25, 80, 60},
    {"IDC_LAST", IDC_LAST, ControlClass::Button, "Last", BS_PUSHBUTTON | WS_TABSTOP, 0, 80, 90, 50, 14},
};

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_RULES), "IDD_RULES", "Rules", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 170,
     110, "MS Shell Dlg", 8, kControls},
};

// No application title: the rules dialog is no program, and the test binary links the
// sample program too, whose title must not depend on the order of static initialisers.
constexpr ResourceSet kResources{kDialogs, {}, {}, {}, {}};
const ResourceRegistrar registrar(kResources);

}  // namespace

// ON_CONTROL_RANGE sends a click from any id between IDC_R1 and IDC_R3 to OnRadio, so no other
// button may have an id in that range.
BEGIN_MESSAGE_MAP(CRulesDlg, CDialog)
    ON_EN_CHANGE(IDC_A, &CRulesDlg::OnChangeA)
    ON_EN_CHANGE(IDC_B, &CRulesDlg::OnChangeB)
    ON_CBN_SELCHANGE(IDC_COMBO, &CRulesDlg::OnSelchangeCombo)
    ON_BN_CLICKED(IDC_CHECK, &CRulesDlg::OnCheck)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_R1, IDC_R3, &CRulesDlg::OnRadio)
    ON_BN_CLICKED(IDC_PUSH, &CRulesDlg::OnPush)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CRulesDlg::OnSelchangedTree)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CRulesDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TREE, tree);
}

BOOL CRulesDlg::OnInitDialog() {
    // Read before the base class call, to catch the state the template alone produced.
    hidden_visible_at_init = GetDlgItem(IDC_HIDDEN)->IsWindowVisible() != FALSE;
    // The base call runs DoDataExchange, which binds tree to its control; the InsertItem calls
    // below need that binding.
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO));
    combo->AddString(_T("zero"));
    combo->AddString(_T("one"));
    combo->AddString(_T("two"));
    root = tree.InsertItem(_T("root"));
    child = tree.InsertItem(_T("child"), root);
    grandchild = tree.InsertItem(_T("grandchild"), child);
    // TRUE leaves the initial focus to the dialog manager, which picks the first visible tab stop.
    return TRUE;
}

void CRulesDlg::OnChangeA() {
    CString text;
    GetDlgItemText(IDC_A, text);
    log.push_back("A begin " + text.Utf8());
    // Setting the text sends EN_CHANGE for IDC_B before the call returns, so OnChangeB runs nested
    // here. With "7" in IDC_A the log reads "A begin 7", "B 7", "A end".
    if (echo_a_into_b) SetDlgItemText(IDC_B, text);
    log.push_back("A end");
}

void CRulesDlg::OnChangeB() {
    CString text;
    GetDlgItemText(IDC_B, text);
    log.push_back("B " + text.Utf8());
}

void CRulesDlg::OnSelchangeCombo() {
    // The list is unsorted, so the index follows the order of insertion: choosing "one" logs
    // "combo 1".
    log.push_back("combo " + std::to_string(static_cast<CComboBox*>(GetDlgItem(IDC_COMBO))->GetCurSel()));
}

// An automatic check box flips before it notifies, so this logs the new state.
void CRulesDlg::OnCheck() { log.push_back("check " + std::to_string(IsDlgButtonChecked(IDC_CHECK))); }

// Counts from 1 and relies on consecutive ids: IDC_R2 logs "radio 2".
void CRulesDlg::OnRadio(UINT id) { log.push_back("radio " + std::to_string(id - IDC_R1 + 1)); }

void CRulesDlg::OnPush() { log.push_back("push"); }

void CRulesDlg::OnSelchangedTree(NMHDR* header, LRESULT* result) {
    // NMTREEVIEW starts with an NMHDR, which makes the cast valid for this notification. The
    // action tells how the selection moved: 1 by mouse, 2 by keyboard, 0 otherwise.
    auto* n = reinterpret_cast<NMTREEVIEW*>(header);
    log.push_back("tree " + tree.GetItemText(n->itemNew.hItem).Utf8() + " action " + std::to_string(n->action));
    *result = 0;
}

void CRulesDlg::OnDestroy() {
    // The children still exist while the dialog is destroyed.
    CString text;
    GetDlgItemText(IDC_A, text);
    log.push_back("destroy with A " + text.Utf8());
}

}  // namespace tavro::ui::testing
