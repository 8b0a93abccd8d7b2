// The sample dialog driven on the manual clock while FLTK windows in this
// process mirror it on a virtual display: what a tick redraws there.
// gtest before FLTK: the X headers FLTK's tree brings define None and Bool.
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Tree.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <cstdlib>

#include "platform/ui/core/gdi_state.h"
#include "platform/ui/core/state.h"
#include "platform/ui/fltk/view.h"
#include "platform/ui/sample/sample_dialog.h"
#include "platform/ui/screen_tests/x_session.h"
#include "platform/ui/test_driver.h"

namespace tavro::ui::testing {
namespace {

struct Counts {
    long draws, flushes, redraws;
    bool operator==(const Counts&) const = default;
};

// One display for the process: FLTK keeps its connection until the end.
XSession& display() {
    static XSession session;
    return session;
}

class RealWindowRedraws : public ::testing::Test {
protected:
    XSession& x = display();
    platform::TestController controller;
    CSampleApp app;
    std::unique_ptr<fltk::View> view;
    std::unique_ptr<TestDriver> ui;

    // What the sample's timer does with its 20 read-outs.
    enum class Readouts { Untouched, RewrittenUnchanged, Counting };

    void open(Readouts readouts) {
        // The pointer away from the window: no crossing events reach it.
        x.xdotool("mousemove 0 0");
        ::setenv("DISPLAY", x.display().c_str(), 1);
        app.live_readouts = readouts != Readouts::Untouched;
        app.steady_readouts = readouts == Readouts::RewrittenUnchanged;
        view = std::make_unique<fltk::View>();
        ui = std::make_unique<TestDriver>(controller);
        ui->show_in(view.get());
        ui->record({"IDD_SAMPLE"});
        ui->start(app);
        // The first paints: until nothing was drawn for a while.
        ASSERT_EQ(Desktop::get().modal_stack.size(), 1u);
        ASSERT_NE(view->window_of(Desktop::get().modal_stack.back()->handle()), nullptr);
        pump();
        ASSERT_GT(fltk::View::draws(), 20);
        // The first tick's command-state update disables Start (Enable is
        // not checked): from then on a tick changes only the read-outs.
        ui->advance(hw::milliseconds(100));
        pump();
        ASSERT_FALSE(ui->enabled("IDC_START"));
        ui->take_record();
    }
    // Runs the window system's events and draws until nothing more is drawn
    // for 300 ms.
    void pump() {
        auto quiet_since = std::chrono::steady_clock::now();
        Counts last = counts();
        for (int i = 0; i < 200; ++i) {
            Fl::wait(0.02);
            fltk::View::flush_display();
            Counts now = counts();
            if (!(now == last)) {
                last = now;
                quiet_since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - quiet_since > std::chrono::milliseconds(300)) {
                return;
            }
        }
    }
    Counts counts() const { return Counts{fltk::View::draws(), fltk::View::flushes(), view->redraws()}; }
    void expect_nothing_drawn_since(const Counts& before) const {
        Counts after = counts();
        EXPECT_EQ(after.draws, before.draws);
        EXPECT_EQ(after.flushes, before.flushes);
        EXPECT_EQ(after.redraws, before.redraws);
    }
    int timer_messages() {
        int n = 0;
        for (const auto& r : ui->take_record()) n += r.message == WM_TIMER ? 1 : 0;
        return n;
    }

