// Edits: single-line text with ES_NUMBER, ES_READONLY and the alignments;
// EN_CHANGE on every keystroke that changes the text and on every program
// write, also one that leaves the text as it was.
#include "platform/ui/core/edit_text.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/text_param.h"

namespace tavro::ui {

namespace {

void changed_by_user(Window& w, const EditResult& r) {
    HWND h = w.handle();
    if (r.refused) MessageBeep(MB_SIMPLEBEEP);
    if (!r.changed) {
        Desktop::get().changed(w, ChangeText);
        return;
    }
    mark_dirty(w);
    Desktop::get().changed(w, ChangeText);
    notify_parent(w, EN_UPDATE);
    if (Window* still = window(h)) notify_parent(*still, EN_CHANGE);
}

bool read_only(const Window& w) { return (w.style & ES_READONLY) != 0; }

}  // namespace

LRESULT edit_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        HWND h = w.handle();
        set_text(w, utf8_of_param(lParam));
        edit_reset_caret(w);
        notify_parent(w, EN_UPDATE);
        if (Window* still = window(h)) notify_parent(*still, EN_CHANGE);
        return TRUE;
    }
    case WM_CHAR:
        if (read_only(w)) return 0;
        changed_by_user(w, edit_char(w, static_cast<char32_t>(wParam), (w.style & ES_NUMBER) != 0));
        return 0;
    case WM_KEYDOWN: {
        if (wParam == VK_DELETE && read_only(w)) return 0;
        bool shift = (lParam & kShiftFlag) != 0;
        changed_by_user(w, edit_key(w, static_cast<UINT>(wParam), shift));
        return 0;
    }
    case WM_PASTE:
        // Pasted text is not filtered by ES_NUMBER.
        if (read_only(w)) return 0;
        changed_by_user(w, edit_replace_selection(w, Desktop::get().clipboard));
        return 0;
    case WM_CLEAR:
        if (read_only(w)) return 0;
        changed_by_user(w, edit_replace_selection(w, ""));
        return 0;
    case EM_SETSEL:
        edit_set_selection(w, static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
        Desktop::get().changed(w, ChangeText);
        return 0;
    case EM_GETSEL:
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(w.sel_start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(w.sel_end);
        return MAKELONG(w.sel_start, w.sel_end);
    case EM_REPLACESEL: {
        EditResult r = edit_replace_selection(w, utf8_of_param(lParam));
        if (!r.changed) return 0;
        HWND h = w.handle();
        mark_dirty(w);
        Desktop::get().changed(w, ChangeText);
        notify_parent(w, EN_UPDATE);
        if (Window* still = window(h)) notify_parent(*still, EN_CHANGE);
        return 0;
    }
    case EM_SETREADONLY:
        w.style = wParam != 0 ? (w.style | ES_READONLY) : (w.style & ~ES_READONLY);
        mark_dirty(w);
        Desktop::get().changed(w, ChangeStyle);
        return TRUE;
    case EM_LIMITTEXT:
        w.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Desktop::get().set_focus(&w);
        return 0;
    case WM_SETFOCUS:
        mark_dirty(w);
        notify_parent(w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        mark_dirty(w);
        notify_parent(w, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
