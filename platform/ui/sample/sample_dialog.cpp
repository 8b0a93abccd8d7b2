/*
 * Runs a modal main dialog whose handlers count what they receive and answer through the status
 * bar, the read-back field and the lamps. InitInstance copies its options into the dialog before
 * DoModal, and OnInitDialog fills the controls and starts a 100 ms timer. That timer carries the
 * rest: a tick opens the working dialog that OnWork requested, rewrites the read-outs and
 * refreshes the Start button's state.
 */
#include "platform/ui/sample/sample_dialog.h"

#include <cstring>

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollPeriodMs = 100;
constexpr UINT kIndicators[] = {IDS_PANE_BLANK, IDS_PANE_BLANK};

}  // namespace

void CDrawnButton::DrawItem(LPDRAWITEMSTRUCT item) {
    ++paints;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    if (pressed) {
        dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    CString caption;
    GetWindowText(caption);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    dc->DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if ((item->itemState & ODS_FOCUS) != 0) {
        // The caption was centred in the full rectangle, so the shrink comes after it. The cue's
        // corner lands on pixel (3,3), inside the frame.
        rect.DeflateRect(3, 3);
        dc->DrawFocusRect(&rect);
    }
}

BEGIN_MESSAGE_MAP(CWorkingDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_WORK_ASK, &CWorkingDlg::OnAsk)
END_MESSAGE_MAP()

BOOL CWorkingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kPollTimer, kPollPeriodMs, nullptr);
    return TRUE;
}

void CWorkingDlg::OnAsk() { AfxMessageBox(_T("Stop the work?"), MB_OKCANCEL); }

void CWorkingDlg::OnTimer(UINT_PTR) {
    ++timer_ticks;
    CString text;
    text.Format(_T("Working: %d"), timer_ticks);
    SetDlgItemText(IDC_WORK_TEXT, text);
}

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_EN_CHANGE(IDC_COUNT, &CSampleDlg::OnChangeCount)
    ON_CBN_SELCHANGE(IDC_MODE, &CSampleDlg::OnSelchangeMode)
    ON_BN_CLICKED(IDC_ENABLE, &CSampleDlg::OnEnable)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RADIO_A, IDC_RADIO_C, &CSampleDlg::OnRadio)
    ON_BN_CLICKED(IDC_START, &CSampleDlg::OnStart)
    ON_BN_CLICKED(IDC_ASK, &CSampleDlg::OnAsk)
    ON_BN_CLICKED(IDC_OPEN, &CSampleDlg::OnOpen)
    ON_BN_CLICKED(IDC_WORK, &CSampleDlg::OnWork)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CSampleDlg::OnSelchangedTree)
    ON_UPDATE_COMMAND_UI(IDC_START, &CSampleDlg::OnUpdateStart)
END_MESSAGE_MAP()

CSampleDlg::CSampleDlg(CWnd* parent) : CDialog(IDD_SAMPLE, parent) {}

void CSampleDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DRAWN, drawn_);
    DDX_Control(dx, IDC_TREE, tree_);
    DDX_Control(dx, IDC_MODE, mode_);
    DDX_Check(dx, IDC_ENABLE, enable_);
}

BOOL CSampleDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds tree_, mode_ and drawn_ to their controls, so
    // it comes before any use of tree_.
    CDialog::OnInitDialog();
    images_.Create(16, 16, ILC_COLOR8, 0, 2);
    images_.SetBkColor(RGB(255, 255, 255));
    // The order of the Add calls fixes the indexes InsertItem uses below: 0 is the card, 1 the
    // axis. The tree holds only the list's handle, so images_ has to outlive it.
    images_.Add(AfxGetApp()->LoadIcon(IDI_CARD));
    images_.Add(AfxGetApp()->LoadIcon(IDI_AXIS));
    tree_.SetImageList(&images_, TVSIL_NORMAL);
    HTREEITEM card = tree_.InsertItem(_T("Card 1"), 0, 0);
    tree_.InsertItem(_T("X axis"), 1, 1, card);
    tree_.InsertItem(_T("Y axis"), 1, 1, card);
    tree_.Expand(card, TVE_EXPAND);

    status_.Create(this, 0x50008200, AFX_IDW_STATUS_BAR);
    status_.SetIndicators(kIndicators, 2);
    status_.SetPaneInfo(0, IDS_PANE_BLANK, SBPS_NORMAL, 200);
    status_.SetPaneInfo(1, IDS_PANE_BLANK, SBPS_NORMAL, 120);
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    status_.SetPaneText(0, _T("Ready"), TRUE);

    // A palette picture written through its bits, rows bottom first.
    struct {
        // BITMAPINFO declares room for one colour only; this layout puts three directly behind the
        // header, where CreateDIBSection reads them.
        BITMAPINFOHEADER header;
        RGBQUAD colours[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = kPictureWidth;
    info.header.biHeight = kPictureHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 3;
    // Entry 0 stays black from the zeroed struct; the top colour becomes 1 and the bottom colour
    // 2. RGBQUAD stores blue first, so RGB(255, 128, 0) is written as {0, 128, 255, 0}.
    int entry = 1;
    for (COLORREF c : {kPictureTop, kPictureBottom}) {
        info.colours[entry++] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib != nullptr && picture_.Attach(reinterpret_cast<HGDIOBJ>(dib))) {
        constexpr int kRow = (kPictureWidth + 3) / 4 * 4;
        auto* rows = static_cast<BYTE*>(bits);
        // The positive height makes row 0 the lowest one, so y 0 to 23 get index 2 for the bottom
        // half and y 24 to 47 get index 1 for the top.
        for (int y = 0; y < kPictureHeight; ++y) memset(rows + y * kRow, y < kPictureHeight / 2 ? 2 : 1, kRow);
        static_cast<CStatic*>(GetDlgItem(IDC_PICTURE))->SetBitmap(picture_);
    }

    SetDlgItemInt(IDC_COUNT, 0, FALSE);
    CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_A);
    SetTimer(kPollTimer, kPollPeriodMs, nullptr);
    return TRUE;
}

