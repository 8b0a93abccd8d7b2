// The application object and the class library's global calls.
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"

#include "platform/ui/core/message_box.h"
#include "platform/ui/core/state.h"

namespace {
CWinApp* the_app = nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(tavro::ui::TextArg) { the_app = this; }

CWinApp::~CWinApp() {
    if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
HICON CWinApp::LoadIcon(UINT resource_id) const { return ::LoadIcon(nullptr, static_cast<int>(resource_id)); }

CWinApp* AfxGetApp() { return the_app; }
CWnd* AfxGetMainWnd() { return the_app == nullptr ? nullptr : the_app->m_pMainWnd; }
HINSTANCE AfxGetInstanceHandle() { return nullptr; }
HINSTANCE AfxGetResourceHandle() { return nullptr; }
void AfxEnableControlContainer() {}

int AfxMessageBox(tavro::ui::TextArg text, UINT type, UINT) {
    std::string caption(tavro::ui::app_title());
    return tavro::ui::run_message_box(nullptr, text.str(), caption, type);
}

int AfxMessageBox(UINT string_id, UINT type, UINT help_id) {
    bool found = false;
    std::string text = tavro::ui::string_resource_utf8(string_id, &found);
    return AfxMessageBox(tavro::ui::TextArg::utf8(text), type, help_id);
}

namespace tavro::ui {

int run_application(CWinApp& app) {
    Desktop::get().ui_thread = std::this_thread::get_id();
    app.InitInstance();
    return app.ExitInstance();
}

}  // namespace tavro::ui
