#include "utilities/remote_io/remote_io_dlg.h"

#include "utilities/common/startup_texts.h"

namespace {

constexpr UINT_PTR ID_POLL_TIMER = 3;
constexpr UINT kPollPeriodMs = 100;
constexpr int kLabelPaneWidth = 110;
constexpr BYTE MODULE_ID_TAVROF = 82;
constexpr int kNoneEntry = 8;  // "None", the last entry of both group lists
constexpr int kFirstInputGroup = 8;
constexpr UINT kIndicators[3] = {IDS_PANE_FIRST, IDS_PANE_SECOND, IDS_PANE_THIRD};

void show_notice(std::string_view text) { AfxMessageBox(CString::FromUtf8(text), MB_OK, 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CRemoteIoDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_DO_GROUP, &CRemoteIoDlg::OnSelchangeDoGroup)
    ON_CBN_SELCHANGE(IDC_DI_GROUP, &CRemoteIoDlg::OnSelchangeDiGroup)
    ON_NOTIFY(TVN_SELCHANGED, IDC_CARD_TREE, &CRemoteIoDlg::OnSelchangedCardTree)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_DO_OUTPUT, &CRemoteIoDlg::OnDoOutput)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DO_BIT0, IDC_DO_BIT0 + kBits - 1, &CRemoteIoDlg::OnCheckDoBit)
    ON_UPDATE_COMMAND_UI(IDC_DO_OUTPUT, &CRemoteIoDlg::OnUpdateDoOutput)
END_MESSAGE_MAP()

CRemoteIoDlg::CRemoteIoDlg(const RemoteIoApi& api, CWnd* parent)
    : CDialog(IDD_REMOTE_IO, parent), api_(api), m_hIcon(AfxGetApp()->LoadIcon(IDI_APP_ICON)) {
    WORD count = 0;
    const SHORT scan = static_cast<SHORT>(api_.tavro_scan(&count, nullptr));
    // Any other failure of the scan opens the empty dialog without a word.
    if (scan == ERROR_NO_CARD_FOUND || (scan == 0 && static_cast<SHORT>(count) <= 0)) {
        show_notice(kNoCardText);
        return;
    }
    if (scan != 0) return;
    cardCount = static_cast<SHORT>(count);
    if (static_cast<SHORT>(api_.tavro_open_all()) != 0) show_notice(kOpenAllFailedText);
}

CRemoteIoDlg::~CRemoteIoDlg() = default;

void CRemoteIoDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int n = 0; n < kBits; ++n) {
        DDX_Control(dx, IDC_DI_LAMP_ON0 + n, lampOn_[n]);
        DDX_Control(dx, IDC_DI_LAMP_OFF0 + n, lampOff_[n]);
    }
    DDX_Control(dx, IDC_DI_GROUP, diGroupCombo_);
    DDX_Control(dx, IDC_DO_GROUP, doGroupCombo_);
    DDX_Control(dx, IDC_CARD_TREE, cardTree_);
    for (int n = 0; n < kBits; ++n) DDX_Check(dx, IDC_DO_BIT0 + n, checks_[n]);
}

BOOL CRemoteIoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    if (vorpan::kCentred) CenterWindow();
    status_.Create(this, kIndicators, kLabelPaneWidth);

    FillCardTree();
    RefreshControls();
    ShowChosenInputs();
    UpdateDialogControls(this, FALSE);
    timerId = static_cast<int>(SetTimer(ID_POLL_TIMER, kPollPeriodMs, nullptr));
    return TRUE;
}

void CRemoteIoDlg::ShowErrorStatus(std::string_view label) { status_.ShowErrorStatus(lastError, label); }

void CRemoteIoDlg::FillCardTree() {
    if (cardCount <= 0) return;
    cardImages_.Create(16, 16, ILC_COLOR8, 1, 1);
    cardImages_.Add(AfxGetApp()->LoadIcon(IDI_CARD));
    cardTree_.SetImageList(&cardImages_, TVSIL_NORMAL);

    for (int index = 0; index < cardCount; ++index) {
        BYTE slot = 0;
        WORD moduleId = 0;
        lastError = static_cast<SHORT>(api_.tavro_get_cardinfo(static_cast<WORD>(index), &slot, &moduleId));
        if (lastError != 0) {
            ShowErrorStatus("tavro_get_cardinfo()");
            break;
        }
        if (moduleId != MODULE_ID_TAVROF) continue;
        const std::string text = utility::card_item_text(slot);
        cardTree_.InsertItem(tavro::ui::TextArg::utf8(text), 0, 0);
        if (const auto named = utility::card_item_slot(text)) listed_[*named] = true;
    }

    const HTREEITEM first = cardTree_.GetRootItem();
    if (first == nullptr) return;
    // A card whose slot cannot index the saved state is listed but never chosen.
    const auto slot = utility::card_item_slot(cardTree_.ItemTextUtf8(first));
    if (!slot) return;
    cardSlot = *slot;
    cardTree_.SelectItem(first);
}

