/*
 * Runs the dialog that moves one axis by hand and shows its state while it moves. The member
 * motion is the working copy of the chosen axis's record: it is loaded from the store, changed by
 * the edits and radios, and written back when another axis is chosen or the dialog closes. Edits
 * pass through check_edit on each change, and UpdateEnabling must follow a change of mode, profile
 * or moving state. A timer polls the module for positions, lamps and the end of a move. Library
 * results go through Succeeded, which puts failures in the status panes.
 */
#include "utilities/motion/basic_operation_dlg.h"

#include <algorithm>

#include "utilities/motion/basic_operation_checks.h"
#include "utilities/motion/basic_operation_resource.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/movra_resource.h"
#include "utilities/motion/working_dialogs.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
// Ten polls a second; each one makes several library calls.
constexpr UINT kPollPeriodMs = 100;
constexpr WORD kDecelerationStop = 0x26;
constexpr WORD kMpgOn = 24;
constexpr int kLabelPaneWidth = 180;
// Taken from a fresh record, so OnReset stays in step if the default in MotionParams changes.
constexpr int kDefaultDriveMode = MotionParams{}.driveMode;

struct ButtonFace {
    int id;
    int icon;  // 0: text only
};
// Entry i belongs to buttons_[i]. DoDataExchange and OnInitDialog both walk indexes 0 to 8, so a
// new button needs a larger table, a larger array and both loop bounds changed.
constexpr ButtonFace kButtons[9] = {
    {IDC_STOP, IDI_STOP},   {IDC_RESET, IDI_RESET}, {IDOK, IDI_TO_CONFIG},         {IDCANCEL, axiscfg::IDI_RETURN},
    {IDC_CHANGE_P, 0},      {IDC_CHANGE_V, 0},      {IDC_FORWARD, IDI_FORWARD}, {IDC_REVERSE, IDI_REVERSE},
    {IDC_CLEAR, IDI_CLEAR},
};

struct EditField {
    int id;
    EditRule rule;
};
// Ties each edit to its rule. RunEditCheck ignores an edit that is not listed here, and
// ReadMotionEdits does not read it.
constexpr EditField kEdits[] = {
    {IDC_EDIT_SV, EditRule::StartSpeed},     {IDC_EDIT_V, EditRule::DriveSpeed},
    {IDC_EDIT_A, EditRule::Acceleration},    {IDC_EDIT_D, EditRule::Deceleration},
    {IDC_EDIT_K, EditRule::Jerk},            {IDC_EDIT_L, EditRule::DecelerationRate},
    {IDC_EDIT_P, EditRule::Pulse},           {IDC_EDIT_AO, EditRule::Offset},
    {IDC_MPG_MAX_FREQ, EditRule::MpgFrequency}, {IDC_MPG_RATIO, EditRule::MpgRatio},
};

enum class LampWord { Status, Error };
// A lamp is a pair of controls, one for each state, driven by one bit of one of the two polled
// words.
struct Lamp {
    int unlit, lit;
    LampWord word;
    int bit;
};
// Bit 7 of the status word has no lamp here, so the bit numbers are not simply the row numbers.
constexpr Lamp kLamps[] = {
    {IDC_DRV_OFF, IDC_DRV_ON, LampWord::Status, 0},     {IDC_LMTP_OFF, IDC_LMTP_ON, LampWord::Status, 1},
    {IDC_LMTM_OFF, IDC_LMTM_ON, LampWord::Status, 2},   {IDC_EMG_OFF, IDC_EMG_ON, LampWord::Status, 3},
    {IDC_ALM_OFF, IDC_ALM_ON, LampWord::Status, 4},     {IDC_ORG_OFF, IDC_ORG_ON, LampWord::Status, 5},
    {IDC_NORG_OFF, IDC_NORG_ON, LampWord::Status, 6},   {IDC_INP_OFF, IDC_INP_ON, LampWord::Status, 8},
    {IDC_SLMTP_OFF, IDC_SLMTP_ON, LampWord::Error, 0},  {IDC_SLMTM_OFF, IDC_SLMTM_ON, LampWord::Error, 1},
};

