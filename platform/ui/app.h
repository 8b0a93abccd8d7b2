#pragma once
// The application object: one global instance of a class derived from
// CWinApp. The program's life is its InitInstance; FALSE ends the program.
#include "platform/ui/dialog.h"

class CWinApp : public CCmdTarget {
public:
    // Registers itself as the application (the last one constructed wins).
    explicit CWinApp(tavro::ui::TextArg app_name = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }
    HICON LoadIcon(UINT resource_id) const;
    HCURSOR LoadStandardCursor(LPCTSTR) const { return nullptr; }

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnHelp() {}
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxEnableControlContainer();
// A message box owned by the active window (or none), with the
// application's title as caption; shown also before any window exists.
int AfxMessageBox(tavro::ui::TextArg text, UINT type = MB_OK, UINT help_id = 0);
int AfxMessageBox(UINT string_id, UINT type = MB_OK, UINT help_id = 0);

namespace tavro::ui {
// Runs the application's program as the class library's entry does:
// InitInstance, then ExitInstance; returns the exit code.
int run_application(CWinApp& app);
}  // namespace tavro::ui
