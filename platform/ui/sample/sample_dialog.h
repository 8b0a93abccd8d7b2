#pragma once
// A sample dialog program with every control kind the dialog programs use:
// the class library's own test bed and its screenshot subject.
#include "platform/ui/afx.h"
#include "platform/ui/sample/resource.h"

// An owner-drawn button that paints its face, frame and caption itself.
class CDrawnButton : public CButton {
public:
    int paints = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

// Opened modally from the main dialog's timer, as the programs' working dialogs are.
class CWorkingDlg : public CDialog {
public:
    explicit CWorkingDlg(CWnd* parent) : CDialog(IDD_WORKING, parent) {}
    int timer_ticks = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnAsk();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()
};

class CSampleDlg : public CDialog {
public:
    explicit CSampleDlg(CWnd* parent = nullptr);

    // What the handlers saw, for the tests.
    int count_changes = 0;
    int mode_changes = 0;
    int enable_clicks = 0;
    int radio_clicks = 0;
    int tree_changes = 0;
    int ticks = 0;
    int last_answer = 0;
    CString last_file;
    bool work_pending = false;
    bool readouts_live = true;
    bool readouts_steady = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnChangeCount();
    afx_msg void OnSelchangeMode();
    afx_msg void OnEnable();
    afx_msg void OnRadio(UINT id);
    afx_msg void OnStart();
    afx_msg void OnAsk();
    afx_msg void OnOpen();
    afx_msg void OnWork();
    afx_msg void OnSelchangedTree(NMHDR* header, LRESULT* result);
    afx_msg void OnUpdateStart(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    CDrawnButton drawn_;
    CTreeCtrl tree_;
    CComboBox mode_;
    CStatusBar status_;
    CImageList images_;
    CBitmap picture_;  // an 8-bit bottom-up DIB section, shown by IDC_PICTURE
    int enable_ = 0;
};

// The picture IDC_PICTURE shows: kPictureWidth x kPictureHeight, its top half
// in palette colour 1, its bottom half in colour 2.
inline constexpr int kPictureWidth = 64;
inline constexpr int kPictureHeight = 48;
inline constexpr COLORREF kPictureTop = RGB(255, 128, 0);
inline constexpr COLORREF kPictureBottom = RGB(0, 64, 192);

class CSampleApp : public CWinApp {
public:
    BOOL InitInstance() override;
    INT_PTR main_result = 0;
    // Whether the timer refreshes the 20 read-outs (off: ticks that change nothing).
    bool live_readouts = true;
    // With live read-outs: whether each tick writes them with the same texts
    // (read-out n shows n), as a program rewrites values that did not move.
    bool steady_readouts = false;
};
