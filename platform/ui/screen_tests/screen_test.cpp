// The sample dialog in a real window on a virtual display: checked by the
// pixels of a screenshot, and driven by real X input with the notifications
// compared to the same steps run headless.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ui/core/state.h"
#include "platform/ui/core/tree.h"
#include "platform/ui/sample/sample_dialog.h"
#include "platform/ui/screen_tests/x_session.h"
#include "platform/ui/test_driver.h"

namespace tavro::ui::testing {
namespace {

// Where the core puts a control of the sample dialog on the 1024 x 768
// screen (a window without a window manager sits where it is asked to).
RECT on_screen(std::string_view name) {
    const DialogTemplate* t = find_dialog("IDD_SAMPLE");
    BaseUnits units = base_units(t->font_face, t->point_size);
    RECT client = pixels_of(units, 0, 0, t->cx, t->cy);
    int x0 = std::max((1024 - static_cast<int>(client.right)) / 2, 3);
    int y0 = std::max((768 - static_cast<int>(client.bottom)) / 2, 22);
    if (name == "client") return RECT{x0, y0, x0 + client.right, y0 + client.bottom};
    for (const auto& c : t->controls) {
        if (c.name != name) continue;
        RECT r = pixels_of(units, c.x, c.y, c.cx, c.cy);
        return RECT{x0 + r.left, y0 + r.top, x0 + r.right, y0 + r.bottom};
    }
    throw std::runtime_error("no control " + std::string(name));
}

POINT centre(std::string_view name) {
    RECT r = on_screen(name);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string at(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class ScreenTest : public ::testing::Test {
protected:
    platform::TempDir dir;
    XSession x;
    std::filesystem::path log = dir.path() / "notifications.log";

    void click(std::string_view name) { x.xdotool("mousemove " + at(centre(name)) + " click 1"); }
    // A combo box's rectangle holds its list: its field is the top line.
    void click_field(std::string_view name) {
        RECT r = on_screen(name);
        x.xdotool("mousemove " + at(POINT{(r.left + r.right) / 2, r.top + 8}) + " click 1");
    }
    // The middle of a tree's row (from 0) on its label: rows are 13 dialog
    // units apart from the tree's top margin.
    void click_row(std::string_view tree, int row) {
        RECT r = on_screen(tree);
        x.xdotool("mousemove " + at(POINT{r.left + 85, r.top + 11 + row * 21}) + " click 1");
    }
    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
    // Waits for the sample to end and compares the notification lines it
    // wrote with those of the same steps run headless.
    void expect_same_as_headless(const std::function<void(TestDriver&)>& steps);
};

TEST_F(ScreenTest, TheSampleDialogShowsItsControlsByPixels) {
    x.start_sample(dir.path() / "state", log);
    click("IDC_COUNT");
    x.xdotool("type 5");
    settle();
    auto shot = x.screenshot(dir.path() / "sample.png");
    ASSERT_EQ(shot.width, 1024);
    // The lit lamp: its green at the lamp's place.
    POINT lamp = centre("IDC_LAMP_ON");
    EXPECT_LT(shot.at(lamp.x, lamp.y, 0), 60);
    EXPECT_GT(shot.at(lamp.x, lamp.y, 1), 150);
    EXPECT_LT(shot.at(lamp.x, lamp.y, 2), 60);
    // The bitmap static: the palette picture from its top left, the top half
    // in its first colour, the bottom half in its second (rows stored bottom
    // first), the dialog's face beside it.
    RECT picture = on_screen("IDC_PICTURE");
    auto dark_columns = [&](RECT r) {
        int first = r.right, last = r.left - 1;
        for (int py = r.top; py < r.bottom; ++py) {
            for (int px = r.left; px < r.right; ++px) {
                if (shot.dark(px, py, 100)) {
                    first = std::min(first, px);
                    last = std::max(last, px);
                }
            }
        }
        return std::make_pair(first, last);
    };
    EXPECT_EQ(shot.colour(picture.left + 4, picture.top + 4), kPictureTop);
    EXPECT_EQ(shot.colour(picture.left + kPictureWidth - 4, picture.top + kPictureHeight / 2 - 2), kPictureTop);
    EXPECT_EQ(shot.colour(picture.left + 4, picture.top + kPictureHeight - 4), kPictureBottom);
    EXPECT_EQ(shot.colour(picture.left + kPictureWidth - 4, picture.top + kPictureHeight / 2 + 2), kPictureBottom);
    EXPECT_EQ(shot.colour(picture.left + kPictureWidth + 4, picture.top + 4), GetSysColor(COLOR_BTNFACE));
    // The disabled edit is greyed, the enabled one white inside.
    RECT name = on_screen("IDC_NAME"), count = on_screen("IDC_COUNT");
    int y = (name.top + name.bottom) / 2;
    EXPECT_LT(shot.at(name.right - 5, y, 0), 245);
    EXPECT_EQ(shot.at(name.right - 5, y, 0), shot.at(name.right - 5, y, 2));
    EXPECT_GT(shot.at(count.left + 5, (count.top + count.bottom) / 2, 0), 250);
    // The count (ES_RIGHT) shows its digit at the right of its field.
    RECT inner{count.left + 2, count.top + 2, count.right - 2, count.bottom - 2};
    auto [count_first, count_last] = dark_columns(inner);
    ASSERT_LE(count_first, count_last) << "the count shows no text";
    EXPECT_GT(count_first, (inner.left + inner.right) / 2);
    EXPECT_GE(count_last, inner.right - 8);
    // Texts of statics stand where their type puts them: the read-outs
    // (SS_RIGHT) end at their right edge, the label above them (SS_LEFT)
    // starts at its left edge.
    for (const char* readout : {"IDC_READOUT0", "IDC_READOUT19"}) {
        RECT r = on_screen(readout);
        auto [first, last] = dark_columns(r);
        ASSERT_LE(first, last) << readout << " shows no text";
        EXPECT_GE(last, r.right - 7) << readout;
        EXPECT_GT(first, r.left + 6) << readout;
    }
    RECT label = on_screen("IDC_TICKS");
    auto [label_first, label_last] = dark_columns(label);
    ASSERT_LE(label_first, label_last) << "the label shows no text";
    EXPECT_LE(label_first, label.left + 5);
    EXPECT_LT(label_last, label.right - 10);
    // The default push button (Start) has a dark frame; Ask, beside it, not.
    RECT start = on_screen("IDC_START"), ask = on_screen("IDC_ASK");
    int start_middle = (start.left + start.right) / 2, ask_middle = (ask.left + ask.right) / 2;
    EXPECT_LT(shot.at(start_middle, start.top, 0), 60);
    EXPECT_LT(shot.at(start_middle, start.bottom - 1, 0), 60);
    EXPECT_GT(shot.at(ask_middle, ask.top, 0), 150);
    // The status bar along the bottom of the client area: its panes' sunken
    // frame just below the bar's top, the face colour inside.
    RECT client = on_screen("client");
    int bar_top = client.bottom - 20;
    EXPECT_LT(shot.at(client.left + 150, bar_top + 2, 0), 190);
    EXPECT_GT(shot.at(client.left + 150, client.bottom - 8, 0), 190);
    EXPECT_GT(shot.at(client.left + 150, bar_top - 4, 0), 190);
    x.xdotool("key Escape");
    EXPECT_EQ(x.wait_sample(), 0);
}

// A group box's title stands on the top edge of its frame, as the platform
// draws it: the edge runs through the title's middle (the title's upper half
// above it), broken behind the title, and the rows below the title, where
// the box's first control starts, are clear of its text.
TEST_F(ScreenTest, AGroupBoxTitleStandsOnTheTopEdgeOfItsFrame) {
    x.start_sample(dir.path() / "state", log);
    settle();
    auto shot = x.screenshot(dir.path() / "group.png");
    RECT group = on_screen("IDC_GROUP");
    auto dark = [&](int px, int py) { return shot.dark(px, py, 90); };
    auto dark_in = [&](int left, int right, int top, int bottom) {
        int n = 0;
        for (int py = top; py < bottom; ++py) {
            for (int px = left; px < right; ++px) n += dark(px, py);
        }
        return n;
    };
    // The edge: its shadow line, found right of the title.
    int edge = -1;
    for (int py = group.top; py < group.top + 16 && edge < 0; ++py) {
        if (shot.at(group.right - 6, py, 0) < 170) edge = py;
    }
    ASSERT_GE(edge, group.top + 3) << "no top edge near the box's top";
    EXPECT_LE(edge, group.top + 9);
    // "Direction": its upper half above the edge, none of it below the title's line.
    EXPECT_GT(dark_in(group.left + 4, group.left + 70, group.top, edge), 10);
    EXPECT_EQ(dark_in(group.left + 4, group.left + 70, group.top + 14, group.top + 19), 0);
    // Behind the title the edge is broken: the shadow line's colour leaves off there.
    int edge_pixels = 0;
    for (int px = group.left + 10; px < group.left + 50; ++px) {
        edge_pixels += shot.at(px, edge, 0) == shot.at(group.right - 6, edge, 0) && !dark(px, edge);
    }
    EXPECT_LT(edge_pixels, 10);
    x.xdotool("key Escape");
    EXPECT_EQ(x.wait_sample(), 0);
}

// An owner-drawn caption drawn without DT_NOPREFIX shows its '&' as the
// platform shows it: not as a character but as the line under the next one.
// The sample's button says "&Drawn": its text is as wide as "Drawn" and has
// a line under the D, one row of dark pixels below the letters.
TEST_F(ScreenTest, AnOwnerDrawnCaptionUnderlinesTheLetterAfterItsAmpersand) {
    x.start_sample(dir.path() / "state", log);
    settle();
    auto shot = x.screenshot(dir.path() / "drawn.png");
    RECT button = on_screen("IDC_DRAWN");
    int first = button.right, last = button.left, bottom = button.top;
    std::vector<int> per_row(static_cast<std::size_t>(button.bottom - button.top), 0);
    for (int py = button.top + 3; py < button.bottom - 3; ++py) {
        for (int px = button.left + 3; px < button.right - 3; ++px) {
            if (!shot.dark(px, py, 60)) continue;
            first = std::min(first, px);
            last = std::max(last, px);
            bottom = std::max(bottom, py);
            ++per_row[static_cast<std::size_t>(py - button.top)];
        }
    }
    ASSERT_LT(first, last) << "the button shows no caption";
    EXPECT_LT(last - first + 1, 41) << "the caption is wider than \"Drawn\": its '&' is shown";
    // The underline: the caption's lowest dark row, a short run under the D only.
    const int line = per_row[static_cast<std::size_t>(bottom - button.top)];
    EXPECT_GE(line, 4);
    EXPECT_LE(line, 12);
    x.xdotool("key Escape");
    EXPECT_EQ(x.wait_sample(), 0);
}

// The focus cue: the dotted frame of the platform's focus rectangle, every
// other pixel inverted on the face, drawn for the core's focus only: a push
// button's 3 pixels inside its edge, a check box's around its text.
TEST_F(ScreenTest, TheFocusedButtonOrCheckBoxShowsTheDottedFocusCue) {
    const COLORREF cue = ~GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    auto cue_pixels = [&](const XSession::Shot& shot, RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += shot.colour(x, y) == cue;
        }
        return n;
    };
    x.start_sample(dir.path() / "state", log);
    RECT check = on_screen("IDC_ENABLE"), button = on_screen("IDC_ASK");
    auto first = x.screenshot(dir.path() / "edit.png");  // the count edit has the focus
    EXPECT_EQ(cue_pixels(first, check), 0);
    EXPECT_EQ(cue_pixels(first, button), 0);
    x.xdotool("key Tab Tab Tab");  // past the read-back edit and the mode combo
    settle();
    auto on_check = x.screenshot(dir.path() / "check.png");
    EXPECT_GT(cue_pixels(on_check, check), 20);
    EXPECT_EQ(cue_pixels(on_check, button), 0);
    x.xdotool("key Tab Tab Tab");  // past the first radio and the tree (Start is disabled)
    settle();
    auto on_button = x.screenshot(dir.path() / "button.png");
    EXPECT_EQ(cue_pixels(on_button, check), 0);
    RECT frame{button.left + 3, button.top + 3, button.right - 3, button.bottom - 3};
    int off_pattern = 0;  // the top and bottom lines: a dot on every other pixel from the left
    for (int x = frame.left; x < frame.right; ++x) {
        bool dot = (x - frame.left) % 2 == 0;
        for (int y : {frame.top, static_cast<int>(frame.bottom) - 1}) {
            off_pattern += (on_button.colour(x, y) == cue) != dot;
        }
    }
    EXPECT_EQ(off_pattern, 0);
    EXPECT_EQ(cue_pixels(on_button, button), cue_pixels(on_button, frame));
    x.xdotool("key Escape");
    EXPECT_EQ(x.wait_sample(), 0);
}

// Focus notifications (EN_SETFOCUS, EN_KILLFOCUS, CBN_SETFOCUS,
// CBN_KILLFOCUS) depend on where the window system's focus was when the
// program started; the comparison leaves them out.
bool focus_note(const std::string& line) {
    for (const char* code : {" 256", " 512", " 3", " 4"}) {
        std::string c(code);
        if (line.size() > c.size() && line.compare(line.size() - c.size(), c.size(), c) == 0) return true;
    }
    return false;
}

// The notification lines the real window's program wrote.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!focus_note(line)) out.push_back(line);
    }
    return out;
}

// The notification lines of steps run headless on the sample, as the real
// window's program writes them.
std::vector<std::string> headless_lines(const std::function<void(TestDriver&)>& steps) {
    platform::TestController controller;
    CSampleApp app;
    TestDriver ui(controller);
    ui.record({"IDD_SAMPLE"});
    ui.start(app);
    steps(ui);
    std::vector<std::string> lines;
    for (const auto& r : ui.take_record()) {
        std::string line;
        if (r.message == WM_COMMAND && !r.source.empty()) {
            line = r.window + " " + r.source + " " + std::to_string(static_cast<int>(HIWORD(r.wParam)));
        }
        if (r.message == WM_NOTIFY) line = r.window + " " + r.source + " " + std::to_string(static_cast<int>(r.lParam));
        if (!line.empty() && !focus_note(line)) lines.push_back(line);
    }
    return lines;
}

void ScreenTest::expect_same_as_headless(const std::function<void(TestDriver&)>& steps) {
    ASSERT_EQ(x.wait_sample(), 0);
    std::vector<std::string> real = lines_of(log);
    std::vector<std::string> headless = headless_lines(steps);
    // The real run ends with its end code; the headless one read it back.
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), "end IDD_SAMPLE 2");
    real.pop_back();
    EXPECT_EQ(real, headless);
}

