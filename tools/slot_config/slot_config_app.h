// Cadrel's application: the program's whole life is InitInstance, which runs
// the one dialog.
#pragma once

#include "platform/ui/afx.h"

class CSlotConfigApp : public CWinApp {
public:
    // Always FALSE: the program ends when the dialog closes.
    BOOL InitInstance() override;
};