    void TearDown() override {
        ui.reset();
        view.reset();
    }
};

// Ticks that write nothing, and ticks that write the read-outs with the
// texts they show (the core reports each write), leave the window as it was.
TEST_F(RealWindowRedraws, ATickThatChangesNothingRedrawsNothing) {
    open(Readouts::Untouched);
    Counts before = counts();
    for (int i = 0; i < 3; ++i) ui->advance(hw::milliseconds(100));
    pump();
    EXPECT_EQ(timer_messages(), 3);
    EXPECT_EQ(ui->text("IDC_READOUT1"), "0");
    expect_nothing_drawn_since(before);
}

TEST_F(RealWindowRedraws, ATickThatRewritesTheSameTextsRedrawsNothing) {
    open(Readouts::RewrittenUnchanged);
    Counts before = counts();
    ui->record({"IDC_READOUT1"});
    for (int i = 0; i < 3; ++i) ui->advance(hw::milliseconds(100));
    pump();
    int writes = 0;
    for (const auto& r : ui->take_record()) writes += r.message == WM_SETTEXT ? 1 : 0;
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(ui->text("IDC_READOUT1"), "1");
    expect_nothing_drawn_since(before);
}

// A program that rewrites the bits of the palette picture a bitmap static
// shows and invalidates the static: the window draws that static once, with
// the new bits.
TEST_F(RealWindowRedraws, AnInvalidatedBitmapStaticShowsTheNewBitsOfItsPicture) {
    open(Readouts::Untouched);
    platform::TempDir dir;
    Window& picture = must(ui->hwnd("IDC_PICTURE"));
    POINT top{picture.parent->rect.left + picture.rect.left + 4, picture.parent->rect.top + picture.rect.top + 4};
    auto colour_at_top = [&](const char* png) {
        auto shot = x.screenshot(dir.path() / png);
        return shot.colour(top.x, top.y);
    };
    ASSERT_EQ(colour_at_top("before.png"), kPictureTop);
    Counts before = counts();
    ui->call([&] {
        BitmapObject* bits = bitmap_object(reinterpret_cast<HBITMAP>(get_image(picture, IMAGE_BITMAP)));
        ASSERT_NE(bits, nullptr);
        std::fill(bits->bits.begin(), bits->bits.end(), std::uint8_t{2});
        InvalidateRect(picture.handle(), nullptr, TRUE);
    });
    pump();
    Counts after = counts();
    EXPECT_EQ(after.draws - before.draws, 1);
    EXPECT_EQ(after.flushes - before.flushes, 1);
    EXPECT_EQ(colour_at_top("after.png"), kPictureBottom);
}

// A drop-down combo box shows what a person typed into its edit part (no
// entry's text), and an entry chosen after it.
TEST_F(RealWindowRedraws, TextTypedIntoAComboBoxShowsInItsField) {
    open(Readouts::Untouched);
    platform::TempDir dir;
    Window& combo = must(ui->hwnd("IDC_MODE"));
    RECT field{combo.parent->rect.left + combo.rect.left + 3, combo.parent->rect.top + combo.rect.top + 3,
               combo.parent->rect.left + combo.rect.right - 24, combo.parent->rect.top + combo.rect.top + 18};
    auto text_pixels = [&](const char* png) {
        auto shot = x.screenshot(dir.path() / png);
        int n = 0;
        for (int py = field.top; py < field.bottom; ++py) {
            for (int px = field.left; px < field.right; ++px) n += shot.at(px, py, 0) < 100 ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(text_pixels("empty.png"), 0) << "no entry chosen yet";
    ui->focus("IDC_MODE");
    ui->type("MMMM");
    pump();
    ASSERT_EQ(ui->cur_sel("IDC_MODE"), CB_ERR);
    int typed = text_pixels("typed.png");
    EXPECT_GT(typed, 20);
    ui->choose("IDC_MODE", 0);  // "  SA8": fewer and narrower letters
    pump();
    int chosen = text_pixels("chosen.png");
    EXPECT_GT(chosen, 5);
    EXPECT_NE(chosen, typed);
}

// An owner-drawn button draws its own focus cue (the sample's DrawItem draws
// the focus rectangle for ODS_FOCUS): focused, the window shows the pixels the
// program drew and adds no cue of its own. Its edges and the band inside them
// hold no text and are compared pixel by pixel.
TEST_F(RealWindowRedraws, AFocusedOwnerDrawnButtonShowsOnlyTheCueItsProgramDrew) {
    open(Readouts::Untouched);
    platform::TempDir dir;
    ui->focus("IDC_DRAWN");
    ui->settle();  // its paint
    pump();
    ASSERT_EQ(ui->focus_name(), "IDC_DRAWN");
    Window& button = must(ui->hwnd("IDC_DRAWN"));
    const Surface& drawn = *button.surface;
    const COLORREF cue = ~GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    ASSERT_EQ(drawn.at(3, 3), cue);
    ASSERT_NE(drawn.at(4, 3), cue);
    auto shot = x.screenshot(dir.path() / "drawn.png");
    POINT origin{button.parent->rect.left + button.rect.left, button.parent->rect.top + button.rect.top};
    int compared = 0, different = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x0 = 0; x0 < drawn.width; ++x0) {
            bool band = y < 6 || y >= drawn.height - 6 || x0 < 6 || x0 >= drawn.width - 6;
            if (!band) continue;
            int sx = origin.x + x0, sy = origin.y + y;
            ++compared;
            different += shot.colour(sx, sy) != drawn.at(x0, y);
        }
    }
    EXPECT_GT(compared, 400);
    EXPECT_EQ(different, 0);
}

// The window's caption and icon as the window system has them: the icon name
// is the whole caption (a '/' in it cuts nothing), and the icon the program
// set (WM_SETICON) is the window's _NET_WM_ICON, its transparent pixels
// transparent.
TEST_F(RealWindowRedraws, TheWindowCarriesTheWholeCaptionAsIconNameAndTheProgramsIcon) {
    open(Readouts::Untouched);
    HWND dialog = Desktop::get().modal_stack.back()->handle();
    ui->call([&] {
        ::SetWindowText(dialog, _T("Tavro/Quemo Configuration Tool"));
        CWnd::FromHandle(dialog)->SetIcon(AfxGetApp()->LoadIcon(IDI_CARD), TRUE);
    });
    pump();
    Fl_Window* window = view->window_of(dialog);
    auto property = [&](const char* name) { return window_property(window, name); };
    EXPECT_EQ(property("WM_NAME").text, "Tavro/Quemo Configuration Tool");
    EXPECT_EQ(property("WM_ICON_NAME").text, "Tavro/Quemo Configuration Tool");
    EXPECT_EQ(property("_NET_WM_ICON_NAME").text, "Tavro/Quemo Configuration Tool");
    // Width, height, then ARGB rows from the top: the sample's card picture
    // (row 0 transparent, row 2 black, row 3 blue inside a black edge).
    std::vector<unsigned long> icon = property("_NET_WM_ICON").values;
    ASSERT_GE(icon.size(), 2u + 16 * 16);
    EXPECT_EQ(icon[0], 16u);
    EXPECT_EQ(icon[1], 16u);
    auto argb = [&](int px, int py) { return icon[2 + static_cast<std::size_t>(py) * 16 + px] & 0xFFFFFFFFu; };
    EXPECT_EQ(argb(0, 0) >> 24, 0u);
    EXPECT_EQ(argb(5, 2), 0xFF000000u);
    EXPECT_EQ(argb(0, 3), 0xFF000000u);
    EXPECT_EQ(argb(5, 3), 0xFF0060A0u);
}

// A selected row's picture stands on the row's own ground, as the platform
// draws an image list's picture through its mask: its transparent pixels show
// the tree's colour, its opaque ones are intact, and the highlight is behind
// the text only.
TEST_F(RealWindowRedraws, ASelectedRowsPictureShowsTheRowThroughItsTransparentPixels) {
    open(Readouts::Untouched);
    platform::TempDir dir;
    ui->click_item("IDC_TREE", {"Card 1", "X axis"});
    pump();
    ASSERT_EQ(ui->tree_selection("IDC_TREE"), (std::vector<std::string>{"Card 1", "X axis"}));
    Fl_Window* window = view->window_of(Desktop::get().modal_stack.back()->handle());
    Fl_Tree* tree = nullptr;
    for (int i = 0; i < window->children() && tree == nullptr; ++i) {
        if (window->child(i)->user_data() == ui->hwnd("IDC_TREE")) tree = dynamic_cast<Fl_Tree*>(window->child(i));
    }
    ASSERT_NE(tree, nullptr);
    Fl_Tree_Item* selected = tree->find_item("Card 1/X axis");
    Fl_Tree_Item* plain = tree->find_item("Card 1/Y axis");
    ASSERT_TRUE(selected != nullptr && plain != nullptr && selected->usericon() != nullptr);
    auto shot = x.screenshot(dir.path() / "tree.png");
    // The picture's top left on the screen (FLTK's layout of a row: the
    // label's ground from label_x, the picture after its margin, centred).
    auto picture_at = [&](Fl_Tree_Item* item, int px, int py) {
        int left = window->x() + item->label_x() + tree->usericonmarginleft();
        int top = window->y() + item->y() + item->h() / 2 - item->usericon()->h() / 2;
        return shot.colour(left + px, top + py);
    };
    COLORREF ground = picture_at(plain, 0, 0);  // the axis picture's top row is transparent
    COLORREF highlight = picture_at(selected, 16 + 1, 8);  // between the picture and the text
    EXPECT_NE(ground, highlight);
    EXPECT_EQ(picture_at(selected, 0, 0), ground);
    EXPECT_EQ(picture_at(selected, 15, 15), ground);
    EXPECT_EQ(picture_at(selected, 7, 1), RGB(0, 0, 0));  // an opaque pixel of the arrow
    EXPECT_EQ(picture_at(selected, 7, 9), RGB(0, 0, 0));
    EXPECT_EQ(picture_at(plain, 7, 1), RGB(0, 0, 0));
}

// The counts see a tick that does change something: the 20 read-outs (and
// only what changed) are drawn again, in one flush of the window.
TEST_F(RealWindowRedraws, ATickThatRewritesTheReadoutsRedrawsThem) {
    open(Readouts::Counting);
    Counts before = counts();
    ui->advance(hw::milliseconds(100));
    pump();
    EXPECT_EQ(timer_messages(), 1);
    EXPECT_EQ(ui->text("IDC_READOUT0"), "2");
    Counts after = counts();
    EXPECT_EQ(after.redraws - before.redraws, READOUT_COUNT);
    EXPECT_EQ(after.draws - before.draws, READOUT_COUNT);
    EXPECT_EQ(after.flushes - before.flushes, 1);
}

}  // namespace
}  // namespace tavro::ui::testing
