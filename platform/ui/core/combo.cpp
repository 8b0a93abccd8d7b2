// Drop-down combo boxes with an edit part. CBN_SELCHANGE comes only from a
// user's choice (the list, or the arrow keys), never from CB_SETCURSEL.
#include "platform/ui/core/edit_text.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/text_param.h"
#include "platform/win32/text.h"

namespace tavro::ui {

namespace {

// Signed on purpose: callers compare it with indexes that may be negative, and against the
// unsigned size a -1 would convert to a huge value.
int count(const Window& w) { return static_cast<int>(w.items.size()); }

// Makes the edit part follow cur_sel: the entry's text is copied in and wholly selected, with the
// caret at the front, and CB_ERR empties it. The index is used unchecked, so cur_sel must be
// CB_ERR or a valid index before the call. It tells only the view; a caller acting for the user
// sends CBN_SELCHANGE itself.
void show_selection(Window& w) {
    w.text = w.cur_sel == CB_ERR ? std::string() : w.items[static_cast<std::size_t>(w.cur_sel)];
    w.caret = w.sel_start = 0;
    w.sel_end = char_count(w.text);
    mark_dirty(w);
    Desktop::get().changed(w, ChangeSelection | ChangeText);
}

// The user picks an entry: the list's notifications in the platform's order.
void user_choice(Window& w, int index) {
    // Each notification runs the parent's handler, which may destroy the combo. The handle is kept
    // and looked up again before every later step, so the sequence stops once the window is gone.
    HWND h = w.handle();
    notify_parent(w, CBN_DROPDOWN);
    Window* c = window(h);
    if (c == nullptr) return;
    c->cur_sel = index;
    show_selection(*c);
    notify_parent(*c, CBN_SELCHANGE);
    if ((c = window(h)) != nullptr) notify_parent(*c, CBN_SELENDOK);
    if ((c = window(h)) != nullptr) notify_parent(*c, CBN_CLOSEUP);
}

// Common end of typing, editing keys and pasting. A refused edit beeps, and an edit that changed
// nothing ends here without any notification.
void edited(Window& w, const EditResult& r) {
    if (r.refused) MessageBeep(MB_SIMPLEBEEP);
    if (!r.changed) return;
    HWND h = w.handle();
    // Edited text no longer stands for a list entry, so the selection is dropped even when the new
    // text happens to equal one.
    w.cur_sel = CB_ERR;
    mark_dirty(w);
    Desktop::get().changed(w, ChangeText | ChangeSelection);
    notify_parent(w, CBN_EDITUPDATE);
    if (Window* still = window(h)) notify_parent(*still, CBN_EDITCHANGE);
}

}  // namespace

LRESULT combo_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::get();
    switch (message) {
    case CB_RESETCONTENT:
        // items and item_data are parallel: entry i has its data at item_data[i]. Whatever adds or
        // removes in one must do the same in the other.
        w.items.clear();
        w.item_data.clear();
        w.cur_sel = CB_ERR;
        w.text.clear();
        mark_dirty(w);
        d.changed(w, ChangeItems | ChangeSelection | ChangeText);
        return CB_OKAY;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // A negative or too large index appends. With 3 entries, -1 and 7 both give 3, while 3
        // itself is a valid insert position at the end.
        int at = message == CB_ADDSTRING || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) > count(w)
                     ? count(w)
                     : static_cast<int>(wParam);
        w.items.insert(w.items.begin() + at, utf8_of_param(lParam));
        w.item_data.insert(w.item_data.begin() + at, 0);
        // Keeps the same entry selected when one is put at or before it: with entry 2 selected,
        // inserting at 1 makes it 3. CB_ERR is negative and so stays as it is.
        if (w.cur_sel >= at) ++w.cur_sel;
        mark_dirty(w);
        d.changed(w, ChangeItems);
        return at;
    }
    case CB_DELETESTRING: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count(w)) return CB_ERR;
        w.items.erase(w.items.begin() + at);
        w.item_data.erase(w.item_data.begin() + at);
        // Deleting the selected entry clears the selection, and deleting an earlier one moves it
        // down: selection 3 becomes 2 after deleting 1. The first test cannot trigger the second,
        // since CB_ERR is below any valid index.
        if (w.cur_sel == at) w.cur_sel = CB_ERR;
        if (w.cur_sel > at) --w.cur_sel;
        mark_dirty(w);
        d.changed(w, ChangeItems | ChangeSelection);
        return count(w);
    }
    case CB_GETCOUNT:
        return count(w);
    case CB_GETCURSEL:
        return w.cur_sel;
    case CB_SETCURSEL: {
        int at = static_cast<int>(wParam);
        // Out of range leaves no selection and answers CB_ERR.
        w.cur_sel = at >= 0 && at < count(w) ? at : CB_ERR;
        show_selection(w);
        return w.cur_sel == CB_ERR ? CB_ERR : w.cur_sel;
    }
    case CB_GETLBTEXT: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count(w)) return CB_ERR;
        // The message carries no buffer size, so the limit is the largest int and the caller's
        // buffer must hold the whole entry. CB_GETLBTEXTLEN gives the length to plan for.
        return copy_to_param(w.items[static_cast<std::size_t>(at)], lParam, 0x7FFFFFFF);
    }
    case CB_GETLBTEXTLEN: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count(w)) return CB_ERR;
        return program_length(w.items[static_cast<std::size_t>(at)]);
    }
    case CB_SETITEMDATA: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count(w)) return CB_ERR;
        w.item_data[static_cast<std::size_t>(at)] = static_cast<DWORD_PTR>(lParam);
        return CB_OKAY;
    }
    case CB_GETITEMDATA: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count(w)) return CB_ERR;
        return static_cast<LRESULT>(w.item_data[static_cast<std::size_t>(at)]);
    }
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        std::string wanted = utf8_of_param(lParam);
        // With an empty list the loop body never runs, so the remainder by n below never divides
        // by zero.
        int n = count(w);
        for (int k = 1; k <= n; ++k) {
            // The search starts after entry wParam and wraps, testing that entry last. With n = 3
            // and wParam = 1 the order is 2, 0, 1. A negative wParam is replaced on the next line
            // by a plain run from 0.
            int at = (static_cast<int>(wParam) + k + n) % n;
            if (static_cast<int>(wParam) < 0) at = k - 1;
            if (platform::iequals(w.items[static_cast<std::size_t>(at)], wanted)) {
                if (message == CB_SELECTSTRING) {
                    w.cur_sel = at;
                    show_selection(w);
                }
                return at;
            }
        }
        return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
        // Only the flag and the view are touched; a program opening the list this way causes no
        // CBN_DROPDOWN or CBN_CLOSEUP.
        w.dropped = wParam != 0;
        d.changed(w, ChangeState);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return w.dropped ? TRUE : FALSE;
    case kChooseEntry:
        // Input from the view is queued, so the list may have shrunk since the entry was picked;
        // an index that no longer fits is ignored.
        if (static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < count(w)) user_choice(w, static_cast<int>(wParam));
        return 0;
    case WM_SETTEXT:
        set_text(w, utf8_of_param(lParam));
        edit_reset_caret(w);
        return TRUE;
    case WM_CHAR:
        edited(w, edit_char(w, static_cast<char32_t>(wParam), false));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            // With nothing selected, both arrows pick entry 0. Otherwise they move by one and stop
            // at the ends without wrapping, and in an empty list 0 is already out of range.
            int at = w.cur_sel == CB_ERR ? 0 : w.cur_sel + (wParam == VK_DOWN ? 1 : -1);
            if (at < 0 || at >= count(w) || at == w.cur_sel) return 0;
            w.cur_sel = at;
            show_selection(w);
            notify_parent(w, CBN_SELCHANGE);
            return 0;
        }
        edited(w, edit_key(w, static_cast<UINT>(wParam), (lParam & kShiftFlag) != 0));
        // Also reports keys that left the text alone, for which edited() returns early and tells
        // the view nothing.
        d.changed(w, ChangeText);
        return 0;
    case WM_PASTE:
        edited(w, edit_replace_selection(w, d.clipboard));
        return 0;
    case WM_LBUTTONDOWN:
        d.set_focus(&w);
        return 0;
    case WM_SETFOCUS:
        notify_parent(w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notify_parent(w, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        // DLGC_WANTARROWS keeps the arrow keys from being used for dialog navigation, so they
        // reach the WM_KEYDOWN case above.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
