// User input, queued as the platform queues it: what a test injects and what
// a real window raises.
#include <algorithm>
#include <optional>

#include "platform/ui/core/edit_text.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/tree.h"

namespace tavro::ui {

namespace {

// Turns test gestures such as clicks, keys and tree picks into the messages a real window would
// get, and queues them on the shared Desktop. Mouse gestures first go through move_cursor, which
// updates the cursor position and the hover state at once, while the button messages wait in the
// queue. Tree gestures work out a client point from the item's row and then take the ordinary
// click path.
Window* hovered = nullptr;  // the window the mouse is over, for the leave report

void post(HWND hwnd, UINT message, WPARAM w = 0, LPARAM l = 0) { Desktop::get().post_input(MSG{hwnd, message, w, l, 0, {0, 0}}); }

POINT centre(HWND hwnd) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

void move_cursor(HWND hwnd, POINT client) {
    Desktop& d = Desktop::get();
    Window* w = window(hwnd);
    POINT screen = client;
    ::ClientToScreen(hwnd, &screen);
    d.cursor = screen;
    if (hovered != nullptr && hovered != w && window(hovered->handle()) == hovered && hovered->tracking_leave) {
        // Cleared before posting, so one tracking request yields at most one leave report.
        hovered->tracking_leave = false;
        // The leave report is a posted message, not input.
        Desktop::get().post(MSG{hovered->handle(), WM_MOUSELEAVE, 0, 0, 0, {0, 0}});
    }
    hovered = w;
}

// The row of a tree's item counted from the first row shown (none when the
// item is inside a closed one).
std::optional<int> shown_row(Window& tree, TreeItem* item) {
    auto rows = tree_visible(tree);
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return std::nullopt;
    // The count starts at the scroll position: with first_visible 2, the item at index 5 is row 3
    // and the item at index 1 is row -1. A caller that needs the item on screen has to check the
    // range itself.
    return static_cast<int>(it - rows.begin()) - tree_of(tree).first_visible;
}

}  // namespace

void set_presenter(Presenter* presenter) { Desktop::get().view = presenter; }
Presenter* presenter() { return Desktop::get().view; }

namespace input {

void click_at(HWND hwnd, POINT client) {
    move_cursor(hwnd, client);
    post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    post(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

void click(HWND hwnd) { click_at(hwnd, centre(hwnd)); }

void double_click(HWND hwnd) {
    POINT p = centre(hwnd);
    move_cursor(hwnd, p);
    LPARAM at = MAKELPARAM(p.x, p.y);
    post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    post(hwnd, WM_LBUTTONUP, 0, at);
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN, as Windows
    // does it, with its own release after it.
    post(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    post(hwnd, WM_LBUTTONUP, 0, at);
}

void press(HWND hwnd, POINT client) {
    move_cursor(hwnd, client);
    post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
}

void release(HWND hwnd, POINT client) {
    move_cursor(hwnd, client);
    post(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

void mouse_move(HWND hwnd, POINT client) {
    move_cursor(hwnd, client);
    post(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

void key(UINT vk, bool shift) {
    // Bit 0 is a repeat count of one. Shift travels inside the message, so it still holds when the
    // message is handled later.
    LPARAM flags = 1 | (shift ? kShiftFlag : 0);
    post(focus_target(), WM_KEYDOWN, vk, flags);
    // Bits 30 and 31 say that the key was down before and is now being released. The focus target
    // is asked for while posting, not when the message is handled.
    post(focus_target(), WM_KEYUP, vk, flags | (LPARAM{3} << 30));
}

void type(std::string_view utf8) {
    // One message goes out per code point, not per byte: "é" is two bytes of UTF-8 but one
    // WM_CHAR.
    for (char32_t c : utf32_of(std::string(utf8))) post(focus_target(), WM_CHAR, c, 1);
}

void choose(HWND combo, int index) {
    move_cursor(combo, centre(combo));
    post(combo, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    post(combo, WM_LBUTTONUP, 0, 0);
    // Queued behind the click, so the combo handles the press and release before the choice.
    post(combo, kChooseEntry, static_cast<WPARAM>(index), 0);
}

void click_item(HWND tree, HTREEITEM item) {
    Window* w = window(tree);
    if (w == nullptr) return;
    std::optional<int> row = shown_row(*w, tree_item(item));
    if (!row) return;
    // Each level shifts the item by one indent, and TVS_LINESATROOT adds one more for the root's
    // own button: a root item is clicked at x = 8 without the style and at kTreeIndent + 8 with
    // it.
    int depth = tree_depth(tree_item(item)) + ((w->style & TVS_LINESATROOT) != 0 ? 1 : 0);
    click_at(tree, POINT{depth * kTreeIndent + 8, *row * kTreeRowHeight + kTreeRowHeight / 2});
}

void click_button(HWND tree, HTREEITEM item) {
    Window* w = window(tree);
    if (w == nullptr) return;
    std::optional<int> row = shown_row(*w, tree_item(item));
    if (!row) return;
    click_at(tree, POINT{tree_button_left(*w, tree_item(item)) + kTreeIndent / 2, *row * kTreeRowHeight + kTreeRowHeight / 2});
}

// Carries the item itself and no point, so unlike click_button it works without the item being in
// a shown row.
void toggle_item(HWND tree, HTREEITEM item) { post(tree, kToggleItem, 0, reinterpret_cast<LPARAM>(item)); }

void paste(HWND edit, std::string_view utf8) {
    Desktop::get().clipboard = std::string(utf8);
    post(edit, WM_PASTE);
}

void close(HWND hwnd) { post(hwnd, WM_CLOSE); }

}  // namespace input

}  // namespace tavro::ui
