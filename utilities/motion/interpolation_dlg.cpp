#include "utilities/motion/interpolation_dlg.h"

#include <cstdint>
#include <limits>
#include <string>

#include "utilities/motion/interpolation_call.h"
#include "utilities/motion/interpolation_resource.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/movra_resource.h"

using namespace interp_ids;

namespace {

constexpr UINT_PTR kPollTimer = 2;
constexpr UINT kPollPeriodMs = 200;
constexpr int kNoCard = 255;
constexpr WORD kAxisX = 1, kAxisY = 2;
constexpr WORD kDecelerationStop = 0x26;

enum Range { Kmax, Kmin, Amin, Amax, Vmin, Vmax };

// How an edit's text is checked and what it stands for.
enum class EditKind { Unsigned, Offset, Point, Shown };
struct EditField {
    int id;
    std::int32_t InterpParams::* field;  // null for the points
    int point;                           // finishPoints 0..2, centerPoints 3..4
    EditKind kind;
    Range low, high;
};

// In the order the dialog writes them.
constexpr EditField kEdits[] = {
    {IDC_SV, &InterpParams::startVelocity, -1, EditKind::Unsigned, Vmin, Vmax},
    {IDC_V, &InterpParams::driveVelocity, -1, EditKind::Unsigned, Vmin, Vmax},
    {IDC_A, &InterpParams::acceleration, -1, EditKind::Unsigned, Amin, Amax},
    {IDC_D, &InterpParams::deceleration, -1, EditKind::Unsigned, Amin, Amax},
    {IDC_K, &InterpParams::jerk, -1, EditKind::Unsigned, Kmin, Kmax},
    {IDC_L, &InterpParams::decelerationRate, -1, EditKind::Unsigned, Kmin, Kmax},
    {IDC_FP1, nullptr, 0, EditKind::Point, Kmax, Kmax},
    {IDC_FP2, nullptr, 1, EditKind::Point, Kmax, Kmax},
    {IDC_FP3, nullptr, 2, EditKind::Shown, Kmax, Kmax},
    {IDC_CP1, nullptr, 3, EditKind::Point, Kmax, Kmax},
    {IDC_CP2, nullptr, 4, EditKind::Point, Kmax, Kmax},
    {IDC_AO, &InterpParams::offsetPulse, -1, EditKind::Offset, Kmax, Kmax},
};

const EditField* edit_field(int id) {
    for (const EditField& e : kEdits)
        if (e.id == id) return &e;
    return nullptr;
}

std::int32_t& field_of(InterpParams& p, const EditField& e) {
    if (e.field != nullptr) return p.*e.field;
    return e.point < 3 ? p.finishPoints[e.point] : p.centerPoints[e.point - 3];
}

// A decimal number as typed: an optional minus sign (when allowed) and at
// least one digit, nothing else. Its magnitude saturates far beyond every
// field, so a long text still compares as above or below a range.
struct Parsed {
    bool number = false;
    long long value = 0;
};
Parsed parse_number(const CString& text, bool allowSign) {
    Parsed out;
    int i = 0;
    bool negative = false;
    if (allowSign && text.GetLength() > 0 && text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= text.GetLength()) return out;
    constexpr long long kCap = 1LL << 40;
    long long magnitude = 0;
    for (; i < text.GetLength(); ++i) {
        const auto c = text[i];
        if (c < '0' || c > '9') return out;
        magnitude = magnitude >= kCap ? kCap : magnitude * 10 + (c - '0');
    }
    out.number = true;
    out.value = negative ? -magnitude : magnitude;
    return out;
}

CString decimal(long long value) {
    CString text;
    text.Format(_T("%lld"), value);
    return text;
}

// The text an edit shows for its field: unsigned fields as unsigned numbers.
CString field_text(const EditField& e, std::int32_t value) {
    if (e.kind == EditKind::Unsigned) return decimal(static_cast<std::uint32_t>(value));
    return decimal(value);
}

int first_set_axis_index(int axis) { return (axis & 1) != 0 ? 0 : 1; }

struct ButtonFace {
    CShadedButton CInterpolationDlg::* button;
    int icon;
};

}  // namespace

