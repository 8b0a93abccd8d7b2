#pragma once
// The test driver: runs a dialog program's InitInstance in-process on a
// controller booted on the manual clock, and scripts it as a person would.
//
// The program runs on a thread of its own, in lockstep with the test: a step
// hands control to the program and returns when the innermost modal loop is
// idle again (or the program has ended), so that the test always sees a
// settled state and nothing runs concurrently. Window timers hang on the
// controller clock: advance() delivers every tick at its due time, in order,
// each run until idle before the clock moves on.
//
// Controls are named by their symbolic ids in the innermost dialog's
// template. A step on a disabled or hidden control (or a missing one) throws
// StepError: a person could not do it.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/hw/clock.h"
#include "platform/ui/types.h"

class CWinApp;

namespace tavro::ui {

struct StepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type;
    int answer = 0;  // 0 while open
};

enum class LevelKind { Dialog, MessageBox, FileDialog };

struct ModalLevel {
    LevelKind kind;
    std::string name;  // template name; "MessageBox"; "FileDialog"
    std::string caption;
    HWND hwnd;
};

struct EndRecord {
    std::string name;
    INT_PTR code;
};

// One message a recorded window received. For WM_COMMAND and WM_NOTIFY the
// control that sent it is named in `source`, and a WM_NOTIFY's lParam holds
// its notification code (the structure is gone once the call returns).
struct MessageRecord {
    std::string window;  // symbolic name, template name of a dialog, or "#<id>"
    UINT message;
    bool posted;
    WPARAM wParam;
    LPARAM lParam;
    std::string source;
    bool operator==(const MessageRecord&) const = default;
};

class Presenter;

// Declare the program's objects (its application, its dialog) before the
// driver: the driver ends the program when it goes, and the program must
// still have them then.
class TestDriver {
public:
    explicit TestDriver(platform::TestController& controller);
    // Ends whatever is still open (innermost first, each as Escape would,
    // message boxes with their cancel or OK answer) and waits for the program.
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Also tells `view` (not owned; it outlives the driver) of every window
    // created, changed and destroyed and of each modal run's begin and end,
    // as a program with real windows tells its presenter: the FLTK windows
    // then mirror the driven program. Its wait() and wake() are not called;
    // the test runs the view's event loop between steps. Call before start.
    void show_in(Presenter* view);
    // Runs the program until it is idle in a modal loop or has ended.
    void start(CWinApp& app);
    void start(std::function<void()> program);
    bool finished() const;
    // The program's exit code, as the class library's entry gives it
    // (ExitInstance's result), once a started application has ended.
    std::optional<int> result() const;

    // ---- steps, each run until the innermost loop is idle ----
    void click(std::string_view control);
    void double_click(std::string_view control);
    void mouse_move(std::string_view control, POINT client);
    void focus(std::string_view control);  // a click's focus without the click: Tab order is not walked
    void type(std::string_view utf8);     // into the focus
    void type_into(std::string_view control, std::string_view utf8);
    void paste(std::string_view control, std::string_view utf8);
    void key(UINT vk, bool shift = false);
    void enter();
    void escape();
    void tab(bool shift = false);
    void space();
    void close();  // the close box of the innermost dialog
    void choose(std::string_view combo, int index);
    void choose(std::string_view combo, std::string_view entry);
    // A click on the tree item whose texts from the root are `path`.
    void click_item(std::string_view tree, const std::vector<std::string>& path);
    void answer_message_box(int answer);
    void choose_file(std::string_view controller_path);
    void cancel_file_dialog();
    void advance(hw::Nanos delta);
    // Lets the program run until idle (after a change made from the test thread).
    void settle();
    // Runs `f` on the program's thread inside the innermost modal loop, as a
    // handler would run, then until idle.
    void call(std::function<void()> f);

    // ---- reading back (innermost dialog unless a dialog name is given) ----
    HWND hwnd(std::string_view control) const;
    std::string text(std::string_view control) const;
    bool enabled(std::string_view control) const;
    bool visible(std::string_view control) const;
    int checked(std::string_view control) const;
    std::pair<int, int> selection_range(std::string_view edit) const;
    // The name of the icon resource a static or button shows ("" for none).
    std::string icon(std::string_view control) const;
    std::vector<std::string> entries(std::string_view combo) const;
    int cur_sel(std::string_view combo) const;
    // Texts of a tree's items from the root to the selection.
    std::vector<std::string> tree_selection(std::string_view tree) const;
    // Item texts, depth-first, each indented by two blanks per level.
    std::vector<std::string> tree_items(std::string_view tree) const;
    std::vector<std::string> status_panes() const;
    std::string focus_name() const;
    std::vector<ModalLevel> dialogs() const;
    const std::vector<EndRecord>& end_codes() const;
    const std::vector<MessageBoxRecord>& message_boxes() const;
    int beeps() const;
    hw::ManualClock& clock() const;

    // ---- message recording ----
    // Records every message the named windows receive (all windows: empty list).
    void record(std::vector<std::string> windows = {});
    std::vector<MessageRecord> take_record();

    struct Impl;

private:
    Impl* impl_;
};

}  // namespace tavro::ui
