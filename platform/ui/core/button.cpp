// Buttons: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#include "platform/ui/core/gdi_state.h"
#include "platform/ui/core/state.h"

namespace tavro::ui {

namespace {

bool is_check_kind(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The button's own reaction to a completed click, then the notification.
void clicked(Window& w) {
    HWND h = w.handle();
    switch (w.button_type()) {
    case BS_AUTOCHECKBOX:
        send(w, BM_SETCHECK, w.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        send(w, BM_SETCHECK, static_cast<WPARAM>((w.check + 1) % 3));
        break;
    case BS_AUTORADIOBUTTON: {
        send(w, BM_SETCHECK, BST_CHECKED);
        Window* parent = window(h) == nullptr ? nullptr : w.parent;
        if (parent == nullptr) break;
        // The other auto radio buttons of its group are cleared.
        const auto& all = parent->children;
        auto it = std::find(all.begin(), all.end(), &w);
        std::size_t at = static_cast<std::size_t>(it - all.begin());
        std::size_t first = at;
        while (first > 0 && (all[first]->style & WS_GROUP) == 0) --first;
        for (std::size_t i = first; i < all.size(); ++i) {
            if (i > first && (all[i]->style & WS_GROUP) != 0) break;
            Window* other = all[i];
            if (other != &w && other->kind == Kind::Button && other->button_type() == BS_AUTORADIOBUTTON &&
                other->check != BST_UNCHECKED) {
                send(*other, BM_SETCHECK, BST_UNCHECKED);
            }
        }
        break;
    }
    default:
        break;
    }
    if (Window* still = window(h)) notify_parent(*still, BN_CLICKED);
}

void press(Window& w) {
    w.tracking = true;
    send(w, BM_SETSTATE, TRUE);
}

void release(Window& w, bool click) {
    HWND h = w.handle();
    w.tracking = false;
    if (Desktop::get().capture == &w) Desktop::get().capture = nullptr;
    bool was_pushed = w.pushed;
    send(w, BM_SETSTATE, FALSE);
    Window* still = window(h);
    if (click && was_pushed && still != nullptr) clicked(*still);
}

UINT dialog_code(const Window& w) {
    switch (w.button_type()) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

void draw_owner(Window& w) {
    if (w.parent == nullptr) return;
    RECT client{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    HDC dc = window_dc(w);
    w.surface->texts.clear();
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(w.id);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (w.pushed ? ODS_SELECTED : 0) | (Desktop::get().focus == &w ? ODS_FOCUS : 0) |
                     (w.enabled() ? 0 : ODS_DISABLED);
    item.hwndItem = w.handle();
    item.hDC = dc;
    item.rcItem = client;
    HWND h = w.handle();
    send(*w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
    release_dc(dc);
    if (Window* still = window(h)) Desktop::get().changed(*still, ChangePixels);
}

}  // namespace

LRESULT button_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::get();
    DWORD type = w.button_type();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        d.set_focus(&w);
        if (window(w.handle()) == nullptr) return 0;
        d.capture = &w;
        press(w);
        return 0;
    case WM_LBUTTONUP:
        if (w.tracking) release(w, true);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX && !w.tracking) press(w);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && w.tracking) release(w, true);
        return 0;
    case WM_KILLFOCUS:
        if (w.tracking) release(w, false);
        mark_dirty(w);
        return 0;
    case WM_SETFOCUS:
        mark_dirty(w);
        return 0;
    case BM_CLICK: {
        if (!w.enabled()) return 0;
        HWND h = w.handle();
        send(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (Window* still = window(h)) send(*still, WM_LBUTTONUP, 0, 0);
        return 0;
    }
    case BM_SETCHECK:
        if (!is_check_kind(type)) return 0;
        if (w.check != static_cast<int>(wParam)) {
            w.check = static_cast<int>(wParam);
            mark_dirty(w);
            d.changed(w, ChangeState);
        }
        return 0;
    case BM_GETCHECK:
        return w.check;
    case BM_SETSTATE:
        if (w.pushed != (wParam != 0)) {
            w.pushed = wParam != 0;
            mark_dirty(w);
            d.changed(w, ChangeState);
        }
        return 0;
    case BM_GETSTATE:
        return w.check | (w.pushed ? BST_PUSHED : 0) | (d.focus == &w ? BST_FOCUS : 0);
    case BM_SETSTYLE:
        w.style = (w.style & 0xFFFF0000u) | LOWORD(wParam);
        mark_dirty(w);
        d.changed(w, ChangeStyle);
        return 0;
    case BM_SETIMAGE:
        return set_image(w, wParam, lParam);
    case BM_GETIMAGE:
        return get_image(w, wParam);
    case WM_GETDLGCODE:
        return dialog_code(w);
    case WM_PAINT:
        if (type == BS_OWNERDRAW) draw_owner(w);
        return 0;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