BEGIN_MESSAGE_MAP(CInterpolationDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_MAIN_AXIS, &CInterpolationDlg::OnMainAxisChange)
    ON_CBN_SELCHANGE(IDC_SECOND_AXIS, &CInterpolationDlg::OnSecondAxisChange)
    ON_NOTIFY(TVN_SELCHANGED, IDC_INTERP_TREE, &CInterpolationDlg::OnSelchangedTree)
    ON_BN_CLICKED(IDC_LINEAR_2D, &CInterpolationDlg::OnLinear2D)
    ON_BN_CLICKED(IDC_CIRCULAR, &CInterpolationDlg::OnCircular)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_CONST, IDC_S_CURVE, &CInterpolationDlg::OnProfile)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_CW, IDC_CCW, &CInterpolationDlg::OnArcDirection)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SYM, IDC_ASYM, &CInterpolationDlg::OnSymmetry)
    ON_BN_CLICKED(IDC_INTERP_CLEAR, &CInterpolationDlg::OnClear)
    ON_BN_CLICKED(IDC_INTERP_RESET, &CInterpolationDlg::OnReset)
    ON_BN_CLICKED(IDC_INTERP_STOP, &CInterpolationDlg::OnStop)
    ON_BN_CLICKED(IDC_INTERP_MOVE, &CInterpolationDlg::OnInterpolationMove)
    // One check for every parameter edit; the readouts and FP3 have none.
    ON_CONTROL_RANGE(EN_CHANGE, IDC_L, IDC_CP2, &CInterpolationDlg::OnEditChange)
    ON_UPDATE_COMMAND_UI(IDC_SECOND_AXIS, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_THIRD_AXIS, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_S_CURVE, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_CW, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_CCW, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_SYM, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_ASYM, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_SV, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_V, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_A, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_D, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_K, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_L, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_AO, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_FP1, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_FP2, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_FP3, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_CP1, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_CP2, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_INTERP_MOVE, &CInterpolationDlg::OnUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_LAMP1_ON, &CInterpolationDlg::OnUpdateLamp)
    ON_UPDATE_COMMAND_UI(IDC_LAMP2_ON, &CInterpolationDlg::OnUpdateLamp)
    ON_UPDATE_COMMAND_UI(IDC_LAMP3_ON, &CInterpolationDlg::OnUpdateLamp)
END_MESSAGE_MAP()

CInterpolationDlg::CInterpolationDlg(int activeSlotNo, CWnd* parent)
    : CDialog(IDD_INTERPOLATION_MOVE, parent), m_ActiveSlotNo(activeSlotNo) {}

void CInterpolationDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    constexpr int kLamps[9] = {IDC_LAMP1_NONE, IDC_LAMP1_OFF, IDC_LAMP1_ON, IDC_LAMP2_NONE, IDC_LAMP2_OFF,
                               IDC_LAMP2_ON,   IDC_LAMP3_NONE, IDC_LAMP3_OFF, IDC_LAMP3_ON};
    for (int i = 0; i < 9; ++i) DDX_Control(dx, kLamps[i], lamps_[i]);
    DDX_Control(dx, IDC_INTERP_STOP, stopButton_);
    DDX_Control(dx, IDC_INTERP_RESET, resetButton_);
    DDX_Control(dx, IDC_INTERP_CLEAR, clearButton_);
    DDX_Control(dx, IDCANCEL, returnButton_);
    DDX_Control(dx, IDC_INTERP_MOVE, moveButton_);
    DDX_Control(dx, IDC_2D_PROFILE, profileButton_);
    DDX_Control(dx, IDOK, configButton_);
    DDX_Control(dx, IDC_INTERP_TREE, tree_);
}

bool CInterpolationDlg::Check(ResultCode result, const char* label) {
    lastError = result;
    if (result == 0) return true;
    status_.ShowErrorStatus(lastError, label);
    return false;
}

bool CInterpolationDlg::ReadRanges() {
    LONG ranges[6] = {};
    rangesRead_ = Check(api_->tavro_get_range_settings(slot(), static_cast<WORD>(m_ActiveAxis), ranges),
                        "tavro_get_range_settings()");
    if (rangesRead_)
        for (int i = 0; i < 6; ++i) axisRanges[i] = static_cast<std::uint32_t>(ranges[i]);
    return rangesRead_;
}

// Only the second read's result counts, as only it is shown.
bool CInterpolationDlg::ReadServoStates() {
    api_->tavro_get_out1_status(slot(), kAxisX, &servoStates[0]);
    return Check(api_->tavro_get_out1_status(slot(), kAxisY, &servoStates[1]), "tavro_get_out1_status()");
}

