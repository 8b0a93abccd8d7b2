#include "utilities/remote_io/remote_io_app.h"

#include "utilities/common/startup_texts.h"
#include "utilities/remote_io/remote_io_dlg.h"

CRemoteIoApp::CRemoteIoApp() = default;

BOOL CRemoteIoApp::InitInstance() {
    RemoteIoApi api;
    const HMODULE library = load_remote_io_api(vorpan::kLibrary, api);
    if (library == nullptr) {
        AfxMessageBox(CString::FromUtf8(kLibraryMissingText), MB_OK, 0);
        return FALSE;
    }
    {
        CRemoteIoDlg dlg(api);
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    FreeLibrary(library);
    return FALSE;
}
