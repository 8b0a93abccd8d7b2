#pragma once
// The seam between the core and a view of it (the FLTK windows). The core
// tells its presenter what changed; the presenter raises what a person does
// through the input calls below, as the same messages a test injects, and
// blocks for real events when the modal loop has nothing to do.
//
// All calls come on the program's UI thread, except wake(), which comes from
// whatever thread posted a message (the steady clock's event thread for
// timers).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace tavro::ui {

// What changed about a window, as bits.
enum Change : std::uint32_t {
    ChangeText = 1u << 0,       // caption or edit text, caret, selection
    ChangeState = 1u << 1,      // enabled, visible, checked, pushed
    ChangeGeometry = 1u << 2,
    ChangeStyle = 1u << 3,
    ChangeItems = 1u << 4,      // combo entries, tree items, status panes
    ChangeSelection = 1u << 5,  // combo or tree selection, tree expansion
    ChangeImage = 1u << 6,      // icon or bitmap of a static or button, image list
    ChangePixels = 1u << 7,     // the window's surface was painted
    ChangeFocus = 1u << 8,
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void created(HWND) {}
    virtual void changed(HWND, std::uint32_t /*changes*/) {}
    virtual void destroyed(HWND) {}
    // A modal run begins (the dialog is shown) or ends (before it is destroyed).
    virtual void modal_begin(HWND) {}
    virtual void modal_end(HWND) {}
    // The innermost modal loop has nothing to do: return when input was
    // raised or wake() was called (or at once if one came meanwhile).
    virtual void wait() = 0;
    virtual void wake() = 0;
    virtual void beep(UINT) {}
};

// The presenter of this process (null: none). Not owned.
void set_presenter(Presenter* presenter);
Presenter* presenter();

// ---- user input, as a person gives it (queued, like the platform's input) ----
namespace input {
// A click (button down and up) at a point of a window's client area; the
// centre when no point is given.
void click(HWND hwnd);
void click_at(HWND hwnd, POINT client);
void double_click(HWND hwnd);
// The left button pressed and released separately (a real mouse).
void press(HWND hwnd, POINT client);
void release(HWND hwnd, POINT client);
void mouse_move(HWND hwnd, POINT client);
// A key pressed and released on the focus window (with Shift held when asked).
void key(UINT vk, bool shift = false);
// Characters typed on the focus window (UTF-8).
void type(std::string_view utf8);
// The user's choice of an entry in a combo box's list.
void choose(HWND combo, int index);
// A click on a tree item, and on the button that opens or closes it.
void click_item(HWND tree, HTREEITEM item);
void toggle_item(HWND tree, HTREEITEM item);
// A click on the place of an item's button: the tree takes the focus and the
// item opens or closes.
void click_button(HWND tree, HTREEITEM item);
// Text pasted from the clipboard into an edit (not filtered by ES_NUMBER).
void paste(HWND edit, std::string_view utf8);
// The close box of a top-level window.
void close(HWND hwnd);
}  // namespace input

}  // namespace tavro::ui