// In these three tables the position is the value kept in the record, for example speedProfile 1
// is IDC_T_PROFILE. Reordering a table would change what stored records mean.
constexpr int kProfileRadios[] = {IDC_CONST_VEL, IDC_T_PROFILE, IDC_S_CURVE};
constexpr int kSymmetryRadios[] = {IDC_SYM, IDC_ASYM};
constexpr int kDriveRadios[] = {IDC_PTP, IDC_CONTI, IDC_MPG};

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void show_number(CWnd& dialog, int id, int value) {
    CString text;
    text.Format(_T("%d"), value);
    dialog.SetDlgItemText(id, text);
}

}  // namespace

// The range entries and CheckRadioButton work on spans of IDs, so the IDs of each radio group must
// stay consecutive. An edit whose ID falls outside IDC_EDIT_L to IDC_EDIT_A would never reach its
// check.
BEGIN_MESSAGE_MAP(CBasicOperationDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_NOTIFY(TVN_SELCHANGED, IDC_BASIC_TREE, &CBasicOperationDlg::OnSelchangedTree)
    ON_BN_CLICKED(IDC_FORWARD, &CBasicOperationDlg::OnForward)
    ON_BN_CLICKED(IDC_REVERSE, &CBasicOperationDlg::OnReverse)
    ON_BN_CLICKED(IDC_STOP, &CBasicOperationDlg::OnStop)
    ON_BN_CLICKED(IDC_RESET, &CBasicOperationDlg::OnReset)
    ON_BN_CLICKED(IDC_CLEAR, &CBasicOperationDlg::OnClear)
    ON_BN_CLICKED(IDC_CHANGE_V, &CBasicOperationDlg::OnChangeV)
    ON_BN_CLICKED(IDC_CHANGE_P, &CBasicOperationDlg::OnChangeP)
    ON_BN_CLICKED(IDC_PTP, &CBasicOperationDlg::OnPointToPoint)
    ON_BN_CLICKED(IDC_CONTI, &CBasicOperationDlg::OnContiOutput)
    ON_BN_CLICKED(IDC_MPG, &CBasicOperationDlg::OnMpgMode)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_CONST_VEL, IDC_S_CURVE, &CBasicOperationDlg::OnProfile)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SYM, IDC_ASYM, &CBasicOperationDlg::OnSymmetry)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_EDIT_L, IDC_EDIT_A, &CBasicOperationDlg::OnChangeEdit)
END_MESSAGE_MAP()

CBasicOperationDlg::CBasicOperationDlg(ParamStore& store, int slot, int axis, CWnd* parent)
    : CDialog(IDD_BASIC_OPERATION, parent), m_ActiveAxis(axis), m_ActiveSlotNo(slot), store_(store),
      api_(store.api()) {}

void CBasicOperationDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BASIC_TREE, tree_);
    for (int i = 0; i < 9; ++i) DDX_Control(dx, kButtons[i].id, buttons_[i]);
}

// A result of 0 is success. lastError holds the latest call only, and a success does not remove an
// earlier message; ClearStatusPanes does that.
bool CBasicOperationDlg::Succeeded(ResultCode result, const char* label) {
    lastError = static_cast<SHORT>(result);
    if (lastError == 0) return true;
    status_.ShowErrorStatus(lastError, label, basic_operation_result_name);
    return false;
}

// The order matters. The base call binds the tree and buttons, filling the tree may settle the
// active axis, and only then is that axis's record loaded. FindMoving comes after the load, which
// would otherwise overwrite its answer, and UpdateEnabling needs the answer.
BOOL CBasicOperationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    status_.Create(this, {IDS_PANE_FIRST, IDS_PANE_SECOND, IDS_PANE_THIRD}, kLabelPaneWidth);
    for (int i = 0; i < 9; ++i) {
        buttons_[i].SetUtilityShade();
        if (kButtons[i].icon != 0) buttons_[i].SetIcon(kButtons[i].icon);
    }
    store_.GetCardCount(cardCount);
    FillCardTree();
    if (Chosen()) store_.GetMotionParams(m_ActiveSlotNo, m_ActiveAxis, motion);
    RefreshMotionControls();
    FindMoving();
    UpdateEnabling();
    timerId = static_cast<int>(SetTimer(kPollTimer, kPollPeriodMs, nullptr));
    return TRUE;
}

