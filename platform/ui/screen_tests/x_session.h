#pragma once
// A virtual X display (Xvfb) for the tests that open real windows, and the
// sample program run on it as its own process. A missing Xvfb, xdotool or
// image tool fails the test: these tests never skip.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/ui/types.h"

class Fl_Window;

namespace tavro::ui::testing {

// Runs a command line (through the shell) and returns its standard output;
// throws when it cannot run or fails.
std::string run(const std::string& command);

// A property of an FLTK window of this process as the X server holds it:
// text (8-bit format) or values (32-bit format); empty when it is not set.
struct WindowProperty {
    std::string text;
    std::vector<unsigned long> values;
};
WindowProperty window_property(Fl_Window* window, const char* name);

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }
    // Starts the sample program on this display; returns when its window is mapped.
    void start_sample(const std::filesystem::path& state_dir, const std::filesystem::path& log);
    // Waits for the sample program to end; its exit status.
    int wait_sample();
    // The screen as rows of RGB pixels.
    struct Shot {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        unsigned char at(int x, int y, int channel) const {
            return rgb[static_cast<std::size_t>((y * width + x) * 3 + channel)];
        }
        COLORREF colour(int x, int y) const { return RGB(at(x, y, 0), at(x, y, 1), at(x, y, 2)); }
        // Whether each of the pixel's channels is below `limit`.
        bool dark(int x, int y, int limit) const { return at(x, y, 0) < limit && at(x, y, 1) < limit && at(x, y, 2) < limit; }
    };
    Shot screenshot(const std::filesystem::path& png);
    // xdotool with the display set.
    void xdotool(const std::string& arguments);

private:
    std::string display_;
    pid_t server_ = -1;
    pid_t sample_ = -1;
};

}  // namespace tavro::ui::testing