// A main axis found still moving is reported when the timer sees it end.
void CInterpolationDlg::ReadDone(bool startMoving) {
    if (m_ActiveAxis == 0 || !startMoving) return;
    BYTE done = 0;
    WORD endStatus = 0;
    if (Check(api_->tavro_motion_done(slot(), static_cast<WORD>(m_ActiveAxis), &done, &endStatus),
              "tavro_motion_done()") &&
        done != 1)
        interp.moving = 1;
}

BOOL CInterpolationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    status_.Create(this, {IDS_PANE_FIRST, IDS_PANE_SECOND, IDS_PANE_THIRD}, 180);
    static constexpr ButtonFace kFaces[] = {
        {&CInterpolationDlg::returnButton_, IDI_BTN_RETURN}, {&CInterpolationDlg::moveButton_, IDI_BTN_PLAY},
        {&CInterpolationDlg::stopButton_, IDI_BTN_STOP},     {&CInterpolationDlg::resetButton_, IDI_BTN_RESET},
        {&CInterpolationDlg::clearButton_, IDI_BTN_CLEAR},   {&CInterpolationDlg::configButton_, IDI_BTN_CONFIG}};
    for (const ButtonFace& face : kFaces) {
        (this->*face.button).SetUtilityShade();
        (this->*face.button).SetIcon(face.icon);
    }

    store_ = movra_main_window();
    api_ = store_ != nullptr ? &store_->api() : nullptr;
    if (store_ != nullptr) store_->GetCardCount(cardCount);
    FillCardTree();

    // No card chosen: nothing to fetch and nothing to ask a card.
    if (cardChosen()) {
        store_->GetInterpParams(m_ActiveSlotNo, interp);
        m_ActiveAxis = interp.mainAxis;
        if (m_ActiveAxis != 0 && !ReadRanges()) return TRUE;
        if (!ReadServoStates()) return TRUE;
    }
    RefreshInterpControls();
    if (cardChosen()) ReadDone(true);
    FillAxisCombos();
    SelectSecondAxisItem();
    EvaluateRules();
    timerId = static_cast<int>(SetTimer(kPollTimer, kPollPeriodMs, nullptr));
    return TRUE;
}

void CInterpolationDlg::FillCardTree() {
    if (api_ != nullptr)
        cards_.Fill(*api_, cardCount, IDI_TREE_CARD, 0,
                    [this](ResultCode result, const char* label) { return Check(result, label); });
    if (m_ActiveSlotNo == kNoCard) {
        cards_.SelectFirst();
        return;
    }
    cards_.Select(m_ActiveSlotNo);
}

void CInterpolationDlg::OnSelchangedTree(NMHDR*, LRESULT* result) {
    *result = 0;
    const auto choice = cards_.Selection();
    if (!choice) return;
    const int old = m_ActiveSlotNo;
    m_ActiveSlotNo = choice->slot;
    if (m_ActiveSlotNo == old || old == kNoCard || store_ == nullptr) return;
    store_->SetInterpParams(old, interp);
    store_->GetInterpParams(m_ActiveSlotNo, interp);
    m_ActiveAxis = interp.mainAxis;
    rangesRead_ = false;
    // The panes are cleared before the new card's reads, so that a read that
    // fails stays on them.
    status_.ClearStatusPanes();
    if (m_ActiveAxis != 0) ReadRanges();
    ReadServoStates();
    RefreshInterpControls();
    FillAxisCombos();
    SelectSecondAxisItem();
    ReadDone(true);
    EvaluateRules();
}

void CInterpolationDlg::OnMainAxisChange() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_AXIS));
    const int sel = combo->GetCurSel();
    if (sel < 0 || combo->GetCount() < 2) return;
    combo->SetCurSel(sel);
    if (sel != 1) {
        interp.mainAxis = interp.secondAxis = interp.thirdAxis = 0;
    } else if (interp.mainAxis != 1) {
        interp.mainAxis = 1;
        auto* second = static_cast<CComboBox*>(GetDlgItem(IDC_SECOND_AXIS));
        second->ResetContent();
        second->AddString(_T("None"));
        second->AddString(_T("Y-Axis"));
        second->SetCurSel(0);
    }
    if (interp.mainAxis != m_ActiveAxis) {
        m_ActiveAxis = interp.mainAxis;
        if (m_ActiveAxis != 0 && cardChosen() && ReadRanges()) RefreshInterpControls();
    }
    EvaluateRules();
}