void CBasicOperationDlg::FillCardTree() {
    cards_.Fill(api_, cardCount, axiscfg::IDI_TREE_CARD, axiscfg::IDI_TREE_AXIS,
                [this](ResultCode result, const char* label) { return Succeeded(result, label); });
    // An axis handed in by the caller is selected again; otherwise the first one is, and the
    // tree's notification makes it the active axis.
    if (Chosen()) {
        cards_.Select(m_ActiveSlotNo, m_ActiveAxis);
        return;
    }
    cards_.SelectFirst();
}

void CBasicOperationDlg::OnSelchangedTree(NMHDR*, LRESULT* result) {
    *result = 0;
    // The old pair is kept because motion still belongs to it after the members take the new
    // choice.
    const int oldSlot = m_ActiveSlotNo, oldAxis = m_ActiveAxis;
    const auto choice = cards_.Selection();
    if (!choice) return;
    m_ActiveAxis = choice->axis;
    m_ActiveSlotNo = choice->slot;
    // Selecting the axis that is already active must not reload its record over the current edits.
    if (m_ActiveSlotNo == oldSlot && m_ActiveAxis == oldAxis) return;
    // With slot 255 or axis 0 there was no axis before, so motion holds nothing to save. While the
    // dialog opens, OnInitDialog loads the new axis's record itself.
    if (oldSlot == 255 || oldAxis == 0) return;
    // Saving has to come first, because the next load replaces the contents of motion.
    store_.SetMotionParams(oldSlot, oldAxis, motion);
    if (Chosen()) store_.GetMotionParams(m_ActiveSlotNo, m_ActiveAxis, motion);
    RefreshMotionControls();
    status_.ClearStatusPanes();
    FindMoving();
    UpdateEnabling();
}

// The module, not the stored record, says whether the axis moves: a stored 1
// may belong to a move that ended while the dialog was closed.
void CBasicOperationDlg::FindMoving() {
    if (!Chosen()) return;
    // Any answer other than 1 counts as moving. If the call fails, the value loaded from the store
    // stands.
    BYTE done = 0;
    WORD end = 0;
    if (Succeeded(api_.tavro_motion_done(Card(), Axis(), &done, &end), "tavro_motion_done()"))
        motion.moving = done != 1 ? 1 : 0;
}

void CBasicOperationDlg::RefreshMotionControls() {
    // A stored value outside the table leaves the radios as they are instead of indexing past its
    // end.
    if (motion.speedProfile >= 0 && motion.speedProfile <= 2)
        CheckRadioButton(IDC_CONST_VEL, IDC_S_CURVE, kProfileRadios[motion.speedProfile]);
    if (motion.accDecMode >= 0 && motion.accDecMode <= 1)
        CheckRadioButton(IDC_SYM, IDC_ASYM, kSymmetryRadios[motion.accDecMode]);
    if (motion.driveMode >= 0 && motion.driveMode <= 2)
        CheckRadioButton(IDC_PTP, IDC_MPG, kDriveRadios[motion.driveMode]);
    // Compares as unsigned, so a stored -1 reads as 4294967295 and normally lies above the upper
    // limit.
    const auto outside = [](std::int32_t v, std::uint32_t low, std::uint32_t high) {
        const auto u = static_cast<std::uint32_t>(v);
        return u < low || u > high;
    };
    // A stored value out of range falls back to the minimum on either side: with limits 1 to 4000,
    // a stored 5000 becomes 1, while a typed 5000 becomes 4000. This is done before the edits are
    // written, because each write is checked against the same limits.
    if (outside(motion.startVelocity, motion.Vmin, motion.Vmax)) motion.startVelocity = static_cast<std::int32_t>(motion.Vmin);
    if (outside(motion.driveVelocity, motion.Vmin, motion.Vmax)) motion.driveVelocity = static_cast<std::int32_t>(motion.Vmin);
    if (outside(motion.acceleration, motion.Amin, motion.Amax)) motion.acceleration = static_cast<std::int32_t>(motion.Amin);
    if (outside(motion.deceleration, motion.Amin, motion.Amax)) motion.deceleration = static_cast<std::int32_t>(motion.Amin);
    if (outside(motion.jerk, motion.Kmin, motion.Kmax)) motion.jerk = static_cast<std::int32_t>(motion.Kmin);
    if (outside(motion.decelerationRate, motion.Kmin, motion.Kmax))
        motion.decelerationRate = static_cast<std::int32_t>(motion.Kmin);
    WriteMotionEdits();
    ShowServoLamp();
}

