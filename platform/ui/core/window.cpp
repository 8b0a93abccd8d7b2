// What every window shares: delivery of messages, the common default
// handling, enabling, showing, focus moves and dialog navigation.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/ui/core/state.h"
#include "platform/ui/core/text_param.h"

namespace tavro::ui {

Window* window(HWND hwnd) { return Desktop::get().find(hwnd); }

Window& must(HWND hwnd) {
    Window* w = window(hwnd);
    // For callers that cannot go on without a window; those that can use window() and test for
    // null.
    if (w == nullptr) throw std::logic_error("not a window");
    return *w;
}

// The spy sees the message before any handler. A window with a C++ object gives it to that
// object's WindowProc, and default_proc runs from here only when there is none.
LRESULT Desktop::deliver_message(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool posted) {
    if (spy != nullptr) spy->message(w.handle(), message, wParam, lParam, posted);
    if (w.object != nullptr) return w.object->WindowProc(message, wParam, lParam);
    return default_proc(w, message, wParam, lParam);
}

LRESULT send(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return Desktop::get().deliver_message(w, message, wParam, lParam, false);
}

// Picks the handler by kind. The handlers fall back on common_proc for what they do not treat
// themselves, as tree_proc does.
LRESULT default_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (w.kind) {
    case Kind::Dialog: return dialog_proc(w, message, wParam, lParam);
    case Kind::Button: return button_proc(w, message, wParam, lParam);
    case Kind::Edit: return edit_proc(w, message, wParam, lParam);
    case Kind::Static: return static_proc(w, message, wParam, lParam);
    case Kind::ComboBox: return combo_proc(w, message, wParam, lParam);
    case Kind::TreeView: return tree_proc(w, message, wParam, lParam);
    case Kind::StatusBar: return status_proc(w, message, wParam, lParam);
    }
    return 0;
}

void mark_dirty(Window& w) {
    w.dirty = true;
}

LRESULT set_image(Window& w, WPARAM type, LPARAM image) {
    // Read before the slot is overwritten. The previous handle goes back to the caller, and
    // nothing is freed here.
    LRESULT old = get_image(w, type);
    // Any type other than IMAGE_ICON uses the bitmap slot, the same split as in get_image, so the
    // two must change together.
    if (type == IMAGE_ICON) {
        w.image_icon = reinterpret_cast<HICON>(image);
    } else {
        w.image_bitmap = reinterpret_cast<HBITMAP>(image);
    }
    mark_dirty(w);
    Desktop::get().changed(w, ChangeImage);
    return old;
}

LRESULT get_image(const Window& w, WPARAM type) {
    return type == IMAGE_ICON ? reinterpret_cast<LRESULT>(w.image_icon) : reinterpret_cast<LRESULT>(w.image_bitmap);
}

void set_text(Window& w, std::string utf8) {
    w.text = std::move(utf8);
    mark_dirty(w);
    Desktop::get().changed(w, ChangeText);
}

LRESULT common_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::get();
    switch (message) {
    case WM_SETTEXT:
        set_text(w, utf8_of_param(lParam));
        return TRUE;
    case WM_GETTEXT:
        // For this message wParam is the buffer's capacity in program units and lParam the buffer.
        return copy_to_param(w.text, lParam, wParam);
    case WM_GETTEXTLENGTH:
        // Counts units of the program's form, which can differ from the UTF-8 size: "é" is two
        // bytes in w.text but one UTF-16 unit.
        return program_length(w.text);
    case WM_SETFONT:
        w.font = reinterpret_cast<CFont*>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w.font);
    case WM_SETICON: {
        // A reference to the chosen slot lets the swap below serve both sizes; any value but
        // ICON_BIG means the small icon.
        HICON& slot = wParam == ICON_BIG ? w.icon_big : w.icon_small;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        d.changed(w, ChangeImage);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_ENABLE:
        // The style bit was already flipped by enable() before it sent this message, so only the
        // repaint and the report are left.
        mark_dirty(w);
        d.changed(w, ChangeState);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_MOUSEMOVE:
        // A window that asked for the leave report gets it when the mouse
        // moves onto another window.
        return 0;
    default:
        return 0;
    }
}

