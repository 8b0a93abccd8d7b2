// Statics: text, and icon statics (the lamps) whose icon may be changed.
#include "platform/ui/core/state.h"

namespace tavro::ui {

LRESULT static_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::get();
    switch (message) {
    case STM_SETICON: {
        HICON old = w.image_icon;
        w.image_icon = reinterpret_cast<HICON>(wParam);
        mark_dirty(w);
        d.changed(w, ChangeImage);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(w.image_icon);
    case STM_SETIMAGE: {
        LRESULT old = 0;
        if (wParam == IMAGE_ICON) {
            old = reinterpret_cast<LRESULT>(w.image_icon);
            w.image_icon = reinterpret_cast<HICON>(lParam);
        } else {
            old = reinterpret_cast<LRESULT>(w.image_bitmap);
            w.image_bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        mark_dirty(w);
        d.changed(w, ChangeImage);
        return old;
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(w.image_icon) : reinterpret_cast<LRESULT>(w.image_bitmap);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
