#include "utilities/motion/axis_config_dlg.h"

#include <climits>
#include <iterator>

#include "utilities/motion/axis_config_resource.h"
#include "utilities/motion/config_bin.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/edit_number.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/movra_resource.h"

using namespace axiscfg;

namespace {

constexpr UINT kPanes[3] = {IDS_PANE_FIRST, IDS_PANE_SECOND, IDS_PANE_THIRD};
constexpr int kLabelPaneWidth = 180;
constexpr BYTE kNoCard = 255;

constexpr std::string_view kNoSystemRootText = "Cannot recognize the SystemRoot";

// The six command buttons in the order of CAxisConfigDlg::buttons_, with their icons.
struct ButtonFace {
    int id, icon;
};
constexpr ButtonFace kButtonFaces[] = {{IDC_SAVE_CONFIG, IDI_SAVE_CONFIG}, {IDC_LOAD_CONFIG, IDI_LOAD_CONFIG},
                                       {IDC_SERVO, IDI_SERVO_OFF},         {IDOK, IDI_TO_BASIC},
                                       {IDC_TO_INTERP, IDI_TO_INTERP},     {IDCANCEL, IDI_RETURN}};
constexpr int kServoButton = 2;

// Each combo box and the field holding its entry's index.
struct ComboField {
    int id;
    std::int32_t AxisConfig::*field;
};
constexpr ComboField kCombos[] = {
    {IDC_LMT_LEVEL, &AxisConfig::lmtLevel},      {IDC_HOME_LEVEL, &AxisConfig::homeLevel},
    {IDC_NRHOME_LEVEL, &AxisConfig::nrHomeLevel}, {IDC_INDEX_LEVEL, &AxisConfig::indexLevel},
    {IDC_PULSE_MODE, &AxisConfig::pulseMode},    {IDC_SLIMIT_SRC, &AxisConfig::slimitSrc},
    {IDC_ALM_LEVEL, &AxisConfig::almLevel},      {IDC_INP_LEVEL, &AxisConfig::inpLevel},
    {IDC_ENC_MODE, &AxisConfig::encMode},
};

// Each check box, its flag, and the bit it owns in a packed word (if any).
// `rules` says whether its click changes an enabling rule's input.
struct CheckField {
    int id;
    std::int32_t& (*flag)(AxisConfig&);
    std::uint16_t AxisConfig::*word;
    int bit;
    bool rules;
};
template <int I>
std::int32_t& filter_input(AxisConfig& c) { return c.filterInputs[I]; }
template <int I>
std::int32_t& int_factor(AxisConfig& c) { return c.intFactorFlags[I]; }
constexpr CheckField kChecks[] = {
    {IDC_SLIMIT_ENABLE, [](AxisConfig& c) -> std::int32_t& { return c.slimitEnable; }, nullptr, 0, true},
    {IDC_INP_ENABLE, [](AxisConfig& c) -> std::int32_t& { return c.inpEnable; }, nullptr, 0, true},
    {IDC_ALM_ENABLE, [](AxisConfig& c) -> std::int32_t& { return c.almEnable; }, nullptr, 0, true},
    {IDC_FILTER_EMG, filter_input<0>, &AxisConfig::filterMode, 0, true},
    {IDC_FILTER_INDEX, filter_input<1>, &AxisConfig::filterMode, 1, true},
    {IDC_FILTER_INP, filter_input<2>, &AxisConfig::filterMode, 2, true},
    {IDC_FILTER_EXP, filter_input<3>, &AxisConfig::filterMode, 3, true},
    {IDC_FILTER_IN3, filter_input<4>, &AxisConfig::filterMode, 4, true},
    {IDC_INT_GE_COMPM, int_factor<1>, &AxisConfig::intFactor, 1, true},
    {IDC_INT_LT_COMPM, int_factor<2>, &AxisConfig::intFactor, 2, true},
    {IDC_INT_LT_COMPP, int_factor<3>, &AxisConfig::intFactor, 3, true},
    {IDC_INT_GE_COMPP, int_factor<4>, &AxisConfig::intFactor, 4, true},
    {IDC_INT_CONST_END, int_factor<5>, &AxisConfig::intFactor, 5, false},
    {IDC_INT_CONST_START, int_factor<6>, &AxisConfig::intFactor, 6, false},
    {IDC_INT_DRIVE_END, int_factor<7>, &AxisConfig::intFactor, 7, false},
};
constexpr int kComparatorIds[] = {IDC_INT_GE_COMPM, IDC_INT_LT_COMPM, IDC_INT_LT_COMPP, IDC_INT_GE_COMPP};
constexpr std::uint16_t kComparatorBits = 0x1E;

// The software limit and the comparator interrupts exclude each other. A
// record that holds both (a loaded file sets the limit while the stored
// factors hold a comparator) keeps its ticked boxes enabled, so that the
// user can untick one side.
bool both_limits(const AxisConfig& c) { return c.slimitEnable == 1 && (c.intFactor & kComparatorBits) != 0; }
bool limit_box_enabled(const AxisConfig& c) { return (c.intFactor & kComparatorBits) == 0 || both_limits(c); }
bool comparator_enabled(const AxisConfig& c, int bit) {
    return c.slimitEnable == 0 || (both_limits(c) && ((c.intFactor >> bit) & 1) != 0);
}

struct Rule {
    int id;
    bool (*enabled)(const AxisConfig&);
};
constexpr Rule kRules[] = {
    {IDC_SLIMIT_PLUS, [](const AxisConfig& c) { return c.slimitEnable == 1; }},
    {IDC_SLIMIT_MINUS, [](const AxisConfig& c) { return c.slimitEnable == 1; }},
    {IDC_SLIMIT_SRC, [](const AxisConfig& c) { return c.slimitEnable == 1; }},
    {IDC_SLIMIT_ENABLE, limit_box_enabled},
    {IDC_INT_GE_COMPM, [](const AxisConfig& c) { return comparator_enabled(c, 1); }},
    {IDC_INT_LT_COMPM, [](const AxisConfig& c) { return comparator_enabled(c, 2); }},
    {IDC_INT_LT_COMPP, [](const AxisConfig& c) { return comparator_enabled(c, 3); }},
    {IDC_INT_GE_COMPP, [](const AxisConfig& c) { return comparator_enabled(c, 4); }},
    {IDC_DELAY_TIME, [](const AxisConfig& c) { return c.filterMode != 0; }},
    {IDC_ALM_LEVEL, [](const AxisConfig& c) { return c.almEnable != 0; }},
    {IDC_INP_LEVEL, [](const AxisConfig& c) { return c.inpEnable != 0; }},
};

void show_notice(std::string_view text) { AfxMessageBox(CString::FromUtf8(text), MB_OK, 0); }

std::string edit_text(const CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.Utf8();
}

}  // namespace

