/*
 * Runs the whole program inside InitInstance. The library is loaded first, then the cards are
 * scanned and opened, and only then is the main window built, since it talks to the cards through
 * api_ as it is constructed. The module handle stays in library_ until the destructor frees it.
 */
#include "utilities/motion/movra_app.h"

#include "utilities/motion/movra_build.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/movra_texts.h"

namespace {

void show(std::string_view text) { AfxMessageBox(CString::FromUtf8(text), MB_OK, 0); }

}  // namespace

CMovraApp::CMovraApp() = default;

CMovraApp::~CMovraApp() {
    if (library_ != nullptr) FreeLibrary(library_);
}

BOOL CMovraApp::InitInstance() {
#ifndef UNICODE
    AfxEnableControlContainer();
    Enable3dControls();
#endif
    if (library_ == nullptr) library_ = load_motion_api(movra::kLibrary, api_);
    if (library_ == nullptr) {
        show(kLibraryMissingText);
        return FALSE;
    }
    WORD count = 0;
    // A scan that fails ends the program without a word.
    if (api_.tavro_scan(&count, nullptr) != 0) return FALSE;
    if (count < 1) {
        show(kNoCardText);
        return FALSE;
    }
    cardCount = static_cast<SHORT>(count);
    if (api_.tavro_open_all() != 0) {
        show(kOpenAllFailedText);
        return FALSE;
    }

    // The working dialogs reach the store through the application's main window.
    CMovraDlg dlg(api_, cardCount);
    m_pMainWnd = &dlg;
    const INT_PTR result = dlg.DoModal();
    // dlg is a local object, so the pointer to it is cleared before it goes out of scope.
    m_pMainWnd = nullptr;
    if (result == IDOK || result == IDCANCEL) api_.tavro_close_all();
    return FALSE;
}
