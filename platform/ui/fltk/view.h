#pragma once
// Real windows for the core's dialogs: each dialog shown is an FLTK window
// laid out from the core's pixel rectangles, each control a widget kept in
// step with the core's state. What a person does goes into the core as the
// same queued input a test injects; the widgets never change themselves.
#include <memory>
#include <unordered_map>

#include "platform/ui/presenter.h"

class Fl_Widget;
class Fl_Window;

namespace tavro::ui::fltk {

class View : public Presenter {
public:
    View();
    ~View() override;

    void created(HWND) override {}
    void changed(HWND hwnd, std::uint32_t changes) override;
    void destroyed(HWND hwnd) override;
    void modal_begin(HWND dialog) override;
    void modal_end(HWND dialog) override;
    void wait() override;
    void wake() override;
    void beep(UINT type) override;

    // Widget redraws the view asked for since it was made.
    long redraws() const { return redraws_; }
    // Controls drawn (every widget's draw() run, status panes included) and
    // dialog windows flushed to the display, by all views of the process.
    static long draws();
    static long flushes();
    // Draws every damaged window and returns once the display has carried
    // out the drawing.
    static void flush_display();
    Fl_Window* window_of(HWND dialog) const;

private:
    void build(HWND dialog);
    void sync(HWND hwnd, std::uint32_t changes);

    std::unordered_map<HWND, Fl_Widget*> widgets_;
    std::unordered_map<HWND, Fl_Window*> windows_;
    long redraws_ = 0;
    friend struct Sync;
};

// The font every template's font is shown in (a Debian font package).
inline constexpr const char* kFontFace = "DejaVu Sans";

}  // namespace tavro::ui::fltk
