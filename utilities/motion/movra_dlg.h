// The utility's main window: three navigation buttons that open the working
// dialogs, a 200 ms timer by which one dialog hands over to the next, and
// the parameter store the dialogs share.
#pragma once

#include "platform/ui/afx.h"
#include "utilities/motion/param_store.h"
#include "utilities/motion/shaded_button.h"

class CMovraDlg : public CDialog, public ParamStore {
public:
    CMovraDlg(const MotionApi& api, int cardCount, CWnd* parent = nullptr);
    ~CMovraDlg() override;

#ifdef UNICODE
    void LoadConfigBin(const char16_t* path);
    void SaveConfigBin(const char16_t* path);
#else
    void LoadConfigIni(const char* path);
    void SaveConfigIni(const char* path);
#endif

    int m_ActiveAxis = 0;       // axis code last selected in a working dialog, 0 none
    int m_ActiveSlotNo = 255;   // card id last selected, 255 none

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnConfiguration();
    afx_msg void OnBasicOperation();
    afx_msg void OnInterpolation();
    DECLARE_MESSAGE_MAP()

private:
    CShadedButton interpolationButton_, basicButton_, configButton_;
    CBitmap picture_;
    HICON m_hIcon;
    int timerId = -1;
    int chainToBasic = 0;
    int chainToConfig = 0;
    int chainToInterp = 0;
};

// The main window of the running program (null outside its run).
CMovraDlg* movra_main_window();