BEGIN_MESSAGE_MAP(CAxisConfigDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SERVO, &CAxisConfigDlg::OnServo)
    ON_BN_CLICKED(IDC_LOAD_CONFIG, &CAxisConfigDlg::OnLoadConfig)
    ON_BN_CLICKED(IDC_SAVE_CONFIG, &CAxisConfigDlg::OnSaveConfig)
    ON_BN_CLICKED(IDC_TO_INTERP, &CAxisConfigDlg::OnToInterpolation)
    ON_EN_CHANGE(IDC_SLIMIT_PLUS, &CAxisConfigDlg::OnChangeSlimitPlus)
    ON_EN_CHANGE(IDC_SLIMIT_MINUS, &CAxisConfigDlg::OnChangeSlimitMinus)
    ON_NOTIFY(TVN_SELCHANGED, IDC_AXIS_TREE, &CAxisConfigDlg::OnSelchangedTree)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_TO_INTERP + 1, 0xFFFF, &CAxisConfigDlg::OnCheckBox)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_TO_INTERP + 1, 0xFFFF, &CAxisConfigDlg::OnComboChange)
END_MESSAGE_MAP()

CAxisConfigDlg::CAxisConfigDlg(ParamStore& store, int slot, int axis, CWnd* parent)
    : CDialog(IDD_AXIS_CONFIG, parent), m_ActiveAxis(axis), m_ActiveSlotNo(slot), store_(store), api_(store.api()) {}

INT_PTR RunAxisConfigDialog(int& slot, int& axis) {
    CMovraDlg* main = movra_main_window();
    if (main == nullptr) return IDCANCEL;
    CAxisConfigDlg dlg(*main, slot, axis, main);
    const INT_PTR result = dlg.DoModal();
    slot = dlg.m_ActiveSlotNo;
    axis = dlg.m_ActiveAxis;
    return result;
}

void CAxisConfigDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AXIS_TREE, tree_);
    for (std::size_t i = 0; i < std::size(kButtonFaces); ++i) DDX_Control(dx, kButtonFaces[i].id, buttons_[i]);
}

