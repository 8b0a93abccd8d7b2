// The entry of a dialog program with real windows: the controller booted from
// the environment, the program's application object run with FLTK windows.
// Without a display the program says so and ends.
#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/boot/controller.h"
#include "platform/ui/app.h"
#include "platform/ui/core/state.h"
#include "platform/ui/fltk/view.h"

namespace {

// With TAVRO_UI_LOG set, every control notification a dialog receives is
// written there, one line each ("IDD_SAMPLE IDC_COUNT 768"): what a test
// compares with the same steps run headless.
class NotificationLog : public tavro::ui::Spy {
public:
    explicit NotificationLog(const char* path) : out_(path) {}
    void message(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool) override {
        if ((msg != WM_COMMAND || l == 0) && msg != WM_NOTIFY) return;
        HWND from = msg == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(l)->hwndFrom : reinterpret_cast<HWND>(l);
        UINT code = msg == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(l)->code : HIWORD(w);
        out_ << name(hwnd) << ' ' << name(from) << ' ' << static_cast<int>(code) << std::endl;
    }
    void message_box(const std::string&, const std::string&, UINT) override {}
    void message_box_answered(int) override {}
    void level_ended(const std::string& level, INT_PTR code) override { out_ << "end " << level << ' ' << code << std::endl; }
    void beep() override {}

private:
    static std::string name(HWND hwnd) {
        tavro::ui::Window* w = tavro::ui::window(hwnd);
        if (w == nullptr) return "-";
        return w->name.empty() ? std::to_string(w->id) : w->name;
    }
    std::ofstream out_;
};

}  // namespace

int main(int, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "%s shows its dialogs in windows and needs a display: DISPLAY is not set.\n", argv[0]);
        return 1;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fprintf(stderr, "%s: no application object\n", argv[0]);
        return 1;
    }
    tavro::platform::controller();
    Fl::lock();
    tavro::ui::fltk::View view;
    tavro::ui::set_presenter(&view);
    std::unique_ptr<NotificationLog> log;
    if (const char* path = std::getenv("TAVRO_UI_LOG")) {
        log = std::make_unique<NotificationLog>(path);
        tavro::ui::Desktop::get().spy = log.get();
    }
    int code = tavro::ui::run_application(*app);
    tavro::ui::Desktop::get().spy = nullptr;
    tavro::ui::set_presenter(nullptr);
    return code;
}