void notify_parent(Window& w, UINT code) {
    Window* parent = w.parent;
    if (parent == nullptr) return;
    // The parent's handler runs before this returns and can destroy w, so a caller that goes on
    // using the window should look it up again by handle.
    send(*parent, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.handle()));
}

Window* dialog_of(Window& w) {
    // Starts at the window itself, so a dialog is its own answer and a control in nested dialogs
    // gets the innermost.
    for (Window* p = &w; p != nullptr; p = p->parent) {
        if (p->kind == Kind::Dialog) return p;
    }
    return nullptr;
}

Window* top_level_of(Window& w) {
    // Follows parents but not owners, so an owned dialog is its own top level.
    Window* p = &w;
    while (p->parent != nullptr) p = p->parent;
    return p;
}

// Looks at the window's own flags and not at those of its ancestors.
bool takes_input(const Window& w) { return w.enabled() && w.visible(); }

// A child's rectangle is relative to its parent, so the offsets add up: a button at (10, 20) in a
// dialog at (100, 50) starts at (110, 70).
POINT screen_origin(const Window& w) {
    POINT p{0, 0};
    for (const Window* c = &w; c != nullptr; c = c->parent) {
        p.x += c->rect.left;
        p.y += c->rect.top;
    }
    return p;
}

namespace {

bool is_tab_stop(const Window& w) { return (w.style & WS_TABSTOP) != 0 && takes_input(w); }

// The group a control is in: from the WS_GROUP control at or before it to
// the control before the next WS_GROUP.
std::pair<std::size_t, std::size_t> group_of(const std::vector<Window*>& all, std::size_t at) {
    // Both ends are inclusive. With WS_GROUP on controls 0 and 3 of five, control 2 gives {0, 2}
    // and control 4 gives {3, 4}. Without a marked control before it, the group starts at 0.
    std::size_t first = at;
    while (first > 0 && (all[first]->style & WS_GROUP) == 0) --first;
    std::size_t last = at;
    while (last + 1 < all.size() && (all[last + 1]->style & WS_GROUP) == 0) ++last;
    return {first, last};
}

bool is_auto_radio(const Window& w) { return w.kind == Kind::Button && w.button_type() == BS_AUTORADIOBUTTON; }

}  // namespace

Window* next_tab_item(Window& dialog, Window* from, bool previous) {
    const auto& all = dialog.children;
    if (all.empty()) return nullptr;
    std::size_t n = all.size();
    std::size_t start = 0;
    auto it = std::find(all.begin(), all.end(), from);
    if (it != all.end()) {
        start = static_cast<std::size_t>(it - all.begin());
    } else {
        // Chosen so that the first step lands on an end of the list: with four controls, forward
        // goes from 3 to 0 and backward from 0 to 3.
        start = previous ? 0 : n - 1;
    }
    // Tab and Shift+Tab leave the radio group they start in.
    const bool from_radio = it != all.end() && is_auto_radio(*from);
    // The pair {n, n} is a filler outside the valid indexes, and it is read only when the start is
    // a radio button.
    const auto [own_first, own_last] = from_radio ? group_of(all, start) : std::pair<std::size_t, std::size_t>{n, n};
    // Going up to n brings the search back to its start, so a lone tab stop that is not a radio
    // button is its own successor.
    for (std::size_t step = 1; step <= n; ++step) {
        // Adding n first keeps the unsigned difference from wrapping: from 1 back by 3 among 4
        // gives (1 + 4 - 3) % 4 = 2.
        std::size_t i = previous ? (start + n - step) % n : (start + step) % n;
        if (!is_tab_stop(*all[i])) continue;
        const bool radio = is_auto_radio(*all[i]);
        if (radio && from_radio && i >= own_first && i <= own_last) continue;
        // In a radio group the Tab lands on the checked button.
        if (radio) {
            auto [first, last] = group_of(all, i);
            for (std::size_t k = first; k <= last; ++k) {
                // The checked button needs no WS_TABSTOP of its own. With none checked, the tab
                // stop that led here is used.
                if (all[k]->check == BST_CHECKED && takes_input(*all[k])) return all[k];
            }
        }
        return all[i];
    }
    return nullptr;
}

