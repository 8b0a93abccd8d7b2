#pragma once
#include <string>

#include "platform/ui/types.h"

namespace tavro::ui {

// A message box, run modally over `owner` (none: over nothing); the button's id.
int run_message_box(HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace tavro::ui
