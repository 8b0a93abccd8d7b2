#include "tools/slot_config/slot_config_dlg.h"

#include <algorithm>
#include <iterator>

#include "vam_sdk.h"

namespace {

constexpr int kImageGrowth = 8;
constexpr COLORREF kTransparent = RGB(255, 255, 255);
constexpr int kEndExit = 6;

// The row rules, first match wins: the flags a slot needs, the flags it must
// lack, the item's picture and which of the row's boxes is enabled.
struct RowRule {
    BYTE has;
    BYTE lacks;
    bool named;  // the module's name, else "<removed>" or "<unsupported>"
    const char16_t* missing;
    int image;
    bool add;
    bool remove;
};
constexpr RowRule kRowRules[] = {
    {SLOT_PRESENT | SLOT_CONFIGURED | SLOT_ACTIVE, 0, true, nullptr, kImageCardLoaded, false, true},
    {SLOT_PRESENT | SLOT_CONFIGURED, 0, true, nullptr, kImageCardNotLoaded, false, true},
    {SLOT_PRESENT, 0, true, nullptr, kImageCardNoKey, true, false},
    {SLOT_CONFIGURED, SLOT_PRESENT, false, u"<removed>", kImageCardRemoved, false, true},
    {0, 0, false, u"<unsupported>", kImageUnsupported, false, false},
};

const RowRule& rule_for(BYTE flags) {
    for (const RowRule& r : kRowRules) {
        if ((flags & r.has) == r.has && (flags & r.lacks) == 0) return r;
    }
    return kRowRules[std::size(kRowRules) - 1];
}

void show_notice(LPCWSTR text) { AfxMessageBox(text, MB_OKCANCEL, 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CSlotConfigDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ADD_REG0, delete_box(kRows - 1), &CSlotConfigDlg::OnRegBox)
    ON_BN_CLICKED(IDC_UPDATE_REGISTRIES, &CSlotConfigDlg::OnUpdateRegistries)
    ON_BN_CLICKED(IDC_EXIT, &CSlotConfigDlg::OnExit)
END_MESSAGE_MAP()

CSlotConfigDlg::CSlotConfigDlg(CWnd* parent)
    : CDialog(IDD_SLOT_CONFIG, parent), slotRecords(show_notice), m_hIcon(AfxGetApp()->LoadIcon(IDI_TOOL_ICON)) {}

CSlotConfigDlg::~CSlotConfigDlg() = default;

void CSlotConfigDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SLOT_TREE, slotTree_);
    DDX_Check(dx, IDC_FLUSH_REGISTRY, flushRegistry);
}

BOOL CSlotConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    slotImages_.Create(IDB_SLOT_IMAGES, kSlotImageWidth, kImageGrowth, kTransparent);
    slotTree_.SetImageList(&slotImages_, TVSIL_NORMAL);

    // The slot count from the backplane's slot code, taken as 16 bits; the
    // tree has rows for at most the seven I/O slots.
    const WORD slots = static_cast<WORD>(vam_GetSlotCount());
    rowCount = static_cast<WORD>(std::min<WORD>(slots, kLastSlot) + 1);

    slotRecords.ScanSlots();
    slotRecords.ReadBuiltInKeys();
    slotRecords.ReadActiveDrivers();
    FillSlotTree();
    return TRUE;
}

void CSlotConfigDlg::FillSlotTree() {
    slotTree_.DeleteAllItems();
    slotTree_.InsertItem(u"Slot 0: <cpu occupied>", kImageCpu, kImageCpu);
    for (int row = 1; row < rowCount; ++row) {
        CWnd* add = GetDlgItem(add_box(row));
        CWnd* remove = GetDlgItem(delete_box(row));
        add->ShowWindow(SW_SHOW);
        remove->ShowWindow(SW_SHOW);
        const SlotRecord& record = slotRecords.record(row);
        const RowRule& rule = rule_for(record.flags);
        CString text;
        text.Format(u"Slot %d: %s", row, rule.named ? record.modelName : rule.missing);
        slotTree_.InsertItem(text, rule.image, rule.image);
        add->EnableWindow(rule.add);
        remove->EnableWindow(rule.remove);
    }
    UpdateData(FALSE);
}

void CSlotConfigDlg::SetPending(int box, int row, Action ticked) {
    const UINT state = IsDlgButtonChecked(box);
    if (state == BST_CHECKED) {
        PendingAction[row] = ticked;
    } else if (state == BST_UNCHECKED) {
        PendingAction[row] = kNothing;
    }
}

void CSlotConfigDlg::OnAddReg(int row) { SetPending(add_box(row), row, kAdd); }

void CSlotConfigDlg::OnDeleteReg(int row) { SetPending(delete_box(row), row, kDelete); }

// The boxes alternate: "Add Reg" of row s, then its "Delete Reg".
void CSlotConfigDlg::OnRegBox(UINT id) {
    const int offset = static_cast<int>(id) - IDC_ADD_REG0;
    if (offset % 2 == 0) {
        OnAddReg(offset / 2);
    } else {
        OnDeleteReg(offset / 2);
    }
}

void CSlotConfigDlg::OnUpdateRegistries() {
    UpdateData(TRUE);
    for (int row = 1; row < rowCount; ++row) {
        if (PendingAction[row] == kAdd) slotRecords.AddDriverKey(row);
        if (PendingAction[row] == kDelete) slotRecords.DeleteDriverKey(row);
        CheckDlgButton(add_box(row), BST_UNCHECKED);
        CheckDlgButton(delete_box(row), BST_UNCHECKED);
        PendingAction[row] = kNothing;
    }
    // The modules are not scanned again: a module is seen as the tool
    // started; nothing is saved or restarted.
    slotRecords.ReadBuiltInKeys();
    slotRecords.ReadActiveDrivers();
    FillSlotTree();
}

void CSlotConfigDlg::OnExit() { EndDialog(kEndExit); }
