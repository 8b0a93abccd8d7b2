// Vorpan's application: the program's whole life is InitInstance, which
// binds the motion library and runs the one dialog.
#pragma once

#include "platform/ui/afx.h"

class CRemoteIoApp : public CWinApp {
public:
    CRemoteIoApp();

    // Always FALSE: the program ends when the dialog closes.
    BOOL InitInstance() override;
};
