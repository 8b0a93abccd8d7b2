#pragma once
// Making a dialog's windows from its template.
#include "platform/ui/core/state.h"

namespace tavro::ui {

// Creates the dialog window and its controls (hidden, not yet initialised),
// attached to `object`.
Window& create_dialog(const DialogTemplate& t, Window* owner, CWnd& object);
// Sends WM_INITDIALOG, puts the focus where it answers, shows the dialog.
void init_dialog(Window& dialog);
// The owner a new modal dialog or message box gets: the given window's top
// level, else the innermost modal dialog.
Window* modal_owner(HWND given);
// Runs a created dialog modally with its owner disabled; destroys it after.
INT_PTR run_dialog(Window& dialog, Window* owner);
HICON icon_by_name(std::string_view name);

}  // namespace tavro::ui
