// The main window's way into the three working dialogs. Each entry runs its
// dialog modally with the user's card and axis selection, hands the
// selection back and returns the dialog's end code; an entry is null while
// its dialog is not part of the program, and the main window's button for it
// is then disabled.
#pragma once

#include "platform/ui/afx.h"

struct WorkingDialogs {
    INT_PTR (*axisConfiguration)(int& slot, int& axis) = nullptr;
    INT_PTR (*basicOperation)(int& slot, int& axis) = nullptr;
    INT_PTR (*interpolation)(int& slot) = nullptr;
};

WorkingDialogs& working_dialogs();

// The end codes by which a working dialog hands over to the next one.
inline constexpr INT_PTR kToBasicOperation = IDOK;  // Axis Configuration
inline constexpr INT_PTR kToInterpolation = 6;      // Axis Configuration
inline constexpr INT_PTR kToConfiguration = IDOK;   // Basic Operation, Interpolation Move
