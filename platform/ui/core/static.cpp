// Statics: text, icon statics (the lamps) whose icon may be changed, and
// bitmap statics.
#include "platform/ui/core/state.h"

namespace tavro::ui {

LRESULT static_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case STM_SETICON:
        return set_image(w, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_GETICON:
        return get_image(w, IMAGE_ICON);
    case STM_SETIMAGE:
        return set_image(w, wParam, lParam);
    case STM_GETIMAGE:
        return get_image(w, wParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        // A bitmap static paints its bitmap as it is now: a program that
        // rewrote a DIB section's bits and invalidated the static shows them.
        if ((w.style & SS_TYPEMASK) == SS_BITMAP) Desktop::get().changed(w, ChangePixels);
        return 0;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
