/*
 * Runs the main window and passes control from one working dialog to the next. A button handler
 * runs its dialog modally and turns the result into a chain flag; the timer finds the flag and
 * clicks the matching button, whose handler clears it. If Basic Operation returns
 * kToConfiguration, for instance, chainToConfig becomes 1 and a later tick opens Configuration.
 * The first dialog has thus returned before the next one starts.
 */
#include "utilities/motion/movra_dlg.h"

#include "utilities/motion/config_bin.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/movra_resource.h"
#include "utilities/motion/working_dialogs.h"

namespace {

constexpr UINT_PTR kChainTimer = 1;
constexpr UINT kChainPeriodMs = 200;

void show_notice(std::string_view text) { AfxMessageBox(CString::FromUtf8(text), MB_OK, 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CMovraDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_CONFIGURATION, &CMovraDlg::OnConfiguration)
    ON_BN_CLICKED(IDC_BASIC_OPERATION, &CMovraDlg::OnBasicOperation)
    ON_BN_CLICKED(IDC_INTERPOLATION, &CMovraDlg::OnInterpolation)
END_MESSAGE_MAP()

CMovraDlg::CMovraDlg(const MotionApi& api, int cardCount, CWnd* parent)
    : CDialog(IDD_TAVRO_MOVRA_DIALOG, parent), ParamStore(api, cardCount),
      // The window's own copy of the program icon, released with the window object.
      m_hIcon(static_cast<HICON>(LoadImage(AfxGetResourceHandle(), IDR_MAINFRAME, IMAGE_ICON, 0, 0, 0))) {}

CMovraDlg::~CMovraDlg() {
    if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
}

// The cast gives null when there is no main window or it is of another class, so callers have to
// test the result.
CMovraDlg* movra_main_window() { return dynamic_cast<CMovraDlg*>(AfxGetMainWnd()); }

void CMovraDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_INTERPOLATION, interpolationButton_);
    DDX_Control(dx, IDC_BASIC_OPERATION, basicButton_);
    DDX_Control(dx, IDC_CONFIGURATION, configButton_);
}

#ifdef UNICODE
// The leading :: selects the free function; without it the name would find this member instead.
void CMovraDlg::LoadConfigBin(const char16_t* path) { ::LoadConfigBin(*this, path, show_notice); }
void CMovraDlg::SaveConfigBin(const char16_t* path) { ::SaveConfigBin(*this, path, show_notice); }
#else
void CMovraDlg::LoadConfigIni(const char* path) { ::LoadConfigIni(*this, path, show_notice); }
void CMovraDlg::SaveConfigIni(const char* path) { ::SaveConfigIni(*this, path, show_notice); }
#endif

BOOL CMovraDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the three button members to their
    // controls, so it must precede any use of them.
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow();

    auto* picture = static_cast<CStatic*>(GetDlgItem(IDC_PICTURE));
    // picture_ is a member because the control goes on displaying the bitmap after this function
    // ends.
    if (picture != nullptr && picture_.LoadBitmap(IDB_MOVRA_PICTURE)) picture->SetBitmap(picture_);
    configButton_.SetFlatFocus(TRUE, TRUE);
    const WorkingDialogs& dialogs = working_dialogs();
    struct Navigation {
        CShadedButton& button;
        int icon;
        bool present;
    };
    for (const Navigation& n : {Navigation{interpolationButton_, IDI_INTERPOLATION, dialogs.interpolation != nullptr},
                                Navigation{basicButton_, IDI_BASIC_OPERATION, dialogs.basicOperation != nullptr},
                                Navigation{configButton_, IDI_CONFIGURATION, dialogs.axisConfiguration != nullptr}}) {
        n.button.SetUtilityShade();
        n.button.SetIcon(n.icon);
        // A button whose dialog is not registered stays visible but disabled.
        n.button.EnableWindow(n.present);
    }

#ifdef UNICODE
    LoadStartupConfigBin(*this, show_notice);
#else
    LoadStartupConfigIni(*this, show_notice);
#endif
    // Started last, so the stored configuration is loaded before a tick can open a dialog.
    timerId = static_cast<int>(SetTimer(kChainTimer, kChainPeriodMs, nullptr));
    return TRUE;
}

// The click runs the next dialog's whole modal run inside this tick; its
// handler clears its flag first, so the ticks that come meanwhile click nothing.
void CMovraDlg::OnTimer(UINT_PTR id) {
    // The else chain clicks at most one button per tick.
    if (chainToBasic == 1) {
        SendDlgItemMessage(IDC_BASIC_OPERATION, BM_CLICK);
    } else if (chainToInterp == 1) {
        SendDlgItemMessage(IDC_INTERPOLATION, BM_CLICK);
    } else if (chainToConfig == 1) {
        SendDlgItemMessage(IDC_CONFIGURATION, BM_CLICK);
    }
    CDialog::OnTimer(id);
}

void CMovraDlg::OnDestroy() {
    CDialog::OnDestroy();
    // -1 stands for no timer, both before OnInitDialog sets one and after this handler has stopped
    // it.
    if (timerId == -1) return;
    KillTimer(static_cast<UINT_PTR>(timerId));
    timerId = -1;
}

void CMovraDlg::OnConfiguration() {
    const auto run = working_dialogs().axisConfiguration;
    if (run == nullptr) return;
    chainToConfig = 0;
    const INT_PTR result = run(m_ActiveSlotNo, m_ActiveAxis);
    if (result == kToBasicOperation) chainToBasic = 1;
    if (result == kToInterpolation) chainToInterp = 1;
}

void CMovraDlg::OnBasicOperation() {
    const auto run = working_dialogs().basicOperation;
    if (run == nullptr) return;
    chainToBasic = 0;
    if (run(m_ActiveSlotNo, m_ActiveAxis) == kToConfiguration) chainToConfig = 1;
}

void CMovraDlg::OnInterpolation() {
    const auto run = working_dialogs().interpolation;
    if (run == nullptr) return;
    chainToInterp = 0;
    if (run(m_ActiveSlotNo) == kToConfiguration) chainToConfig = 1;
}
