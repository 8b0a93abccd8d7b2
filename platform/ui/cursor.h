#pragma once
// Cursors. A cursor resource is a picture of the resource set's icons (a
// cursor is an icon with a hot spot); nothing is shown headless: the cursor
// last set is kept for a test to read back.
#include <string>

#include "platform/ui/types.h"

HCURSOR LoadCursor(HINSTANCE instance, int resource_id);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace tavro::ui {

// The resource name of the cursor last set ("" for none or an unnamed one).
std::string cursor_name();

}  // namespace tavro::ui
