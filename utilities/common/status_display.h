// The three-pane status bar along the bottom of a utility dialog: the result
// code of a failing library call, the call's label and the code's name, or
// why a drive ended.
#pragma once

#include <string_view>

#include "platform/ui/afx.h"
#include "utilities/common/status_texts.h"

class StatusDisplay {
public:
    // Creates the bar on `dialog`: pane 0 (the first indicator, 90 wide),
    // pane 1 (the first indicator again, `labelWidth` wide), pane 2 (the third
    // indicator, as wide as the dialog), and lays the dialog's bars out.
    BOOL Create(CWnd* dialog, const UINT (&indicators)[3], int labelWidth);

    void ShowErrorStatus(int lastError, std::string_view label, ResultNameLookup names = standard_result_name);
    void ShowDriveFinishStatus(WORD endStatus);
    void ClearStatusPanes();

    CStatusBar& bar() { return bar_; }

private:
    void show(const StatusPaneTexts& texts);

    CStatusBar bar_;
};