void CInterpolationDlg::OnSecondAxisChange() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SECOND_AXIS));
    const int sel = combo->GetCurSel();
    if (sel < 0 || combo->GetCount() < 2) return;
    combo->SetCurSel(sel);
    if (sel == 0) {
        interp.secondAxis = interp.thirdAxis = 0;
    } else {
        CString text;
        combo->GetLBText(sel, text);
        const auto first = text.GetLength() > 0 ? text[0] : 0;
        interp.secondAxis = first == 'X' ? 1 : first == 'Y' ? 2 : 0;
    }
    EvaluateRules();
}

void CInterpolationDlg::FillAxisCombos() {
    auto* main = static_cast<CComboBox*>(GetDlgItem(IDC_MAIN_AXIS));
    auto* second = static_cast<CComboBox*>(GetDlgItem(IDC_SECOND_AXIS));
    if (interp.mainAxis != 0) second->ResetContent();
    if (interp.mainAxis == 0) {
        main->SetCurSel(0);
        return;
    }
    if (interp.mainAxis != 1 && interp.mainAxis != 2) return;
    main->SetCurSel(interp.mainAxis);
    second->AddString(_T("None"));
    second->AddString(interp.mainAxis == 1 ? _T("Y-Axis") : _T("X-Axis"));
}

void CInterpolationDlg::SelectSecondAxisItem() {
    auto* second = static_cast<CComboBox*>(GetDlgItem(IDC_SECOND_AXIS));
    if (interp.secondAxis == 0) {
        second->SetCurSel(0);
        GetDlgItem(IDC_THIRD_AXIS)->EnableWindow(FALSE);
        return;
    }
    if (interp.secondAxis != 1 && interp.secondAxis != 2) return;
    const int found = second->FindStringExact(0, interp.secondAxis == 1 ? _T("X-Axis") : _T("Y-Axis"));
    if (found >= 1) second->SetCurSel(found);
}

void CInterpolationDlg::RefreshInterpControls() {
    struct Group {
        int first, last;
        std::int32_t value;
    };
    for (const Group& g : {Group{IDC_LINEAR_2D, IDC_CIRCULAR, interp.interpMode},
                           Group{IDC_CONST, IDC_S_CURVE, interp.speedProfile}, Group{IDC_SYM, IDC_ASYM, interp.accDecMode},
                           Group{IDC_CW, IDC_CCW, interp.arcDirection}}) {
        if (g.value < 0 || g.value > g.last - g.first) continue;
        CheckRadioButton(g.first, g.last, g.first + g.value);
    }
    // Limits not read for this axis leave the fields and the edits alone.
    if (m_ActiveAxis == 0 || !rangesRead_) return;
    auto clamp = [](std::int32_t& field, std::uint32_t low, std::uint32_t high) {
        const auto value = static_cast<std::uint32_t>(field);
        if (value < low || value > high) field = static_cast<std::int32_t>(low);
    };
    clamp(interp.startVelocity, axisRanges[Vmin], axisRanges[Vmax]);
    clamp(interp.driveVelocity, axisRanges[Vmin], axisRanges[Vmax]);
    clamp(interp.acceleration, axisRanges[Amin], axisRanges[Amax]);
    clamp(interp.deceleration, axisRanges[Amin], axisRanges[Amax]);
    clamp(interp.jerk, axisRanges[Kmin], axisRanges[Kmax]);
    clamp(interp.decelerationRate, axisRanges[Kmin], axisRanges[Kmax]);
    WriteInterpEdits();
}

void CInterpolationDlg::WriteInterpEdits() {
    for (const EditField& e : kEdits) SetDlgItemText(e.id, field_text(e, field_of(interp, e)));
}

void CInterpolationDlg::ReadInterpEdits() {
    for (const EditField& e : kEdits) {
        CString text;
        GetDlgItemText(e.id, text);
        const Parsed p = parse_number(text, e.kind != EditKind::Unsigned);
        field_of(interp, e) = static_cast<std::int32_t>(p.number ? p.value : 0);
    }
}