// Each write raises the edit's change notification, and so its check.
void CBasicOperationDlg::WriteMotionEdits() {
    SetDlgItemInt(IDC_EDIT_SV, static_cast<UINT>(motion.startVelocity), FALSE);
    SetDlgItemInt(IDC_EDIT_A, static_cast<UINT>(motion.acceleration), FALSE);
    SetDlgItemInt(IDC_EDIT_D, static_cast<UINT>(motion.deceleration), FALSE);
    // FALSE writes the 32 bits as unsigned, so a jerk held as -294967296 shows as 4000000000.
    SetDlgItemInt(IDC_EDIT_K, static_cast<UINT>(motion.jerk), FALSE);
    SetDlgItemInt(IDC_EDIT_L, static_cast<UINT>(motion.decelerationRate), FALSE);
    SetDlgItemInt(IDC_EDIT_P, static_cast<UINT>(motion.outputPulse), FALSE);
    SetDlgItemInt(IDC_EDIT_AO, static_cast<UINT>(motion.offsetPulse), TRUE);
    // One edit serves two fields: it shows the manual-pulse speed in mode 2 and the drive speed
    // otherwise.
    SetDlgItemInt(IDC_EDIT_V, static_cast<UINT>(motion.driveMode == 2 ? motion.mpgSpeed : motion.driveVelocity), FALSE);
    SetDlgItemInt(IDC_MPG_MAX_FREQ, static_cast<UINT>(motion.mpgMaxFrequency), FALSE);
    SetDlgItemInt(IDC_MPG_RATIO, static_cast<UINT>(motion.mpgPulseRatio), FALSE);
}

// Copies the edits into motion as they stand, without applying the record's limits or beeping; a
// blank edit becomes 0.
void CBasicOperationDlg::ReadMotionEdits() {
    for (const EditField& e : kEdits) {
        CString text;
        GetDlgItemText(e.id, text);
        const bool unsignedField = e.rule == EditRule::Jerk || e.rule == EditRule::DecelerationRate ||
                                   e.rule == EditRule::Pulse || e.rule == EditRule::MpgFrequency ||
                                   e.rule == EditRule::MpgRatio;
        const std::int64_t value = read_edit_number(text.Utf8(), !unsignedField).value_or(0);
        // Unsigned fields keep the 32 bits of their value (K may lie above
        // the signed range); the others are signed numbers.
        const std::int32_t word = unsignedField
                                      ? static_cast<std::int32_t>(static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, UINT32_MAX)))
                                      : clamp32(value);
        if (e.rule == EditRule::Offset) {
            // Narrowed to 16 bits only after clamping, so 40000 becomes 32767 instead of wrapping
            // to a negative number.
            motion.offsetPulse = static_cast<std::int16_t>(std::clamp(word, -32768, 32767));
        } else if (e.rule == EditRule::DriveSpeed && motion.driveMode == 2) {
            motion.mpgSpeed = word;
        } else {
            store_edit(e.rule, word, motion);
        }
    }
}