void CSampleDlg::OnDestroy() { KillTimer(kPollTimer); }

void CSampleDlg::OnTimer(UINT_PTR id) {
    if (id != kPollTimer) return;
    ++ticks;
    if (work_pending) {
        // The working dialog runs modally inside this tick, as the programs'
        // chained operations do; the ticks keep coming meanwhile.
        work_pending = false;
        // The flag is already down here, since ticks handled inside DoModal would otherwise open a
        // second dialog. Those ticks also raise the counter the read-outs below use.
        CWorkingDlg working(this);
        working.DoModal();
    }
    if (readouts_live) {
        CString text;
        for (int i = 0; i < READOUT_COUNT; ++i) {
            // With ticks at 995, read-out 19 shows 1014 % 1000 = 14; in steady mode it shows 19 on
            // every tick.
            text.Format(_T("%d"), ((readouts_steady ? 0 : ticks) + i) % 1000);
            SetDlgItemText(IDC_READOUT0 + i, text);
        }
    }
    // A modal dialog gets no command-state updates by itself, so the tick asks for them, and Start
    // follows the Enable box up to one period late. FALSE leaves controls without an update
    // handler alone.
    UpdateDialogControls(this, FALSE);
}

void CSampleDlg::OnChangeCount() {
    ++count_changes;
    BOOL ok = FALSE;
    UINT value = GetDlgItemInt(IDC_COUNT, &ok, FALSE);
    // An empty or overflowing number clears ok and counts as 0: the dark lamp and "count 0".
    bool lit = ok && value > 0;
    GetDlgItem(IDC_LAMP_ON)->ShowWindow(lit ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_LAMP_OFF)->ShowWindow(lit ? SW_HIDE : SW_SHOW);
    CString text;
    text.Format(_T("count %u"), ok ? value : 0u);
    SetDlgItemText(IDC_READBACK, text);
}

void CSampleDlg::OnSelchangeMode() {
    ++mode_changes;
    CString entry;
    int index = mode_.GetCurSel();
    // With no entry selected the index is CB_ERR; entry then stays empty and the pane is cleared.
    if (index != CB_ERR) mode_.GetLBText(index, entry);
    status_.SetPaneText(1, entry, TRUE);
}

void CSampleDlg::OnEnable() {
    ++enable_clicks;
    UpdateData(TRUE);
    GetDlgItem(IDC_NAME)->EnableWindow(enable_ != 0);
}

void CSampleDlg::OnRadio(UINT) { ++radio_clicks; }

void CSampleDlg::OnStart() { SetDlgItemText(IDC_START, _T("Stop")); }

void CSampleDlg::OnAsk() { last_answer = AfxMessageBox(_T("Apply the settings?"), MB_OKCANCEL); }

void CSampleDlg::OnOpen() {
    CFileDialog dialog(TRUE, _T("ini"), nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, _T("Settings (*.ini)|*.ini||"),
                       this);
    dialog.m_ofn.lpstrTitle = _T("Open settings");
    if (dialog.DoModal() != IDOK) return;
    last_file = dialog.GetPathName();
    status_.SetPaneText(0, last_file, TRUE);
}

void CSampleDlg::OnWork() { work_pending = true; }

void CSampleDlg::OnSelchangedTree(NMHDR*, LRESULT* result) {
    ++tree_changes;
    HTREEITEM item = tree_.GetSelectedItem();
    status_.SetPaneText(0, item == nullptr ? CString() : tree_.GetItemText(item), TRUE);
    *result = 0;
}

// Asks the box itself, because enable_ changes only when UpdateData runs.
void CSampleDlg::OnUpdateStart(CCmdUI* ui) { ui->Enable(IsDlgButtonChecked(IDC_ENABLE) == BST_CHECKED); }

BOOL CSampleApp::InitInstance() {
    AfxEnableControlContainer();
    CSampleDlg dialog;
    dialog.readouts_live = live_readouts;
    dialog.readouts_steady = steady_readouts;
    m_pMainWnd = &dialog;
    main_result = dialog.DoModal();
    // The dialog is a local, so the application's pointer to it is cleared before it goes out of
    // scope.
    m_pMainWnd = nullptr;
    // FALSE ends the program without entering the main message loop; DoModal has already run the
    // whole session.
    return FALSE;
}