// Every text change of a parameter edit: a number in range is stored; no
// number brings the stored value back; a number out of range is replaced by
// the limit it passed. What the check writes back is in range, and the check
// it causes stores nothing new, so the check never runs twice over.
void CInterpolationDlg::OnEditChange(UINT id) {
    const EditField* e = edit_field(static_cast<int>(id));
    if (e == nullptr || e->kind == EditKind::Shown || checking_ != 0) return;
    CString text;
    GetDlgItemText(e->id, text);
    std::int32_t& field = field_of(interp, *e);
    const Parsed p = parse_number(text, e->kind != EditKind::Unsigned);
    long long low = std::numeric_limits<std::int32_t>::min() + 1LL, high = std::numeric_limits<std::int32_t>::max();
    if (e->kind == EditKind::Unsigned) {
        low = axisRanges[e->low];
        high = axisRanges[e->high];
    } else if (e->kind == EditKind::Offset) {
        low = -32768;
        high = 32767;
    }
    const bool outside = p.number && (p.value < low || p.value > high);
    if (p.number && !outside) {
        field = static_cast<std::int32_t>(p.value);
        return;
    }
    MessageBeep(MB_OK);
    if (outside && e->kind != EditKind::Point) field = static_cast<std::int32_t>(p.value > high ? high : low);
    ++checking_;
    SetDlgItemText(e->id, field_text(*e, field));
    --checking_;
}

void CInterpolationDlg::OnLinear2D() {
    interp.interpMode = 0;
    EvaluateRules();
}

void CInterpolationDlg::OnCircular() {
    interp.interpMode = 2;
    if (interp.speedProfile == 2) {
        interp.speedProfile = 0;
        CheckRadioButton(IDC_CONST, IDC_S_CURVE, IDC_CONST);
    }
    if (interp.accDecMode == 1) {
        interp.accDecMode = 0;
        CheckRadioButton(IDC_SYM, IDC_ASYM, IDC_SYM);
    }
    EvaluateRules();
}

void CInterpolationDlg::OnProfile(UINT id) {
    interp.speedProfile = static_cast<std::int32_t>(id) - IDC_CONST;
    EvaluateRules();
}

void CInterpolationDlg::OnArcDirection(UINT id) {
    interp.arcDirection = static_cast<std::int32_t>(id) - IDC_CW;
    EvaluateRules();
}

void CInterpolationDlg::OnSymmetry(UINT id) {
    interp.accDecMode = static_cast<std::int32_t>(id) - IDC_SYM;
    EvaluateRules();
}

void CInterpolationDlg::OnInterpolationMove() {
    ReadInterpEdits();
    status_.ClearStatusPanes();
    if (!cardChosen()) return;
    const auto call = interpolation_call(interp, static_cast<WORD>(m_ActiveAxis));
    if (!call) return;
    if (Check(make_interpolation_call(*api_, slot(), *call), interpolation_call_label(call->call))) interp.moving = 1;
}

void CInterpolationDlg::OnStop() {
    if (!cardChosen()) return;
    Check(api_->tavro_stop_move(slot(), static_cast<WORD>(m_ActiveAxis), kDecelerationStop), "tavro_stop_move()");
}

void CInterpolationDlg::OnReset() {
    if (!cardChosen()) return;
    if (!Check(api_->tavro_reset(slot()), "tavro_reset()")) return;
    store_->InitAxisConfigs(m_ActiveSlotNo);
    ReadServoStates();
    ShowLamps();
}

void CInterpolationDlg::OnClear() {
    if (!cardChosen()) return;
    for (int axis : {m_ActiveAxis, interp.secondAxis, interp.thirdAxis}) {
        if (axis == 0) continue;
        Check(api_->tavro_set_cmdcounter(slot(), static_cast<WORD>(axis), 0), "tavro_set_cmdcounter()");
        Check(api_->tavro_set_enccounter(slot(), static_cast<WORD>(axis), 0), "tavro_set_enccounter()");
    }
}

