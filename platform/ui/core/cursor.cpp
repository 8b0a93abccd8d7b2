// Cursors: icons loaded by their resource number; the cursor set is kept.
#include "platform/ui/cursor.h"

#include <atomic>

#include "platform/ui/core/gdi_state.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

namespace {

std::atomic<HCURSOR> current{nullptr};

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int resource_id) {
    // Loaded as an icon, so a cursor here is an icon object; that is why DestroyIcon can free it
    // and icon_object can find its name.
    return static_cast<HCURSOR>(LoadImage(instance, resource_id, IMAGE_ICON, 0, 0, 0));
}

BOOL DestroyCursor(HCURSOR cursor) {
    // The current cursor is forgotten before it is destroyed, so cursor_name does not look up a
    // freed handle.
    if (current.load() == cursor) current = nullptr;
    return DestroyIcon(cursor);
}

// Returns the cursor that was set before, letting a caller put it back later.
HCURSOR SetCursor(HCURSOR cursor) { return current.exchange(cursor); }

HCURSOR GetCursor() { return current.load(); }

namespace tavro::ui {

std::string cursor_name() {
    const IconObject* icon = icon_object(current.load());
    return icon != nullptr ? icon->name : std::string();
}

}  // namespace tavro::ui