void CBasicOperationDlg::ShowServoLamp() {
    if (!Chosen()) return;
    BYTE state = 0;
    // A failed read leaves the lamp showing its last state.
    if (!Succeeded(api_.tavro_get_out1_status(Card(), Axis(), &state), "tavro_get_out1_status()")) return;
    ShowLamp(IDC_SERVO_OFF, IDC_SERVO_ON, state == 1);
}

// Exactly one control of the pair is visible afterwards.
void CBasicOperationDlg::ShowLamp(int unlit, int lit, bool on) {
    GetDlgItem(lit)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    GetDlgItem(unlit)->ShowWindow(on ? SW_HIDE : SW_SHOW);
}

// Derives the enabled state of each listed control afresh from mode, profile and moving state, so
// it can be called at any time and in any order of changes. For example, mode 0 with profile 1
// enables the deceleration edit only when accDecMode is 1. Start buttons and the two change
// buttons exclude each other through moving.
void CBasicOperationDlg::UpdateEnabling() {
    const int mode = motion.driveMode, profile = motion.speedProfile;
    const bool moving = motion.moving == 1;
    const struct {
        int id;
        bool enabled;
    } rules[] = {
        {IDC_EDIT_P, mode == 0},
        {IDC_EDIT_AO, mode == 0},
        {IDC_EDIT_SV, mode != 2 && profile != 0},
        {IDC_EDIT_A, mode != 2 && profile == 1},
        {IDC_EDIT_D, mode != 2 && profile == 1 && motion.accDecMode == 1},
        {IDC_EDIT_K, mode != 2 && profile == 2},
        {IDC_EDIT_L, false},
        {IDC_SYM, mode == 0 && profile != 0},
        {IDC_ASYM, mode == 0 && profile == 1},
        {IDC_CONST_VEL, mode != 2},
        {IDC_T_PROFILE, mode != 2},
        {IDC_S_CURVE, mode != 2},
        {IDC_FORWARD, !moving && mode != 2},
        {IDC_REVERSE, !moving && mode != 2},
        {IDC_MPG_MAX_FREQ, mode != 2},
        {IDC_MPG_RATIO, mode != 2},
        {IDC_CHANGE_V, moving && mode != 2 && profile != 2},
        {IDC_CHANGE_P, moving && mode == 0},
    };
    for (const auto& r : rules) GetDlgItem(r.id)->EnableWindow(r.enabled);
}

void CBasicOperationDlg::OnTimer(UINT_PTR id) {
    if (id != kPollTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (!Chosen()) return;
    const BYTE card = Card();
    const WORD axis = Axis();
    // Speed and acceleration are polled only during a move, so their last values stay on display
    // afterwards.
    if (motion.moving == 1) {
        int speed = 0, acc = 0;
        // Read before asking whether the move is done, so the tick that sees the end still shows a
        // last reading.
        const bool speedRead = Succeeded(api_.tavro_get_speed(card, axis, &speed), "tavro_get_speed()");
        const bool accRead = Succeeded(api_.tavro_get_acc(card, axis, &acc), "tavro_get_acc()");
        BYTE done = 0;
        WORD end = 0;
        if (Succeeded(api_.tavro_motion_done(card, axis, &done, &end), "tavro_motion_done()") && done == 1) {
            status_.ShowDriveFinishStatus(end);
            // This is where a move normally ends for the dialog; without it the start buttons
            // would stay disabled.
            motion.moving = 0;
            UpdateEnabling();
        }
        if (speedRead) show_number(*this, IDC_CUR_SPEED, speed);
        if (accRead) show_number(*this, IDC_CUR_ACC, acc);
    }
    // Both counters are read on every tick, since an axis can change position without a move
    // started here.
    int encoder = 0, logic = 0;
    if (Succeeded(api_.tavro_get_enccounter(card, axis, &encoder), "tavro_get_enccounter()"))
        show_number(*this, IDC_ENC_POS, encoder);
    if (Succeeded(api_.tavro_get_cmdcounter(card, axis, &logic), "tavro_get_cmdcounter()"))
        show_number(*this, IDC_LOGIC_POS, logic);
    // A word that cannot be read leaves its lamps as they were.
    WORD words[2] = {};
    const bool read[2] = {
        Succeeded(api_.tavro_get_mdi_status(card, axis, &words[0]), "tavro_get_di_status()"),
        Succeeded(api_.tavro_get_error_status(card, axis, &words[1]), "tavro_get_error_status()"),
    };
    for (const Lamp& lamp : kLamps) {
        const int w = lamp.word == LampWord::Status ? 0 : 1;
        // The shift binds before the mask: a status word of 0x21 has bits 0 and 5 set and lights
        // the DRV and ORG lamps.
        if (read[w]) ShowLamp(lamp.unlit, lamp.lit, (words[w] >> lamp.bit & 1) != 0);
    }
}

void CBasicOperationDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Saves the working copy however the dialog was closed. The edits need not be read again,
    // because their checks have kept motion current.
    if (Chosen()) store_.SetMotionParams(m_ActiveSlotNo, m_ActiveAxis, motion);
    if (timerId == -1) return;
    KillTimer(static_cast<UINT_PTR>(timerId));
    // The value -1 marks that no timer is left to kill.
    timerId = -1;
}