void CInterpolationDlg::OnTimer(UINT_PTR id) {
    if (id == kPollTimer && cardChosen()) {
        struct Column {
            int axis, logic, encoder, speed;
        };
        for (const Column& c : {Column{m_ActiveAxis, IDC_LOGIC1, IDC_ENCODER1, IDC_SPEED1},
                                Column{interp.secondAxis, IDC_LOGIC2, IDC_ENCODER2, IDC_SPEED2},
                                Column{interp.thirdAxis, IDC_LOGIC3, IDC_ENCODER3, IDC_SPEED3}}) {
            if (c.axis == 0) continue;
            const auto axis = static_cast<WORD>(c.axis);
            LONG logic = 0, encoder = 0, speed = 0;
            // A read that fails leaves its readout as it was.
            if (Check(api_->tavro_get_cmdcounter(slot(), axis, &logic), "tavro_get_cmdcounter()"))
                SetDlgItemText(c.logic, decimal(logic));
            if (Check(api_->tavro_get_enccounter(slot(), axis, &encoder), "tavro_get_enccounter()"))
                SetDlgItemText(c.encoder, decimal(encoder));
            if (Check(api_->tavro_get_speed(slot(), axis, &speed), "tavro_get_speed()"))
                SetDlgItemText(c.speed, decimal(speed));
        }
        if (interp.moving == 1) {
            BYTE done = 0;
            WORD endStatus = 0;
            if (Check(api_->tavro_motion_done(slot(), static_cast<WORD>(m_ActiveAxis), &done, &endStatus),
                      "tavro_motion_done()") &&
                done == 1) {
                status_.ShowDriveFinishStatus(endStatus);
                interp.moving = 0;
            }
        }
    }
    CDialog::OnTimer(id);
}

void CInterpolationDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (store_ != nullptr && cardChosen()) store_->SetInterpParams(m_ActiveSlotNo, interp);
    if (timerId == -1) return;
    KillTimer(static_cast<UINT_PTR>(timerId));
    timerId = -1;
}

bool CInterpolationDlg::Rule(int id) const {
    const InterpParams& p = interp;
    const bool axis = m_ActiveAxis != 0;
    switch (id) {
        case IDC_SECOND_AXIS: return p.mainAxis != 0;
        case IDC_THIRD_AXIS: return p.mainAxis != 0 && p.secondAxis != 0 && p.interpMode == 1;
        case IDC_S_CURVE: return p.interpMode != 2;
        case IDC_CW:
        case IDC_CCW: return p.interpMode == 2;
        case IDC_SYM: return p.interpMode != 2 && p.speedProfile != 0;
        case IDC_ASYM: return p.interpMode != 2 && p.speedProfile == 1;
        case IDC_V:
        case IDC_AO:
        case IDC_FP1:
        case IDC_FP2: return axis;
        case IDC_SV: return axis && p.speedProfile != 0;
        case IDC_A: return axis && p.speedProfile == 1;
        case IDC_D: return axis && p.speedProfile == 1 && p.accDecMode == 1;
        case IDC_K: return axis && p.speedProfile == 2;
        case IDC_CP1:
        case IDC_CP2: return axis && p.interpMode == 2;
        case IDC_INTERP_MOVE:
            return p.moving == 0 && axis && p.secondAxis != 0 && (p.interpMode != 1 || p.thirdAxis != 0);
        default: return false;  // FP3, L
    }
}

void CInterpolationDlg::OnUpdateControl(CCmdUI* ui) { ui->Enable(Rule(static_cast<int>(ui->m_nID))); }

void CInterpolationDlg::ShowLamp(int column, int axis) {
    const int lit = axis == 0 ? 0 : servoStates[first_set_axis_index(axis)] == 1 ? 2 : 1;
    for (int i = 0; i < 3; ++i) lamps_[column * 3 + i].ShowWindow(i == lit ? SW_SHOW : SW_HIDE);
}

void CInterpolationDlg::ShowLamps() {
    ShowLamp(0, m_ActiveAxis);
    ShowLamp(1, interp.secondAxis);
    ShowLamp(2, interp.thirdAxis);
}

void CInterpolationDlg::OnUpdateLamp(CCmdUI* ui) {
    const int column = ui->m_nID == IDC_LAMP1_ON ? 0 : ui->m_nID == IDC_LAMP2_ON ? 1 : 2;
    ShowLamp(column, column == 0 ? m_ActiveAxis : column == 1 ? interp.secondAxis : interp.thirdAxis);
}

INT_PTR RunInterpolationDialog(int& slot) {
    CInterpolationDlg dialog(slot);
    const INT_PTR result = dialog.DoModal();
    slot = dialog.m_ActiveSlotNo;
    return result;
}
