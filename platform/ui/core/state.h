#pragma once
// The core's windows: every window and control is a Window held by the
// Desktop (one per process). Only the program's UI thread touches windows;
// the posted-message queue and the timer table are also reached from the
// clock's thread (timer ticks) and are guarded by the queue's mutex.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/ui/presenter.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_driver.h"
#include "platform/ui/controls.h"
#include "platform/ui/wnd.h"

namespace tavro::ui {

struct Surface;

enum class Kind : std::uint8_t { Dialog, Button, Edit, Static, ComboBox, TreeView, StatusBar };

struct TreeItem {
    std::string text;
    int image = 0;
    int selected_image = 0;
    LPARAM data = 0;
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
    bool expanded = false;
};

struct TreeState {
    TreeItem root;
    TreeItem* selected = nullptr;
    CImageList* normal_images = nullptr;
    CImageList* state_images = nullptr;
    int first_visible = 0;
};

struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    std::string text;
};

// What a dialog's modal run needs.
struct DialogState {
    const DialogTemplate* templ = nullptr;
    BaseUnits units{6, 13};
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    UINT def_id = IDOK;
    HWND last_focus = nullptr;
    LevelKind level = LevelKind::Dialog;
    std::string level_name;
};

struct Window {
    Kind kind;
    int id = 0;
    std::string name;  // symbolic id from the template
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT rect{};  // pixels, in the parent's client coordinates (top level: screen)
    std::string text;
    Window* parent = nullptr;
    Window* owner = nullptr;
    std::vector<Window*> children;  // in template (tab) order
    CWnd* object = nullptr;         // the window's own object, if subclassed
    std::unique_ptr<CWnd> temporary;
    bool destroying = false;

    HICON icon_big = nullptr, icon_small = nullptr;
    CFont* font = nullptr;

    // buttons
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool tracking = false;  // the mouse (or Space) is held on it
    // edits and the combo box's edit part
    std::size_t caret = 0, sel_start = 0, sel_end = 0;
    std::size_t limit = 0x7FFFFFFE;
    // combo boxes
    std::vector<std::string> items;
    std::vector<DWORD_PTR> item_data;
    int cur_sel = CB_ERR;
    bool dropped = false;
    // statics (and buttons with an image)
    HICON image_icon = nullptr;
    HBITMAP image_bitmap = nullptr;
    std::unique_ptr<TreeState> tree;
    std::vector<Pane> panes;
    std::unique_ptr<DialogState> dialog;

    std::unique_ptr<Surface> surface;
    bool dirty = true;  // needs a paint
    bool tracking_leave = false;

    HWND handle() { return reinterpret_cast<HWND>(this); }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    DWORD button_type() const { return style & BS_TYPEMASK; }
};

// Marks a key message given with Shift held (a bit the platform leaves unused).
inline constexpr LPARAM kShiftFlag = LPARAM{1} << 25;

// Posted by input::choose to a combo box: the user's choice of entry wParam
// from the list (the list itself is not a window of its own here).
inline constexpr UINT kChooseEntry = WM_USER + 0x7F00;

// Posted by input::toggle_item to a tree: the button of item lParam clicked.
inline constexpr UINT kToggleItem = WM_USER + 0x7F02;

// The target of queued keyboard input: the window that has the focus when
// the loop takes the message (else the innermost dialog), as the platform
// routes keys, so that the key-up of a Tab reaches the control it moved to.
HWND focus_target();

// Posted by the test driver's call(): lParam is a std::function<void()>*
// the loop runs (and frees) as a handler would.
inline constexpr UINT kCallMessage = WM_USER + 0x7F01;

struct TimerKey {
    HWND hwnd;
    UINT_PTR id;
    bool operator<(const TimerKey& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : id < o.id; }
};

struct Timer {
    hw::Nanos period;
    hw::Clock::TimerId event = 0;
    std::uint64_t generation = 0;
    bool pending = false;
    std::uint64_t pending_seq = 0;  // order of the ticks waiting to be delivered
};

// What the test driver hooks in.
struct Spy {
    virtual ~Spy() = default;
    virtual void message(HWND hwnd, UINT message, WPARAM w, LPARAM l, bool posted) = 0;
    virtual void message_box(const std::string& text, const std::string& caption, UINT type) = 0;
    virtual void message_box_answered(int answer) = 0;
    virtual void level_ended(const std::string& name, INT_PTR code) = 0;
    virtual void beep() = 0;
};