void CBasicOperationDlg::OnForward() { StartMove(1); }
void CBasicOperationDlg::OnReverse() { StartMove(-1); }

// Picks the library call by drive mode first and profile second. The moving state changes only
// after the module accepts the move.
void CBasicOperationDlg::StartMove(int direction) {
    if (!Chosen()) return;
    // Must come before the values are copied below, so the move uses what the edits show now.
    ReadMotionEdits();
    status_.ClearStatusPanes();
    const BYTE card = Card();
    const WORD axis = Axis();
    const MotionParams& m = motion;
    // Fixed-length moves carry the direction in the sign, so 500 pulses in reverse are sent as
    // -500. The continuous move takes a separate 1 or 0 instead.
    const LONG pulses = direction > 0 ? m.outputPulse : -m.outputPulse;
    const auto sv = static_cast<DWORD>(m.startVelocity), v = static_cast<DWORD>(m.driveVelocity);
    const auto a = static_cast<DWORD>(m.acceleration), d = static_cast<DWORD>(m.deceleration);
    const auto k = static_cast<DWORD>(m.jerk), l = static_cast<DWORD>(m.decelerationRate);
    const auto ao = static_cast<SHORT>(m.offsetPulse);
    const bool asym = m.accDecMode == 1;
    bool started = false;
    // Manual-pulse mode starts nothing from here, although the edits have been read and the panes
    // cleared by now.
    if (m.driveMode == 2) return;
    if (m.driveMode == 1) {
        // Continuous output passes start speed, drive speed and acceleration whatever the profile
        // is, and no pulse count.
        started = Succeeded(api_.tavro_velocity_move(card, axis, sv, v, a, direction > 0 ? 1 : 0), "tavro_velocity_move()");
    } else if (m.speedProfile == 0) {
        started = Succeeded(api_.tavro_const_move(card, axis, v, pulses), "tavro_const_move()");
    } else if (m.speedProfile == 1) {
        // A symmetric profile sends the acceleration twice, so the greyed deceleration edit has no
        // effect on it.
        started = Succeeded(api_.tavro_t_move(card, axis, sv, v, a, asym ? d : a, pulses, ao), "tavro_t_move()");
    } else if (m.speedProfile == 2) {
        started = Succeeded(api_.tavro_s_move(card, axis, sv, v, k, asym ? l : k, pulses, ao), "tavro_s_move()");
    }
    // Also covers a profile outside 0 to 2, where no call was made.
    if (!started) return;
    motion.moving = 1;
    UpdateEnabling();
}

void CBasicOperationDlg::OnStop() {
    if (!Chosen()) return;
    // The moving state is left alone, because the axis is still slowing down; OnTimer clears it
    // once the module reports the end.
    Succeeded(api_.tavro_stop_move(Card(), Axis(), kDecelerationStop), "tavro_stop_move()");
}

