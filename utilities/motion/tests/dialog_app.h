// An application whose start runs what the test or bench gave it (a working
// dialog, modal, as the main window would open it) and then ends.
#pragma once

#include <functional>

#include "platform/ui/afx.h"

namespace movratest {

class CDialogApp : public CWinApp {
public:
    std::function<void()> run;
    BOOL InitInstance() override {
        run();
        return FALSE;
    }
};

}  // namespace movratest