Window* next_group_item(Window& dialog, Window* from, bool previous) {
    const auto& all = dialog.children;
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return nullptr;
    std::size_t at = static_cast<std::size_t>(it - all.begin());
    // Arrow moves wrap inside this range. In a group from 2 to 4, going forward from 4 gives
    // offset (2 + 1) % 3 = 0, so control 2; going back from 2 gives control 4.
    auto [first, last] = group_of(all, at);
    std::size_t size = last - first + 1;
    // Stops short of the full circle, so the starting control is not returned and a group with no
    // other usable control gives null.
    for (std::size_t step = 1; step < size; ++step) {
        std::size_t offset = at - first;
        std::size_t i = first + (previous ? (offset + size - step) % size : (offset + step) % size);
        if (takes_input(*all[i])) return all[i];
    }
    return nullptr;
}

namespace {

// The focus leaves a window that can no longer have it: to the next tab
// stop of its dialog, else the dialog itself.
void move_focus_from(Window& w) {
    Desktop& d = Desktop::get();
    if (d.focus == nullptr) return;
    bool inside = false;
    for (Window* p = d.focus; p != nullptr; p = p->parent) {
        // The focus may sit on a descendant, which loses it along with this window.
        if (p == &w) inside = true;
    }
    if (!inside) return;
    Window* dialog = dialog_of(w);
    if (dialog == nullptr || dialog == &w) {
        // When the window is the dialog itself, or has none around it, there is no neighbour to
        // take over.
        d.set_focus(nullptr);
        return;
    }
    Window* next = next_tab_item(*dialog, &w, false);
    // With no other tab stop the dialog takes the focus, which keeps the keyboard within it.
    d.set_focus(next != nullptr && next != &w ? next : dialog);
}

}  // namespace

void enable(Window& w, bool on) {
    // An unchanged state sends no message and moves no focus.
    if (w.enabled() == on) return;
    HWND h = w.handle();
    if (on) {
        w.style &= ~WS_DISABLED;
    } else {
        w.style |= WS_DISABLED;
    }
    // The style is changed before this, so a handler that asks sees the new state.
    send(w, WM_ENABLE, on ? TRUE : FALSE);
    Window* still = window(h);
    // Runs after the style change, so the search for a new tab stop passes over this window. The
    // fresh lookup covers a handler that destroyed it.
    if (!on && still != nullptr) move_focus_from(*still);
}

void show(Window& w, bool on) {
    if (w.visible() == on) return;
    HWND h = w.handle();
    if (on) {
        w.style |= WS_VISIBLE;
    } else {
        w.style &= ~WS_VISIBLE;
    }
    mark_dirty(w);
    send(w, WM_SHOWWINDOW, on ? TRUE : FALSE);
    Window* still = window(h);
    // The WM_SHOWWINDOW handler may have destroyed the window, so the report and the focus move
    // use the new lookup.
    if (still == nullptr) return;
    Desktop::get().changed(*still, ChangeState);
    if (!on) move_focus_from(*still);
}

}  // namespace tavro::ui

// ---- the platform's window calls on handles ---------------------------------------------