// After a reset the chip is idle, out of any manual-pulse mode and has its
// ranges set anew, so the dialog's view of them is taken again.
void CBasicOperationDlg::OnReset() {
    if (!Chosen()) return;
    if (!Succeeded(api_.tavro_reset(Card()), "tavro_reset()")) return;
    // Comes only after a successful reset, which is made for the whole card and not just the
    // active axis.
    store_.InitAxisConfigs(m_ActiveSlotNo);
    motion.driveMode = kDefaultDriveMode;
    motion.moving = 0;
    LONG limits[6] = {};
    if (Succeeded(api_.tavro_get_range_settings(Card(), Axis(), limits), "tavro_get_range_settings()")) {
        // The jerk pair arrives with the maximum first, while the other two pairs have the minimum
        // first. If the read fails, the old limits stay.
        motion.Kmax = static_cast<std::uint32_t>(limits[0]);
        motion.Kmin = static_cast<std::uint32_t>(limits[1]);
        motion.Amin = static_cast<std::uint32_t>(limits[2]);
        motion.Amax = static_cast<std::uint32_t>(limits[3]);
        motion.Vmin = static_cast<std::uint32_t>(limits[4]);
        motion.Vmax = static_cast<std::uint32_t>(limits[5]);
    }
    // Renewed limits may exclude current values, so this refits them to the limits and rewrites
    // the edits.
    RefreshMotionControls();
    UpdateEnabling();
}

void CBasicOperationDlg::OnClear() {
    if (!Chosen()) return;
    // The two counters are cleared independently; a failure of the first does not stop the second.
    // The next timer tick shows the result.
    Succeeded(api_.tavro_set_cmdcounter(Card(), Axis(), 0), "tavro_set_cmdcounter()");
    Succeeded(api_.tavro_set_enccounter(Card(), Axis(), 0), "tavro_set_enccounter()");
}

void CBasicOperationDlg::OnChangeV() {
    if (!Chosen()) return;
    // Sends the text in the edit straight to the running move, without going through motion.
    const auto v = static_cast<DWORD>(GetDlgItemInt(IDC_EDIT_V, nullptr, TRUE));
    Succeeded(api_.tavro_t_change_v(Card(), Axis(), v, 0, 0), "tavro_t_change_v()");
}

void CBasicOperationDlg::OnChangeP() {
    if (!Chosen()) return;
    const auto p = static_cast<LONG>(GetDlgItemInt(IDC_EDIT_P, nullptr, TRUE));
    Succeeded(api_.tavro_change_p(Card(), Axis(), p), "tavro_change_p()");
}

// 0 and 1 are the positions of these radios in kDriveRadios.
void CBasicOperationDlg::OnPointToPoint() { LeaveMpg(0); }
void CBasicOperationDlg::OnContiOutput() { LeaveMpg(1); }

// Leaving the manual-pulse mode changes the mode also when the library
// refuses it: the radios have moved already.
void CBasicOperationDlg::LeaveMpg(int mode) {
    // The library is called only when mode 2 is really being left and an axis is chosen; switching
    // between the other two modes just records the choice.
    if (motion.driveMode == 2 && Chosen() &&
        Succeeded(api_.tavro_set_mpg(Card(), Axis(), 0, 0, 0, 0), "tavro_set_mpg()")) {
        status_.ClearStatusPanes();
        SetDlgItemInt(IDC_EDIT_V, static_cast<UINT>(motion.driveVelocity), FALSE);
    }
    motion.driveMode = mode;
    UpdateEnabling();
}