TEST(WithoutADisplay, TheProgramSaysItNeedsOneAndEndsWithAFailure) {
    const char* bin = std::getenv("TAVRO_BIN");
    std::string program = std::string(bin == nullptr ? "." : bin) + "/tavro_ui_sample_app";
    for (const char* environment : {"env -u DISPLAY", "env DISPLAY="}) {
        std::string out = run(std::string(environment) + " " + program + " 2>&1; echo \"status $?\"");
        EXPECT_NE(out.find("needs a display"), std::string::npos) << environment << ": " << out;
        EXPECT_NE(out.find("status 1\n"), std::string::npos) << environment << ": " << out;
    }
}

TEST_F(ScreenTest, RealInputRaisesTheSameNotificationsAsTheHeadlessRun) {
    x.start_sample(dir.path() / "state", log);
    click("IDC_ENABLE");
    click("IDC_COUNT");
    x.xdotool("key Home shift+End");
    x.xdotool("type 7");
    click_field("IDC_MODE");
    settle();
    x.xdotool("key Down Return");
    settle();
    x.xdotool("key Escape");
    // The same steps headless.
    expect_same_as_headless([](TestDriver& ui) {
        ui.click("IDC_ENABLE");
        ui.type_into("IDC_COUNT", "7");
        ui.choose("IDC_MODE", 0);
        ui.escape();
    });
}