class Desktop {
public:
    static Desktop& get();

    // ---- windows ----
    Window* find(HWND hwnd) const;
    Window& create(Kind kind, Window* parent, Window* owner);
    void destroy(Window& w);
    std::vector<Window*> top_levels() const;
    void changed(Window& w, std::uint32_t what);

    // ---- focus, activation, capture, cursor ----
    Window* focus = nullptr;
    Window* capture = nullptr;
    Window* active = nullptr;
    POINT cursor{0, 0};
    void set_focus(Window* w);

    // ---- the message queues ----
    // What PostMessage (and the loop's own translation of keys) queues.
    void post(const MSG& msg);
    // What a person does (tavro::ui::input): taken only when no posted message waits.
    void post_input(const MSG& msg);
    // The next posted message, else the next input (else WM_QUIT once asked
    // for); with `timers`, else the next due timer as WM_TIMER.
    bool take(MSG& msg, bool timers);
    bool has_messages();
    void quit(int code);

    // ---- timers ----
    UINT_PTR set_timer(HWND hwnd, UINT_PTR id, UINT ms);
    bool kill_timer(HWND hwnd, UINT_PTR id);
    void kill_timers_of(HWND hwnd);
    hw::Clock& clock();

    // ---- modal runs ----
    std::vector<Window*> modal_stack;
    INT_PTR run_modal(Window& dialog);
    void paint_dirty();
    // Runs a message taken from the queue in the innermost modal dialog.
    void deliver(const MSG& msg, Window& dialog);
    // Sends or dispatches to the window's object or class procedure.
    LRESULT deliver_message(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool posted);
    std::thread::id ui_thread;

    // Called (on the clock's thread, or the test's inside advance) after a
    // timer tick was queued: the driver runs the program until idle, a
    // presenter wakes its loop.
    std::function<void()> external_post;
    Spy* spy = nullptr;
    Presenter* view = nullptr;
    std::string clipboard;
    bool shift = false;  // Shift is held for the key message being handled
    int beeps = 0;
    bool wide = false;

    // Resets everything: no windows, no timers, an empty queue.
    void reset();

private:
    void timer_tick(TimerKey key, std::uint64_t generation, hw::Nanos due);
    void schedule(TimerKey key, std::uint64_t generation, hw::Nanos due);
    void translate(const MSG& msg);

    std::vector<std::unique_ptr<Window>> graveyard_;
    int quit_code_ = 0;

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<Window*> order_;  // creation order of top-level windows
    std::mutex mutex_;            // guards queue_, input_, timers_, seq_
    std::deque<MSG> queue_;
    std::deque<MSG> input_;
    std::map<TimerKey, Timer> timers_;
    std::uint64_t seq_ = 0;
    std::uint64_t generation_ = 0;
    bool quit_ = false;
};

// Sends a message to a window through its object (if it has one) or its
// class's own procedure.
LRESULT send(Window& w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The window class's own behaviour (what DefWindowProc does).
LRESULT default_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT button_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT edit_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT static_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT combo_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT tree_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT status_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dialog_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
// The parts every class shares (text, enable, show, focus, timers, ...).
LRESULT common_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);

// A control's notification to its parent (WM_COMMAND, sent).
void notify_parent(Window& w, UINT code);
Window* window(HWND hwnd);
Window& must(HWND hwnd);
// The object of a window: its own, or a temporary of its control class.
CWnd* object_of(Window& w);
Window* dialog_of(Window& w);
Window* top_level_of(Window& w);
void set_text(Window& w, std::string utf8);
// Enables or disables a window, moving the focus on when it disables the focus.
void enable(Window& w, bool on);
void show(Window& w, bool on);
// Tab and group navigation among a dialog's controls.
Window* next_tab_item(Window& dialog, Window* from, bool previous);
Window* next_group_item(Window& dialog, Window* from, bool previous);
bool takes_input(const Window& w);
POINT screen_origin(const Window& w);
void mark_dirty(Window& w);
// The icon or bitmap a static or button shows (BM_SETIMAGE, STM_SETIMAGE):
// sets the one of `type` and answers the previous one.
LRESULT set_image(Window& w, WPARAM type, LPARAM image);
LRESULT get_image(const Window& w, WPARAM type);

}  // namespace tavro::ui