void CBasicOperationDlg::OnMpgMode() {
    if (!Chosen()) return;
    const auto speed = static_cast<DWORD>(GetDlgItemInt(IDC_EDIT_V, nullptr, TRUE));
    // The mode is recorded only after the library accepts it, since mode 2 disables the start
    // buttons.
    if (Succeeded(api_.tavro_set_mpg(Card(), Axis(), kMpgOn, static_cast<WORD>(motion.mpgPulseRatio), speed,
                                     static_cast<DWORD>(motion.mpgMaxFrequency)),
                  "tavro_set_mpg()")) {
        status_.ClearStatusPanes();
        motion.driveMode = 2;
    } else {
        // The click has already moved the radio, so a refusal must put the mark back on the mode
        // still in force.
        if (motion.driveMode >= 0 && motion.driveMode <= 2)
            CheckRadioButton(IDC_PTP, IDC_MPG, kDriveRadios[motion.driveMode]);
        if (motion.driveMode == 1 || motion.driveMode == 2)
            SetDlgItemInt(IDC_EDIT_V, static_cast<UINT>(motion.driveVelocity), FALSE);
    }
    UpdateEnabling();
}

void CBasicOperationDlg::OnProfile(UINT id) {
    // The message map sends only the three profile radios here, so an ID that is neither of the
    // first two is the S curve.
    motion.speedProfile = static_cast<std::int32_t>(id == static_cast<UINT>(IDC_CONST_VEL) ? 0
                                                    : id == static_cast<UINT>(IDC_T_PROFILE) ? 1 : 2);
    UpdateEnabling();
}

void CBasicOperationDlg::OnSymmetry(UINT id) {
    // The choice is kept even where the profile disables the symmetry radios.
    motion.accDecMode = id == static_cast<UINT>(IDC_ASYM) ? 1 : 0;
    UpdateEnabling();
}

void CBasicOperationDlg::OnChangeEdit(UINT id) { RunEditCheck(static_cast<int>(id)); }

// A refused text is replaced by a value the check accepts; that write is
// checked once more here instead of by re-entering, so limits that contradict
// each other cannot make the check write for ever.
void CBasicOperationDlg::RunEditCheck(int id) {
    // SetDlgItemInt below sends its change notification before it returns, which would call this
    // method again for the same edit.
    if (id == rewriting_) return;
    const EditField* field = nullptr;
    for (const EditField& e : kEdits)
        if (e.id == id) field = &e;
    // The message map passes a whole span of IDs, so one without a rule is possible and is
    // ignored.
    if (field == nullptr) return;
    CString text;
    GetDlgItemText(id, text);
    const EditVerdict verdict = check_edit(field->rule, text.Utf8(), motion);
    // A value moved to a limit carries both parts of the verdict: with Vmax 4000, "5000" stores
    // 4000 here and then writes 4000 into the edit.
    if (verdict.store) store_edit(field->rule, *verdict.store, motion);
    if (!verdict.rewrite) return;
    MessageBeep(MB_OK);
    rewriting_ = id;
    SetDlgItemInt(id, static_cast<UINT>(*verdict.rewrite), verdict.rewriteSigned);
    // 0 means no edit is being rewritten; left set, it would switch off the checks of this edit.
    rewriting_ = 0;
    GetDlgItemText(id, text);
    const EditVerdict again = check_edit(field->rule, text.Utf8(), motion);
    // Stores only if the replacement was accepted outright. A second refusal ends here without
    // another write.
    if (!again.rewrite && again.store) store_edit(field->rule, *again.store, motion);
}

// slot and axis go in as the axis to open with and come back as the one last active, whichever
// button closed the dialog. Without a main window they stay unchanged and the result is IDCANCEL.
INT_PTR RunBasicOperationDialog(int& slot, int& axis) {
    CMovraDlg* main = movra_main_window();
    if (main == nullptr) return IDCANCEL;
    CBasicOperationDlg dialog(*main, slot, axis);
    const INT_PTR result = dialog.DoModal();
    slot = dialog.m_ActiveSlotNo;
    axis = dialog.m_ActiveAxis;
    return result;
}

namespace {

// The comma expression stores the function's address during program start-up, so the dialog can be
// opened through working_dialogs() without a direct call to this function. The bool exists only to
// have something to initialize.
[[maybe_unused]] const bool kRegistered = (working_dialogs().basicOperation = &RunBasicOperationDialog, true);

}  // namespace
