// The utility's application: find the cards, open them all, run the main
// window, close them again. The program's whole life is InitInstance.
#pragma once

#include "platform/ui/afx.h"
#include "utilities/motion/motion_api.h"

class CMovraApp : public CWinApp {
public:
    CMovraApp();
    ~CMovraApp() override;

    // Always FALSE: the program ends when it returns.
    BOOL InitInstance() override;

    int cardCount = 0;  // as the scan reported it

private:
    MotionApi api_;
    HMODULE library_ = nullptr;
};