// A click on a tree row selects that item in the core (TVN_SELCHANGING,
// TVN_SELCHANGED) and gives the tree the focus, also when the row clicked is
// the selection already: Up then moves from the clicked item, Tab from the
// tree to the next tab stop (Start, enabled by the check box), whose Space
// clicks it.
TEST_F(ScreenTest, AClickOnATreeRowSelectsItAndFocusesTheTree) {
    x.start_sample(dir.path() / "state", log);
    click("IDC_ENABLE");
    click_row("IDC_TREE", 2);  // Card 1 / Y axis
    x.xdotool("key Up Tab space");
    settle();
    click_row("IDC_TREE", 1);  // X axis, selected already
    x.xdotool("key Tab space");
    settle();
    x.xdotool("key Escape");
    expect_same_as_headless([](TestDriver& ui) {
        ui.click("IDC_ENABLE");
        ui.click_item("IDC_TREE", {"Card 1", "Y axis"});
        ui.key(VK_UP);
        ui.tab();
        ui.space();
        ui.click_item("IDC_TREE", {"Card 1", "X axis"});
        ui.tab();
        ui.space();
        ui.escape();
    });
}

// A click on a row's button is the core's click on the item's button: the
// tree takes the focus and the item closes (the selection inside it moving to
// it) or opens again.
TEST_F(ScreenTest, AClickOnARowsButtonClosesOrOpensItAndFocusesTheTree) {
    x.start_sample(dir.path() / "state", log);
    RECT tree = on_screen("IDC_TREE");
    std::string button = at(POINT{tree.left + 24, tree.top + 11});  // Card 1's
    click("IDC_ENABLE");  // Start enabled
    click_row("IDC_TREE", 1);  // X axis
    click("IDC_COUNT");
    x.xdotool("mousemove " + button + " click 1");  // closes Card 1: it is selected
    settle();
    x.xdotool("key Tab space");  // the tree had the focus: Start
    settle();
    click("IDC_COUNT");
    x.xdotool("mousemove " + button + " click 1");  // opens Card 1
    settle();
    x.xdotool("key Down Tab space");  // X axis, then Start
    settle();
    x.xdotool("key Escape");
    expect_same_as_headless([](TestDriver& ui) {
        // The core's click on Card 1's button, at the core's own geometry.
        auto click_button = [&ui] {
            ui.call([&ui] { input::click_at(ui.hwnd("IDC_TREE"), POINT{kTreeIndent / 2, kTreeRowHeight / 2}); });
        };
        ui.click("IDC_ENABLE");
        ui.click_item("IDC_TREE", {"Card 1", "X axis"});
        ui.click("IDC_COUNT");
        click_button();
        ui.tab();
        ui.space();
        ui.click("IDC_COUNT");
        click_button();
        ui.key(VK_DOWN);
        ui.tab();
        ui.space();
        ui.escape();
    });
}

}  // namespace
}  // namespace tavro::ui::testing