bool CAxisConfigDlg::Succeeded(ResultCode result, const char* label) {
    lastError = static_cast<SHORT>(result);
    if (lastError != 0) status_.ShowErrorStatus(lastError, label);
    return lastError == 0;
}

BOOL CAxisConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    status_.Create(this, kPanes, kLabelPaneWidth);
    for (std::size_t i = 0; i < std::size(kButtonFaces); ++i) {
        buttons_[i].SetUtilityShade();
        buttons_[i].SetIcon(kButtonFaces[i].icon);
    }
    store_.GetCardCount(cardCount);
    FillCardTree();
    FetchShownAxis();
    return TRUE;
}

void CAxisConfigDlg::FillCardTree() {
    cards_.Fill(api_, cardCount, IDI_TREE_CARD, IDI_TREE_AXIS,
                [this](ResultCode result, const char* label) { return Succeeded(result, label); });
    if (Chosen()) {
        cards_.Select(m_ActiveSlotNo, m_ActiveAxis);
        return;
    }
    cards_.SelectFirst();
}

void CAxisConfigDlg::OnSelchangedTree(NMHDR*, LRESULT* result) {
    *result = 0;
    const int oldSlot = m_ActiveSlotNo, oldAxis = m_ActiveAxis;
    const auto choice = cards_.Selection();
    if (!choice) return;
    m_ActiveAxis = choice->axis;
    m_ActiveSlotNo = choice->slot;
    if (m_ActiveSlotNo == oldSlot && m_ActiveAxis == oldAxis) return;
    if (oldSlot == kNoCard || oldAxis == 0) return;
    store_.SetAxisConfig(oldSlot, oldAxis, config);
    FetchShownAxis();
}

void CAxisConfigDlg::FetchShownAxis() {
    if (Chosen()) {
        store_.GetAxisConfig(m_ActiveSlotNo, m_ActiveAxis, config);
        BYTE state = 0;
        const bool read = Succeeded(api_.tavro_get_out1_status(Card(), Axis(), &state), "tavro_get_out1_status()");
        config.servoOn = read && state == 1 ? 1 : 0;
    }
    RefreshConfigControls();
    UpdateEnabling();
}

void CAxisConfigDlg::RefreshConfigControls() {
    for (const ComboField& f : kCombos) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(f.id));
        const std::int32_t index = config.*f.field;
        combo->SetCurSel(index >= 0 && index < combo->GetCount() ? index : -1);
    }
    auto* delay = static_cast<CComboBox*>(GetDlgItem(IDC_DELAY_TIME));
    delay->SetCurSel(config.delayTime < delay->GetCount() ? config.delayTime : -1);
    for (const CheckField& f : kChecks) CheckDlgButton(f.id, f.flag(config) == 1 ? BST_CHECKED : BST_UNCHECKED);
    WriteEdit(IDC_SLIMIT_PLUS, config.slimitPlus);
    WriteEdit(IDC_SLIMIT_MINUS, config.slimitMinus);
    ShowServo();
}

void CAxisConfigDlg::ShowServo() {
    CShadedButton& servo = buttons_[kServoButton];
    servo.SetIcon(config.servoOn == 1 ? IDI_SERVO_ON : IDI_SERVO_OFF);
    servo.SetWindowText(config.servoOn == 1 ? _T("Servo ON") : _T("Servo OFF"));
}

void CAxisConfigDlg::UpdateEnabling() {
    for (const Rule& r : kRules) GetDlgItem(r.id)->EnableWindow(r.enabled(config));
}

void CAxisConfigDlg::WriteEdit(int id, std::int32_t value) {
    SetDlgItemText(id, tavro::ui::TextArg::utf8(std::to_string(value)));
}

void CAxisConfigDlg::OnComboChange(UINT id) {
    const auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (combo == nullptr) return;
    const int index = combo->GetCurSel();
    if (index < 0 || combo->GetCount() <= 1) return;
    if (static_cast<int>(id) == IDC_DELAY_TIME) {
        config.delayTime = static_cast<std::uint16_t>(index);
        return;
    }
    for (const ComboField& f : kCombos)
        if (f.id == static_cast<int>(id)) config.*f.field = index;
}

void CAxisConfigDlg::OnCheckBox(UINT id) {
    for (const CheckField& f : kChecks) {
        if (f.id != static_cast<int>(id)) continue;
        const UINT state = IsDlgButtonChecked(f.id);
        if (state != BST_CHECKED && state != BST_UNCHECKED) return;
        const bool ticked = state == BST_CHECKED;
        f.flag(config) = ticked ? 1 : 0;
        if (f.word != nullptr) {
            const auto mask = static_cast<std::uint16_t>(1u << f.bit);
            config.*f.word = static_cast<std::uint16_t>(ticked ? config.*f.word | mask : config.*f.word & ~mask);
        }
        if (f.rules) UpdateEnabling();
        return;
    }
}

