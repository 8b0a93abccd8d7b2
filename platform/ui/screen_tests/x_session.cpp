/*
 * Runs the sample program as a child process on a private virtual X server and lets a test drive
 * and photograph it through command-line tools. The constructor brings the server up and fixes the
 * display name, which the sample, the input and the screenshots then share. A test calls
 * start_sample first, then sends input or takes screenshots, and ends with wait_sample; the
 * destructor stops whatever is still running. Failures along the way surface as
 * std::runtime_error.
 */
#include "platform/ui/screen_tests/x_session.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tavro::ui::testing {

// The status in the message is the raw wait status from pclose, not the exit code: a command that
// exits with 1 is reported as 256. A caller that expects a failure must make the shell itself end
// with 0, for instance by appending an echo of the status. Output is appended by length, so zero
// bytes in binary data survive.
std::string run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    if (status != 0) throw std::runtime_error("failed (" + std::to_string(status) + "): " + command);
    return out;
}

WindowProperty window_property(Fl_Window* window, const char* name) {
    WindowProperty out;
    if (window == nullptr || fl_display == nullptr || !window->shown()) return out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length limit counts 32-bit units, so at most 256 KiB are fetched. Any type is accepted;
    // the format that comes back decides which member is filled, and a 16-bit property leaves both
    // empty.
    XGetWindowProperty(fl_display, fl_xid(window), XInternAtom(fl_display, name, False), 0, 1 << 16, False,
                       AnyPropertyType, &actual, &format, &count, &after, &data);
    if (data == nullptr) return out;
    if (format == 8) out.text.assign(reinterpret_cast<char*>(data), count);
    // Xlib hands 32-bit items as longs.
    if (format == 32) out.values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    return out;
}

namespace {

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Returns in the parent at once, with the child's pid or -1 if fork failed. putenv keeps the
// pointers it is given, which is enough here because the child's copy of env lasts until exec
// replaces the process. A program that cannot be executed shows up as exit status 127, and _exit
// keeps the child from running the parent's exit handlers or flushing its buffered output twice.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

XSession::XSession() {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
        if (!have(tool)) throw std::runtime_error(std::string(tool) + " is not installed (scripts/setup installs it)");
    }
    // Xvfb picks a free display number itself and tells it through a pipe,
    // so that tests running at the same time never share a display.
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {});
    ::close(fds[1]);
    std::string number;
    // The parent has closed its own write end by now, so if Xvfb dies early the read meets end of
    // file instead of blocking. A reply of "99" gives display ":99" and socket X99.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
    std::string socket = "/tmp/.X11-unix/X" + number;
    // Up to 100 polls of 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(socket)) throw std::runtime_error("Xvfb did not start on " + display_);
}

XSession::~XSession() {
    // The sample goes first, while its display still exists. The checks for a positive pid matter:
    // kill with -1 would signal every process the user may signal.
    if (sample_ > 0) {
        ::kill(sample_, SIGTERM);
        ::waitpid(sample_, nullptr, 0);
    }
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

void XSession::start_sample(const std::filesystem::path& state_dir, const std::filesystem::path& log) {
    const char* bin = std::getenv("TAVRO_BIN");
    std::string program = std::string(bin == nullptr ? "." : bin) + "/tavro_ui_sample_app";
    // In a sanitizer build the font and X libraries' own allocations kept
    // until exit are not the program's leaks.
    std::filesystem::create_directories(state_dir);
    // Written after the directory is created, since ofstream does not create directories, and
    // before the spawn, whose environment names it.
    std::filesystem::path suppressions = state_dir / "lsan.supp";
    std::ofstream(suppressions) << "leak:libfontconfig\nleak:libX11\nleak:libXft\nleak:libfltk\n";
    sample_ = spawn({program}, {"DISPLAY=" + display_, "TAVRO_STATE=" + state_dir.string(), "TAVRO_UI_LOG=" + log.string(),
                                "LSAN_OPTIONS=suppressions=" + suppressions.string()});
    // Blocks until the window is visible; the 10 second limit in xdotool() turns a sample that
    // never shows one into an exception.
    xdotool("search --sync --onlyvisible --name 'Sample dialog'");
    // Let the first paints finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Gives the sample about 5 seconds. A normal end returns its exit code, an end by signal -1. Once
// reaped, the pid is forgotten so that the destructor does not signal a number the system may have
// reused; on a timeout it is kept, and the destructor ends the process.
int XSession::wait_sample() {
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        pid_t done = ::waitpid(sample_, &status, WNOHANG);
        if (done == sample_) {
            sample_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the sample program did not end");
}

XSession::Shot XSession::screenshot(const std::filesystem::path& png) {
    run("import -display " + display_ + " -window root " + png.string());
    Shot shot;
    std::string size = run("identify -format '%w %h' " + png.string());
    std::sscanf(size.c_str(), "%d %d", &shot.width, &shot.height);
    std::string raw = run("convert " + png.string() + " -depth 8 rgb:-");
    shot.rgb.assign(raw.begin(), raw.end());
    // Three bytes per pixel without padding, which Shot::at relies on: 1024 x 768 needs 2359296
    // bytes. If the size could not be parsed, width and height stay 0 and any pixel data fails
    // this check.
    if (shot.rgb.size() != static_cast<std::size_t>(shot.width * shot.height * 3)) throw std::runtime_error("bad screenshot");
    return shot;
}

// The arguments go through the shell, so names with spaces need quoting. A call still running
// after 10 seconds is ended by timeout, whose non-zero status makes run throw.
void XSession::xdotool(const std::string& arguments) {
    run("DISPLAY=" + display_ + " timeout 10 xdotool " + arguments + " >/dev/null");
}

}  // namespace tavro::ui::testing