using tavro::ui::Desktop;
using tavro::ui::window;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* w = window(hwnd);
    return w == nullptr ? 0 : tavro::ui::send(*w, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null handle is accepted and queued for no window in particular, whereas a non-null one
    // must exist at the time of posting.
    if (hwnd != nullptr && window(hwnd) == nullptr) return FALSE;
    Desktop::get().post(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int code) { Desktop::get().quit(code); }

HWND GetDlgItem(HWND dialog, int id) {
    auto* w = window(dialog);
    if (w == nullptr) return nullptr;
    // Searches direct children only and returns the first match when ids repeat.
    for (auto* child : w->children) {
        if (child->id == id) return child->handle();
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    auto* w = window(hwnd);
    return w == nullptr ? 0 : w->id;
}

HWND GetParent(HWND hwnd) {
    auto* w = window(hwnd);
    if (w == nullptr) return nullptr;
    if (w->parent != nullptr) return w->parent->handle();
    // A window without a parent reports its owner, so null means that it has neither.
    return w->owner == nullptr ? nullptr : w->owner->handle();
}

BOOL IsWindow(HWND hwnd) { return window(hwnd) != nullptr; }

BOOL IsWindowEnabled(HWND hwnd) {
    auto* w = window(hwnd);
    return w != nullptr && w->enabled();
}

BOOL IsWindowVisible(HWND hwnd) {
    auto* w = window(hwnd);
    if (w == nullptr) return FALSE;
    // A window counts as visible only if its whole chain of parents is; the flag on w alone is
    // what show() changes.
    for (auto* p = w; p != nullptr; p = p->parent) {
        if (!p->visible()) return FALSE;
    }
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto* w = window(hwnd);
    if (w == nullptr) return FALSE;
    // Read before the change, because the result tells the earlier state: TRUE if the window had
    // been disabled.
    BOOL was_disabled = !w->enabled();
    tavro::ui::enable(*w, enable != FALSE);
    return was_disabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
    auto* w = window(hwnd);
    if (w == nullptr) return FALSE;
    BOOL was_visible = w->visible();
    // Any command except SW_HIDE simply shows the window; minimizing or maximizing has no separate
    // effect here. As in EnableWindow, the result is the earlier state.
    tavro::ui::show(*w, command != SW_HIDE);
    return was_visible;
}

HWND GetFocus() {
    auto* f = Desktop::get().focus;
    return f == nullptr ? nullptr : f->handle();
}

HWND SetFocus(HWND hwnd) {
    // Kept as a handle and not a pointer, since the focus change can run handlers that destroy the
    // old window.
    HWND old = GetFocus();
    auto* w = window(hwnd);
    // Null is a valid request that clears the focus; an unknown handle changes nothing.
    if (hwnd != nullptr && w == nullptr) return nullptr;
    Desktop::get().set_focus(w);
    return old;
}

HWND GetActiveWindow() {
    auto& d = Desktop::get();
    // The innermost modal dialog wins over the recorded active window.
    if (!d.modal_stack.empty()) return d.modal_stack.back()->handle();
    return d.active == nullptr ? nullptr : d.active->handle();
}

namespace {

// The deepest visible window at a screen point, topmost (innermost modal) first.
tavro::ui::Window* hit(tavro::ui::Window& w, POINT p) {
    // Hiding a window takes its children out of the search as well.
    if (!w.visible()) return nullptr;
    POINT o = tavro::ui::screen_origin(w);
    // The right and bottom edges are outside. Children are reached only through this test, so a
    // part that sticks out of the parent cannot be hit.
    if (p.x < o.x || p.y < o.y || p.x >= o.x + (w.rect.right - w.rect.left) || p.y >= o.y + (w.rect.bottom - w.rect.top)) {
        return nullptr;
    }
    // Later children are tried first, so where siblings overlap the last one wins.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        if (auto* found = hit(**it, p)) return found;
    }
    return &w;
}

}  // namespace

HWND WindowFromPoint(POINT screen) {
    auto tops = Desktop::get().top_levels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (auto* found = hit(**it, screen)) return found->handle();
    }
    return nullptr;
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr) return FALSE;
    *point = Desktop::get().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Desktop::get().cursor = POINT{x, y};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    auto* w = window(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    // The client area starts at the window's own corner, as there is no frame in this model;
    // ClientToScreen adds back the same origin.
    POINT o = tavro::ui::screen_origin(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    auto* w = window(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = tavro::ui::screen_origin(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    auto* w = window(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    auto* w = window(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    // The size comes from the stored rectangle and the position from the parents. A child stored
    // from 10 to 60 in a parent at 100 spans 110 to 160.
    POINT o = tavro::ui::screen_origin(*w);
    *rect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
    return TRUE;
}

// The rectangle and erase flag are unnamed and unused: the window is marked dirty as a whole.
BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL) {
    auto* w = window(hwnd);
    if (w == nullptr) return FALSE;
    tavro::ui::mark_dirty(*w);
    return TRUE;
}

LONG GetWindowLong(HWND hwnd, int index) {
    auto* w = window(hwnd);
    if (w == nullptr) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
    if (index == GWL_ID) return w->id;
    return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    auto* w = window(hwnd);
    if (w == nullptr) return 0;
    // Read before the writes, as the previous value is the result. A style written here sends no
    // WM_ENABLE or WM_SHOWWINDOW and moves no focus, unlike EnableWindow and ShowWindow.
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_STYLE) w->style = static_cast<DWORD>(value);
    if (index == GWL_EXSTYLE) w->ex_style = static_cast<DWORD>(value);
    if (index == GWL_ID) w->id = value;
    tavro::ui::mark_dirty(*w);
    Desktop::get().changed(*w, tavro::ui::ChangeStyle);
    return old;
}

BOOL SetWindowText(HWND hwnd, tavro::ui::TextArg text) {
    auto* w = window(hwnd);
    if (w == nullptr) return FALSE;
    // Has to outlive the send, since the message carries a pointer into it. Delivery is
    // synchronous, so a local is enough.
    tavro::ui::ProgramText program(text.str());
    tavro::ui::send(*w, WM_SETTEXT, 0, program.param());
    return TRUE;
}

namespace {

template <class C>
int get_text(HWND hwnd, C* out, int capacity) {
    auto* w = window(hwnd);
    if (w == nullptr || capacity <= 0) return 0;
    // Reads the stored text directly without sending WM_GETTEXT, so an object's WindowProc has no
    // say in the result.
    return tavro::ui::copy_out(w->text, out, capacity);
}

}  // namespace

int GetWindowText(HWND hwnd, char* out, int capacity) { return get_text(hwnd, out, capacity); }
int GetWindowText(HWND hwnd, char16_t* out, int capacity) { return get_text(hwnd, out, capacity); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, void (*)(HWND, UINT, UINT_PTR, DWORD)) {
    if (window(hwnd) == nullptr) return 0;
    return Desktop::get().set_timer(hwnd, id, elapse_ms);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) { return Desktop::get().kill_timer(hwnd, id) ? TRUE : FALSE; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT request) {
    if (request == nullptr) return FALSE;
    auto* w = window(request->hwndTrack);
    if (w == nullptr) return FALSE;
    // Cancel wins: TME_LEAVE with TME_CANCEL turns the report off, and so does a request without
    // TME_LEAVE.
    w->tracking_leave = (request->dwFlags & TME_LEAVE) != 0 && (request->dwFlags & TME_CANCEL) == 0;
    return TRUE;
}

SHORT GetKeyState(int key) {
    // Only Shift is tracked. A pressed key is reported in the top bit, so the SHORT is negative.
    return key == VK_SHIFT && Desktop::get().shift ? static_cast<SHORT>(0x8000) : 0;
}
SHORT GetAsyncKeyState(int key) { return GetKeyState(key); }

BOOL MessageBeep(UINT type) {
    auto& d = Desktop::get();
    // Counted even when neither a spy nor a view is attached.
    ++d.beeps;
    if (d.spy != nullptr) d.spy->beep();
    if (d.view != nullptr) d.view->beep(type);
    return TRUE;
}

namespace {
unsigned long crt_state = 1;
}

int crt_rand() {
    // A linear congruential step. From the initial state 1 it gives 2745024, whose bits from 16 up
    // are 41, the first number returned. Only bits 16 to 30 are used, so the results lie in 0 to
    // 32767 and do not depend on the width of unsigned long.
    crt_state = crt_state * 214013u + 2531011u;
    return static_cast<int>((crt_state >> 16) & 0x7FFF);
}

// The same seed repeats the same sequence.
void crt_srand(unsigned seed) { crt_state = seed; }

// Draws from the same state as crt_rand, so calls to either one advance the other.
DWORD Random() { return static_cast<DWORD>(crt_rand()); }
