#include "tools/slot_config/slot_config_app.h"

#include "tools/slot_config/slot_config_dlg.h"

BOOL CSlotConfigApp::InitInstance() {
    CSlotConfigDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