void CAxisConfigDlg::OnChangeSlimitPlus() {
    const auto value = parse_edit_number(edit_text(*this, IDC_SLIMIT_PLUS));
    if (!value) {
        MessageBeep(MB_SIMPLEBEEP);
        WriteEdit(IDC_SLIMIT_PLUS, config.slimitPlus);
        return;
    }
    if (*value < 0) {
        MessageBeep(MB_SIMPLEBEEP);
        config.slimitPlus = 0;
        WriteEdit(IDC_SLIMIT_PLUS, 0);
        return;
    }
    if (*value > INT_MAX) {
        MessageBeep(MB_SIMPLEBEEP);
        config.slimitPlus = INT_MAX;
        WriteEdit(IDC_SLIMIT_PLUS, INT_MAX);
        return;
    }
    config.slimitPlus = static_cast<std::int32_t>(*value);
}

void CAxisConfigDlg::OnChangeSlimitMinus() {
    const std::string text = edit_text(*this, IDC_SLIMIT_MINUS);
    if (text == "-") return;
    const auto value = parse_edit_number(text);
    if (!value) {
        MessageBeep(MB_SIMPLEBEEP);
        WriteEdit(IDC_SLIMIT_MINUS, config.slimitMinus);
        return;
    }
    if (*value > 0) {
        MessageBeep(MB_SIMPLEBEEP);
        config.slimitMinus = 0;
        WriteEdit(IDC_SLIMIT_MINUS, 0);
        return;
    }
    if (*value < -INT_MAX) {
        MessageBeep(MB_SIMPLEBEEP);
        config.slimitMinus = -INT_MAX;
        WriteEdit(IDC_SLIMIT_MINUS, -INT_MAX);
        return;
    }
    config.slimitMinus = static_cast<std::int32_t>(*value);
}

void CAxisConfigDlg::OnServo() {
    if (!Chosen()) return;
    const int next = config.servoOn == 1 ? 0 : 1;
    if (!Succeeded(api_.tavro_servo_on(Card(), Axis(), static_cast<WORD>(next), 1), "tavro_servo_on()")) return;
    config.servoOn = next;
    ShowServo();
}

void CAxisConfigDlg::OnLoadConfig() {
    if (!Chosen()) return;
#ifdef UNICODE
    CFileDialog open(TRUE, _T(".bin"), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     _T("Quemo/F Configuration File (*.bin)|*.bin||"), this);
    open.m_ofn.lpstrTitle = _T("Open Quemo/F ConfigurationFile");
    open.m_ofn.lpstrInitialDir = _T("\\System_Disk\\Talvik\\System");
    if (open.DoModal() == IDOK) ::LoadConfigBin(store_, open.GetPathName().GetString(), show_notice);
#else
    CFileDialog open(TRUE, _T(".ini"), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     _T("Quemo/F Configuration File (*.ini)|*.ini||"), this);
    char windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    std::string folder;
    if (length > 0 && length < MAX_PATH) {
        folder = std::string(windows, length) + "\\system32";
        open.m_ofn.lpstrInitialDir = folder.c_str();
        open.m_ofn.lpstrTitle = _T("Open Quemo/F ConfigurationFile");
    }
    if (open.DoModal() == IDOK) ::LoadConfigIni(store_, open.GetPathName().GetString(), show_notice);
#endif
    FetchShownAxis();
}

void CAxisConfigDlg::OnSaveConfig() {
    if (!Chosen()) return;
#ifdef UNICODE
    store_.SetAxisConfig(m_ActiveSlotNo, m_ActiveAxis, config);
    ::SaveConfigBin(store_, kDefaultConfigBinPath, show_notice);
#else
    const auto path = default_ini_path();
    if (!path) {
        show_notice(kNoSystemRootText);
        return;
    }
    store_.SetAxisConfig(m_ActiveSlotNo, m_ActiveAxis, config);
    ::SaveConfigIni(store_, path->c_str(), show_notice);
#endif
}

void CAxisConfigDlg::OnToInterpolation() { EndDialog(IDC_TO_INTERP); }

void CAxisConfigDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (Chosen()) store_.SetAxisConfig(m_ActiveSlotNo, m_ActiveAxis, config);
}