std::optional<int> CRemoteIoDlg::SelectedSlot() const {
    const HTREEITEM item = cardTree_.GetSelectedItem();
    if (item == nullptr) return std::nullopt;
    const auto slot = utility::card_item_slot(cardTree_.ItemTextUtf8(item));
    if (!slot || !listed_[*slot]) return std::nullopt;
    return slot;
}

void CRemoteIoDlg::RefreshControls() {
    diGroupCombo_.SetCurSel(diGroup == -1 ? kNoneEntry : diGroup - kFirstInputGroup);
    doGroupCombo_.SetCurSel(doGroup == -1 ? kNoneEntry : doGroup);
    for (int n = 0; n < kBits; ++n) checks_[n] = (doValue >> n) & 1;
    UpdateData(FALSE);
}

void CRemoteIoDlg::ShowInputs(WORD word) {
    for (int n = 0; n < kBits; ++n) {
        const bool lit = (word >> n) & 1;
        lampOn_[n].ShowWindow(lit ? SW_SHOW : SW_HIDE);
        lampOff_[n].ShowWindow(lit ? SW_HIDE : SW_SHOW);
    }
}

bool CRemoteIoDlg::PollInputs() {
    WORD word = 0;
    lastError = static_cast<SHORT>(api_.tavro_get_Vorbus_DI(static_cast<BYTE>(cardSlot), static_cast<WORD>(diGroup), &word, 1));
    if (lastError != 0) {
        ShowErrorStatus("tavro_get_Vorbus_DI()");
        return false;
    }
    ShowInputs(word);
    return true;
}

void CRemoteIoDlg::ShowChosenInputs() {
    if (cardSlot == kNoCard || diGroup == -1 || !PollInputs()) ShowInputs(0);
}

void CRemoteIoDlg::OnSelchangedCardTree(NMHDR*, LRESULT* result) {
    *result = 0;
    const int previous = cardSlot;
    cardSlot = SelectedSlot().value_or(kNoCard);
    if (cardSlot == previous) return;
    if (previous != kNoCard) slotState[previous] = {doValue, diGroup, doGroup};
    const SlotState next = cardSlot == kNoCard ? SlotState{} : slotState[cardSlot];
    doValue = next.doValue;
    diGroup = next.diGroup;
    doGroup = next.doGroup;
    RefreshControls();
    status_.ClearStatusPanes();
    ShowChosenInputs();
    UpdateDialogControls(this, FALSE);
}

void CRemoteIoDlg::OnSelchangeDoGroup() {
    const int entry = doGroupCombo_.GetCurSel();
    if (entry == CB_ERR || doGroupCombo_.GetCount() < 2) return;
    doGroup = entry >= 1 && entry <= 7 ? entry : entry == kNoneEntry ? -1 : 0;
    UpdateDialogControls(this, FALSE);
}

void CRemoteIoDlg::OnSelchangeDiGroup() {
    const int entry = diGroupCombo_.GetCurSel();
    if (entry == CB_ERR || diGroupCombo_.GetCount() < 2) return;
    const int previous = diGroup;
    diGroup = entry >= 1 && entry <= 7 ? kFirstInputGroup + entry : entry == kNoneEntry ? -1 : kFirstInputGroup;
    if (diGroup != previous) ShowChosenInputs();
    UpdateDialogControls(this, FALSE);
}

void CRemoteIoDlg::OnCheckDoBit(UINT id) {
    const int n = static_cast<int>(id) - IDC_DO_BIT0;
    UpdateData(TRUE);
    if (checks_[n] == 1) {
        doValue = static_cast<WORD>(doValue | (1u << n));
    } else {
        doValue = static_cast<WORD>(doValue & ~(1u << n));
    }
}

void CRemoteIoDlg::OnUpdateDoOutput(CCmdUI* ui) { ui->Enable(cardSlot != kNoCard && doGroup != -1); }

void CRemoteIoDlg::OnDoOutput() {
    lastError = static_cast<SHORT>(api_.tavro_set_Vorbus_DO(static_cast<BYTE>(cardSlot), static_cast<WORD>(doGroup), doValue));
    if (lastError != 0) ShowErrorStatus("tavro_set_Vorbus_DO()");
}

void CRemoteIoDlg::OnTimer(UINT_PTR id) {
    if (id == ID_POLL_TIMER && diGroup != -1 && cardSlot != kNoCard) PollInputs();
    CDialog::OnTimer(id);
}

void CRemoteIoDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (timerId != -1) {
        KillTimer(static_cast<UINT_PTR>(timerId));
        timerId = -1;
    }
    api_.tavro_close_all();
}
