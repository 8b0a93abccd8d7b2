// The command buttons' own drawing and states, in each build: a dialog of
// icon buttons under the test driver, each painted into a memory device
// context for a given paint request and read back as pixels and text records.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/boot/test_controller.h"
#include "platform/ui/core/gdi_state.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"
#include "platform/ui/test_driver.h"
#include "platform/win32/paths.h"
#include "utilities/motion/dib_image.h"
#include "utilities/motion/icon_button.h"
#include "utilities/motion/movra_build.h"

namespace {

using tavro::ui::TextRecord;

constexpr UINT IDD_BUTTON_TEST = 9400;
constexpr int IDC_GO = 9401, IDC_TOGGLE = 9403, IDC_BARE = 9404, IDC_OTHER = 9405;
constexpr int IDI_TEST_IN = 9410, IDI_TEST_OUT = 9411, IDB_TEST = 9412;
// The callback message is taken from the WM_APP range, which Windows leaves to applications, so it
// cannot meet a system message.
constexpr UINT IDR_TEST_MENU = 9420, ID_ZERO = 9421, ID_HOME = 9422, WM_MENU_CALLBACK = WM_APP + 1;

// Each picture has a colour of its own, so a search for that colour tells which one was drawn. The
// icon colour has three different channels, which lets a grey or darkened copy be recognised by
// its exact value.
constexpr COLORREF kIconColour = RGB(200, 100, 50), kOutColour = RGB(0, 0, 255), kBitmapColour = RGB(0, 160, 0),
                   kKey = RGB(255, 0, 255);
// Gives each letter in the picture rows below its colour.
constexpr tavro::ui::PaletteKey kKeys[] = {{'r', kIconColour}, {'k', RGB(0, 0, 0)}, {'b', kOutColour},
                                           {'g', kBitmapColour}, {'m', kKey}};
// 8 x 8 pictures; the in icon has one black pixel at its top left.
constexpr std::string_view kInRows[] = {"krrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr",
                                        "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"};
// One solid colour, so a single blue pixel is enough to show that the other icon was used.
constexpr std::string_view kOutRows[] = {"bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb",
                                         "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb"};
// A bitmap whose left half is its transparent colour.
constexpr std::string_view kBitmapRows[] = {"mmmmgggg", "mmmmgggg", "mmmmgggg", "mmmmgggg",
                                            "mmmmgggg", "mmmmgggg", "mmmmgggg", "mmmmgggg"};
constexpr tavro::ui::PictureResource kIcons[] = {
    {IDI_TEST_IN, "IDI_TEST_IN", 8, 8, kKeys, kInRows},
    {IDI_TEST_OUT, "IDI_TEST_OUT", 8, 8, kKeys, kOutRows},
};
constexpr tavro::ui::PictureResource kBitmaps[] = {{IDB_TEST, "IDB_TEST", 8, 8, kKeys, kBitmapRows}};

constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// 50 x 14 dialog units become 75 x 22 pixels, the size the expected rectangles are worked out for.
// One button has no caption, to show the image alone, and IDC_OTHER gives the mouse somewhere to
// go when it leaves the others.
constexpr tavro::ui::ControlTemplate kControls[] = {
    {"IDC_GO", IDC_GO, tavro::ui::ControlClass::Button, "Go", kPush, 0, 5, 25, 50, 14},
    {"IDC_TOGGLE", IDC_TOGGLE, tavro::ui::ControlClass::Button, "Lamp", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 5, 5, 50,
     14},
    {"IDC_BARE", IDC_BARE, tavro::ui::ControlClass::Button, "", kPush, 0, 60, 25, 50, 14},
    {"IDC_OTHER", IDC_OTHER, tavro::ui::ControlClass::Button, "Other", kPush, 0, 5, 45, 50, 14},
};
constexpr tavro::ui::DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_BUTTON_TEST), "IDD_BUTTON_TEST", "Buttons", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 0,
     120, 65, "MS Shell Dlg", 8, kControls},
};
constexpr tavro::ui::ResourceSet kResources{kDialogs, {}, kIcons, kBitmaps, {}};
// A namespace-scope object: its constructor registers the dialog and pictures during start-up,
// before a test can open the dialog. The menu registrar below works the same way.
const tavro::ui::ResourceRegistrar registrar(kResources);

// The empty entry is the separator. It takes position 1, so Home is at position 2, the number the
// shortcut answers have to give.
constexpr tavro::ui::MenuItemTemplate kToolItems[] = {{ID_ZERO, "&Zero"}, {0, ""}, {ID_HOME, "&Home"}};
constexpr tavro::ui::MenuItemTemplate kMenuBar[] = {{0, "Tools", kToolItems}};
constexpr tavro::ui::MenuTemplate kMenus[] = {{static_cast<int>(IDR_TEST_MENU), "IDR_TEST_MENU", kMenuBar}};
const tavro::ui::MenuRegistrar menus(kMenus);

// One paint of a button: its pixels and the texts drawn.
struct Paint {
    int width = 0, height = 0;
    // Row by row from the top, as paint() pushes them; at() depends on this order and expects a
    // point inside the button.
    std::vector<COLORREF> pixels;
    std::vector<TextRecord> texts;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // The smallest rectangle holding every pixel of `colour` (empty: none).
    CRect box(COLORREF colour) const {
        // Starts inside out, with left at the width and right at 0, so the first match sets all
        // four sides. With no match left never falls below right, and the result is the empty
        // rectangle. Right and bottom lie one past the last match: pixels 3 to 10 give 3 and 11.
        CRect r(width, height, 0, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == colour) r = CRect(std::min<int>(r.left, x), std::min<int>(r.top, y),
                                                  std::max<int>(r.right, x + 1), std::max<int>(r.bottom, y + 1));
        return r.left < r.right ? r : CRect();
    }
};

// A colour no test looks for. Places the button leaves untouched keep it and cannot pass for a
// drawn face or border.
constexpr COLORREF kUnpainted = RGB(1, 2, 3);

class ProbeButton : public CIconButton {
public:
    // Calls the button's drawing with a paint request made by hand, so a test can ask for any item
    // state without bringing the window into it. It works on the live window and therefore has to
    // run on the UI thread, which the fixture's paint() sees to.
    Paint paint(UINT state) {
        CRect client;
        GetClientRect(&client);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* old = dc.SelectObject(&bitmap);
        // Laid down before DrawItem, so everything else found in the bitmap afterwards was drawn
        // by the button.
        dc.FillSolidRect(&client, kUnpainted);
        DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID()), 0, ODA_DRAWENTIRE, state, m_hWnd,
                            dc.GetSafeHdc(), client, 0};
        DrawItem(&item);
        // Captions are checked through the text records kept with the bitmap's surface, which give
        // place and colour without reading letters out of pixels.
        Paint p{client.Width(), client.Height(), {}, tavro::ui::bitmap_object(bitmap)->surface.texts};
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.pixels.push_back(dc.GetPixel(x, y));
        // The bitmap is destroyed before the device context, in reverse order of declaration, and
        // GDI does not delete a bitmap that is still selected. So the old one goes back first.
        dc.SelectObject(old);
        return p;
    }
    using CIconButton::pressed_;
};

class CButtonTestDlg : public CDialog {
public:
    CButtonTestDlg() : CDialog(IDD_BUTTON_TEST) {}
    // Tied to their windows in DoDataExchange. IDC_OTHER has no member here and stays an ordinary
    // button.
    ProbeButton go, toggle, bare;
    // Each menu callback: the sub-menu, the parameter, and the button's corner meanwhile.
    struct Callback {
        WPARAM menu;
        LPARAM param;
        COLORREF corner;
    };
    // Filled by the handler on the UI thread. The menu test reads and clears it after each click,
    // so one entry means one menu shown.
    std::vector<Callback> callbacks;

protected:
    // Runs while the menu is about to show. The button is painted with state 0, so a
    // shadow-coloured corner can come only from the button's own pressed mark and not from the
    // request.
    afx_msg LRESULT OnMenuCallback(WPARAM menu, LPARAM param) {
        callbacks.push_back({menu, param, go.paint(0).at(0, 0)});
        return 0;
    }
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_GO, go);
        DDX_Control(dx, IDC_TOGGLE, toggle);
        DDX_Control(dx, IDC_BARE, bare);
    }
};

BEGIN_MESSAGE_MAP(CButtonTestDlg, CDialog)
    ON_MESSAGE(WM_MENU_CALLBACK, &CButtonTestDlg::OnMenuCallback)
END_MESSAGE_MAP()

class IconButtonTest : public ::testing::Test {
protected:
    // The modal dialog runs as the driver's UI work, while the test body goes on and reaches the
    // controls through ui.call().
    void SetUp() override { ui.start([this] { dialog.DoModal(); }); }
    Paint paint(ProbeButton& button, UINT state = 0) {
        Paint p;
        ui.call([&] { p = button.paint(state); });
        return p;
    }
    // Runs f on the UI thread and hands back its result. The result is value-initialised first and
    // then assigned, so f must return something that can be default constructed; for a function
    // returning void, use ui.call().
    template <class F>
    auto on_ui(F f) {
        decltype(f()) result{};
        ui.call([&] { result = f(); });
        return result;
    }

    // The order matters. The driver needs the controller when it is built, and members are
    // destroyed from last to first, so the driver ends before the dialog its work refers to, and
    // the controller goes last.
    tavro::platform::TestController controller;
    CButtonTestDlg dialog;
    tavro::ui::TestDriver ui{controller};
};

// Taken from the system instead of written as numbers, so the expected borders follow whatever
// colours the platform reports.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE), kLight = GetSysColor(COLOR_BTNHIGHLIGHT),
               kShadow = GetSysColor(COLOR_BTNSHADOW), kDark = GetSysColor(COLOR_3DDKSHADOW),
               kLight3d = GetSysColor(COLOR_3DLIGHT);

// The border by look and state: the top-left corner, the pixel inside it,
// the bottom-right corner and the pixel inside that.
struct FrameCase {
    const char* what;
    // With hover set, the test really moves the mouse over the button, because hovering is the
    // button's own state and not part of the paint request.
    bool flat, hover;
    UINT state;
    COLORREF corner, inner, farCorner, farInner;
};

TEST_F(IconButtonTest, TheBorderFollowsTheLookAndTheState) {
    const COLORREF face = kFace;
    // A flat button has no border until it is hovered, and pressing swaps the light and shadow
    // sides. The last two rows depend on the build: one draws a single raised line that swaps when
    // pressed, the other two lines per side, and a plain shadow frame when pressed.
    const std::vector<FrameCase> cases = {
        {"flat", true, false, 0, face, face, face, face},
        {"flat hovered", true, true, 0, kLight, face, kShadow, face},
        {"flat pressed", true, true, ODS_SELECTED, kShadow, face, kLight, face},
        movra::kRaisedFrame ? FrameCase{"raised", false, false, 0, kLight, face, kShadow, face}
                            : FrameCase{"four lines", false, false, 0, kLight, kLight3d, kDark, kShadow},
        movra::kRaisedFrame ? FrameCase{"raised pressed", false, false, ODS_SELECTED, kShadow, face, kLight, face}
                            : FrameCase{"shadow frame", false, false, ODS_SELECTED, kShadow, face, kShadow, face},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui.call([&] { dialog.go.SetFlat(c.flat, FALSE); });
        if (c.hover) ui.mouse_move("IDC_GO", {4, 4});
        EXPECT_EQ(dialog.go.hovering(), c.hover);
        const Paint p = paint(dialog.go, c.state);
        EXPECT_EQ(p.at(0, 0), c.corner);
        EXPECT_EQ(p.at(1, 1), c.inner);
        EXPECT_EQ(p.at(p.width - 1, p.height - 1), c.farCorner);
        EXPECT_EQ(p.at(p.width - 2, p.height - 2), c.farInner);
        // Leaves the button and waits 100 ms, two periods of the polling timer, so that no hover
        // is carried into the next case in either build.
        ui.mouse_move("IDC_OTHER", {4, 4});
        ui.advance(tavro::hw::milliseconds(100));
        EXPECT_FALSE(dialog.go.hovering());
    }
    ui.call([&] {
        dialog.go.SetFlat(TRUE, FALSE);
        // The request is for the pressed state, which gave a shadow corner above; with borders off
        // the corner must stay the face colour.
        dialog.go.DrawBorder(FALSE, FALSE);
    });
    EXPECT_EQ(paint(dialog.go, ODS_SELECTED).at(0, 0), kFace) << "a flat button without border draws none";
}

// Brano XP embedded ends a hover when the system reports the mouse leaving;
// Selvo polls on a 50 ms timer and posts itself the leave message.
TEST_F(IconButtonTest, AHoverEndsWhenTheMouseLeaves) {
    ui.call([&] { dialog.go.SetFlat(TRUE, FALSE); });
    ui.mouse_move("IDC_GO", {4, 4});
    ASSERT_TRUE(dialog.go.hovering());
    ui.mouse_move("IDC_OTHER", {4, 4});
    // One check for both builds: the one with the timer must still count as hovered, the other
    // must have ended already.
    EXPECT_EQ(dialog.go.hovering(), movra::kHoverTimer) << "the timer has not ticked yet";
    ui.advance(tavro::hw::milliseconds(movra::kHoverTimerMs));
    EXPECT_FALSE(dialog.go.hovering());
    ui.mouse_move("IDC_GO", {4, 4});
    // Four timer periods with the cursor at rest inside. A poll that ended the hover without
    // looking at the cursor's place would fail here.
    ui.advance(tavro::hw::milliseconds(200));
    EXPECT_TRUE(dialog.go.hovering()) << "ticks with the cursor inside keep the hover";
}

TEST_F(IconButtonTest, ACheckBoxButtonTogglesAndLooksPressedWhileChecked) {
    EXPECT_TRUE(dialog.toggle.isCheckBox());
    EXPECT_FALSE(dialog.go.isCheckBox());
    ui.click("IDC_TOGGLE");
    EXPECT_EQ(dialog.toggle.GetCheck(), 1);
    EXPECT_EQ(ui.focus_name(), "IDC_TOGGLE");
    // Painted with state 0, so the pressed look can come only from the check mark.
    const Paint checked = paint(dialog.toggle);
    EXPECT_EQ(checked.at(0, 0), kShadow) << "checked: drawn pressed";
    // A disabled caption leaves two text records. The second is the one whose height the checked
    // caption must share.
    const Paint plain = paint(dialog.toggle, ODS_DISABLED);
    ASSERT_EQ(checked.texts.size(), 1u);
    ASSERT_EQ(plain.texts.size(), 2u);
    EXPECT_EQ(checked.texts[0].rect.top, plain.texts[1].rect.top) << "a check box's caption does not move";
    ui.click("IDC_TOGGLE");
    EXPECT_EQ(dialog.toggle.GetCheck(), 0);

    // The expected results alternate 1, 0, 1, 0, starting from an unchecked box, so a message
    // without effect would show at once. The third state, 2, reads back as checked, and 3, beyond
    // the states Windows defines, as unchecked.
    struct { WPARAM state; int check; } const messages[] = {{1, 1}, {0, 0}, {2, 1}, {3, 0}};
    for (const auto& m : messages) {
        ui.call([&] { dialog.toggle.SendMessage(BM_SETCHECK, m.state); });
        EXPECT_EQ(on_ui([&] { return dialog.toggle.SendMessage(BM_GETCHECK); }), m.check) << m.state;
    }
    ui.call([&] { dialog.go.SetCheck(1); });
    EXPECT_EQ(dialog.go.GetCheck(), 0) << "a push button has no check";
}

TEST_F(IconButtonTest, ColoursAreSetPerRoleAndReturnToTheSystemsOnAColourChange) {
    constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
    ui.call([&] {
        dialog.go.SetFlat(TRUE, FALSE);
        EXPECT_EQ(dialog.go.SetColor(CIconButton::kFaceNormal, kRed), 0u);
        dialog.go.SetColor(CIconButton::kTextNormal, kGreen);
        dialog.go.SetColor(CIconButton::kTextFocus, kBlue);
        // kColorCount is one past the last role, the smallest index that must be refused.
        EXPECT_EQ(dialog.go.SetColor(CIconButton::kColorCount, kRed), CIconButton::kBadArgument);
    });
    Paint p = paint(dialog.go);
    // Row 2 lies inside the border and above the caption, so the face colour is found there
    // undisturbed.
    EXPECT_EQ(p.at(p.width / 2, 2), kRed);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].colour, kGreen);
    p = paint(dialog.go, ODS_FOCUS);
    ASSERT_EQ(p.texts.size(), 1u);
    // Only one kind of build has a caption colour for the focus; the other keeps the normal one
    // even though kTextFocus was set.
    EXPECT_EQ(p.texts[0].colour, movra::kFocusCaptionColours ? kBlue : kGreen);

    // The message Windows sends when the user changes the colour scheme. It drops the colours set
    // above, so a caller that wants to keep its own must set them again.
    ui.call([&] { dialog.go.SendMessage(WM_SYSCOLORCHANGE); });
    COLORREF face = 0;
    EXPECT_EQ(dialog.go.GetColor(CIconButton::kFaceNormal, &face), 0u);
    EXPECT_EQ(face, kFace);
    p = paint(dialog.go);
    EXPECT_EQ(p.texts[0].colour, GetSysColor(COLOR_BTNTEXT));
}

// Where the image and the caption go, by alignment, with and without a
// caption; the icon is 8 x 8 on a 75 x 22 button with margins of 3.
struct AlignCase {
    int align;
    // Picks the button: the one labelled Go, or the one without a caption.
    bool caption;
    CRect icon;
    CRect text;  // where "Go" (12 x 13) is drawn, centred in what the image leaves of the caption
};

TEST_F(IconButtonTest, TheImageIsPlacedByItsAlignment) {
    ui.call([&] {
        // Each button gets a copy of its own, so the two never share an icon handle.
        dialog.go.SetIcon(CopyIcon(LoadIcon(AfxGetResourceHandle(), IDI_TEST_IN)), nullptr);
        dialog.bare.SetIcon(CopyIcon(LoadIcon(AfxGetResourceHandle(), IDI_TEST_IN)), nullptr);
    });
    for (ProbeButton* button : {&dialog.go, &dialog.bare}) {
        // Checked first because the rectangles below hold for this size alone. A change of font or
        // template then fails here, with a clear cause.
        const Paint size = paint(*button);
        ASSERT_EQ(size.width, 75);
        ASSERT_EQ(size.height, 22);
    }
    // For alignment 0 the icon starts at the margin, 3, and is centred in height: (22 - 8) / 2 =
    // 7. Alignment 1 centres it across, (75 - 8) / 2 = 33, at the top margin. Alignment 2 ends it
    // at the right margin: 75 - 3 - 8 = 64. Without a caption the icon is centred across whatever
    // the alignment, and alignment 2 puts it at row 0.
    const std::vector<AlignCase> cases = {
        {0, true, {3, 7, 11, 15}, {37, 4, 49, 17}},  {1, true, {33, 3, 41, 11}, {31, 8, 43, 21}},
        {2, true, {64, 7, 72, 15}, {27, 4, 39, 17}}, {0, false, {33, 7, 41, 15}, {}},
        {1, false, {33, 7, 41, 15}, {}},             {2, false, {33, 0, 41, 8}, {}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << (c.caption ? " with caption" : " without"));
        ProbeButton& button = c.caption ? dialog.go : dialog.bare;
        ui.call([&] { EXPECT_EQ(button.SetAlign(c.align, FALSE), 0u); });
        const Paint p = paint(button);
        EXPECT_EQ(p.box(kIconColour), c.icon);
        if (!c.caption) continue;
        ASSERT_EQ(p.texts.size(), 1u);
        EXPECT_EQ(CRect(p.texts[0].rect), c.text);
    }
    // The alignments tried are 0 to 2, so 3 is the first value to be refused.
    ui.call([&] { EXPECT_EQ(dialog.go.SetAlign(3), CIconButton::kBadArgument); });
}

TEST_F(IconButtonTest, APressedImageAndCaptionMoveByThePressedStyle) {
    ui.call([&] { dialog.go.SetIcon(CopyIcon(LoadIcon(AfxGetResourceHandle(), IDI_TEST_IN)), nullptr); });
    // The unpressed paint is the reference. Comparing against it keeps the test independent of
    // where the default alignment puts things.
    const Paint up = paint(dialog.go);
    // Style 0 moves right and down by one pixel, style 1 straight down by two. Image and caption
    // must move by the same offset, or they would drift apart while the button is pressed.
    struct { int style; CPoint offset; } const styles[] = {{0, {1, 1}}, {1, {0, 2}}};
    for (const auto& s : styles) {
        ui.call([&] { EXPECT_EQ(dialog.go.SetPressedStyle(s.style), 0u); });
        const Paint down = paint(dialog.go, ODS_SELECTED);
        CRect moved = up.box(kIconColour);
        moved.OffsetRect(s.offset);
        EXPECT_EQ(down.box(kIconColour), moved) << s.style;
        EXPECT_EQ(down.texts[0].rect.left - up.texts[0].rect.left, s.offset.x);
        EXPECT_EQ(down.texts[0].rect.top - up.texts[0].rect.top, s.offset.y);
    }
    ui.call([&] { EXPECT_EQ(dialog.go.SetPressedStyle(2), CIconButton::kBadArgument); });
}

TEST_F(IconButtonTest, AnIconThatCannotBeReadLeavesTheCaptionOnly) {
    ui.call([&] {
        // A good icon is set first, so the test can tell whether the failing call below leaves it
        // in place.
        dialog.go.SetIcon(CopyIcon(LoadIcon(AfxGetResourceHandle(), IDI_TEST_IN)), nullptr);
        EXPECT_EQ(dialog.go.SetIcon(CopyIcon(LoadIcon(AfxGetResourceHandle(), IDI_TEST_IN)),
                                    reinterpret_cast<HICON>(0x7654)),
                  1u);
    });
    const Paint p = paint(dialog.go);
    // The failed call removed the earlier icon as well: a caller that gets 1 back has a button
    // without an image.
    EXPECT_TRUE(p.box(kIconColour).IsRectEmpty());
    EXPECT_EQ(p.texts.size(), 1u);
}

#ifdef UNICODE
TEST_F(IconButtonTest, ADisabledButtonShowsItsDisabledIconUngreyed) {
    // The three zeros stand for no second icon; the disabled icon follows with its own size.
    ui.call([&] { dialog.go.SetIcon(IDI_TEST_IN, 8, 8, 0, 0, 0, IDI_TEST_OUT, 8, 8); });
    EXPECT_FALSE(paint(dialog.go).box(kIconColour).IsRectEmpty());
    const Paint disabled = paint(dialog.go, ODS_DISABLED);
    EXPECT_TRUE(disabled.box(kIconColour).IsRectEmpty());
    EXPECT_EQ(disabled.box(kOutColour), CRect(3, 7, 11, 15));
    ui.call([&] { dialog.go.SetIcon(IDI_TEST_IN, 16, 16); });
    // The size asked counts, not the picture's own 8 x 8: at 16 x 16 the top edge is (22 - 16) / 2
    // = 3, and the left stays at the margin.
    EXPECT_EQ(paint(dialog.go, ODS_DISABLED).box(kIconColour), CRect(3, 3, 19, 19))
        << "no disabled icon: the normal one, at the size asked";
}
#else
// The second icon, shown while not hovered, derived from the first: grey
// scale or 25 percent darker; black stays black.
TEST_F(IconButtonTest, DerivedSecondIconsAreGreyOrDarker) {
    // Grey is the weighted brightness, 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2, cut to 124;
    // the plain mean would be 116. Darker takes three quarters of each channel, 150, 75 and 37.5,
    // and the last is cut to 37.
    struct { int second; COLORREF colour; } const cases[] = {
        {CIconButton::kGreyIcon, RGB(124, 124, 124)},
        {CIconButton::kDarkerIcon, RGB(150, 75, 37)},
        {IDI_TEST_OUT, kOutColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        ui.call([&] { EXPECT_EQ(dialog.go.SetIcon(IDI_TEST_IN, c.second), 0u); });
        const Paint out = paint(dialog.go);
        // The black corner pixel does not shrink the rectangle, since the rest of its row and
        // column still reach both edges.
        EXPECT_EQ(out.box(c.colour), CRect(3, 7, 11, 15));
        // The two derived kinds are negative numbers, which sets them apart from resource
        // identifiers. The separate picture has no black pixel, so the check is left out for it.
        if (c.second < 0) {
            EXPECT_EQ(out.at(3, 7), RGB(0, 0, 0));
        }
        EXPECT_FALSE(paint(dialog.go, ODS_SELECTED).box(kIconColour).IsRectEmpty()) << "pressed: the first icon";
    }
    // The second size is given as 0 x 0, yet the grey icon must come out at 16 x 16 like the one
    // it was made from.
    ui.call([&] { EXPECT_EQ(dialog.go.SetIcon(IDI_TEST_IN, 16, 16, CIconButton::kGreyIcon, 0, 0), 0u); });
    EXPECT_EQ(paint(dialog.go).box(RGB(124, 124, 124)), CRect(3, 3, 19, 19)) << "the derived icon takes the first's size";
    ui.mouse_move("IDC_GO", {4, 4});
    EXPECT_FALSE(paint(dialog.go).box(kIconColour).IsRectEmpty()) << "hovered: the first icon";
    // The mouse is still over the button, so the first icon would be shown in full colour if the
    // disabled state did not come before the hover.
    EXPECT_TRUE(paint(dialog.go, ODS_DISABLED).box(kIconColour).IsRectEmpty()) << "disabled: greyed";
}
#endif

TEST_F(IconButtonTest, BitmapsDrawThroughTheMaskOfTheirTransparentColour) {
    ui.call([&] { EXPECT_EQ(dialog.bare.SetBitmaps(IDB_TEST, kKey), 0u); });
    const Paint p = paint(dialog.bare);
    const CRect at(33, 7, 41, 15);
    // The image is centred at 33 to 41 and its left half is transparent, so the bitmap's colour
    // begins four pixels in, at 37.
    EXPECT_EQ(p.box(kBitmapColour), CRect(at.left + 4, at.top, at.right, at.bottom));
    EXPECT_TRUE(p.box(kKey).IsRectEmpty());
    EXPECT_EQ(p.at(at.left, at.top), kFace) << "the transparent half shows the face";
    const Paint disabled = paint(dialog.bare, ODS_DISABLED);
    EXPECT_TRUE(disabled.box(kBitmapColour).IsRectEmpty());
    // A disabled bitmap loses its own colours and leaves only its outline, cut by the same mask as
    // the normal drawing.
    EXPECT_EQ(disabled.at(at.left + 4, at.top), kShadow) << "embossed: the shape in the shadow colour";
    EXPECT_EQ(disabled.at(at.left, at.top), kFace) << "the transparent half stays clear";
    // With the greying off, a disabled button draws the bitmap in its own colours, in the same
    // place as when enabled.
    ui.call([&] { dialog.bare.SetGrayDisabledBitmap(FALSE); });
    EXPECT_EQ(paint(dialog.bare, ODS_DISABLED).box(kBitmapColour), CRect(37, 7, 41, 15));
    // A handle that is no bitmap is refused, and the bitmap set before is gone too, just as with
    // icons.
    ui.call([&] { EXPECT_EQ(dialog.bare.SetBitmaps(reinterpret_cast<HBITMAP>(0x4321), kKey), 1u); });
    EXPECT_TRUE(paint(dialog.bare).box(kBitmapColour).IsRectEmpty());
}

TEST_F(IconButtonTest, ATransparentButtonShowsTheParentBackgroundTakenAtItsFirstPaint) {
    constexpr COLORREF kBehind = RGB(10, 20, 30), kLater = RGB(90, 80, 70);
    // Paints the dialog's own surface where the button stands. That is what a transparent button
    // copies as its background.
    auto paint_parent = [&](COLORREF colour) {
        ui.call([&] {
            CRect place;
            dialog.go.GetWindowRect(&place);
            // GetWindowRect answers in screen coordinates, while the device context of the dialog
            // draws in client coordinates.
            dialog.ScreenToClient(&place);
            CClientDC dc(&dialog);
            dc.FillSolidRect(&place, colour);
        });
    };
    // Has to come before the first transparent paint, because that paint takes the background and
    // keeps it.
    paint_parent(kBehind);
    ui.call([&] {
        dialog.go.SetFlat(TRUE, FALSE);
        dialog.go.DrawTransparent(FALSE);
    });
    EXPECT_EQ(paint(dialog.go).at(10, 2), kBehind);
    // Changes what lies behind without telling the button, so the old colour in the next paint
    // proves that the kept copy was used.
    paint_parent(kLater);
    EXPECT_EQ(paint(dialog.go).at(10, 2), kBehind) << "later paints reuse the cache";
    ui.call([&] { dialog.go.SendMessage(WM_SYSCOLORCHANGE); });
    EXPECT_EQ(paint(dialog.go).at(10, 2), kLater) << "a colour change drops the cache";
}

// The menu shows below the button, drawn pressed meanwhile; the chosen
// command reaches the target as a posted WM_COMMAND, in either build's way.
TEST_F(IconButtonTest, AClickShowsTheMenuAndTheChosenCommandReachesTheTarget) {
    ui.call([&] {
        EXPECT_EQ(dialog.go.SetMenu(IDR_TEST_MENU, dialog.GetSafeHwnd()), 0u);
        dialog.go.SetMenuCallback(dialog.GetSafeHwnd(), WM_MENU_CALLBACK, 77);
    });
    // In screen coordinates, like the point the menu is shown at, so left and bottom can be
    // compared directly.
    const CRect place = on_ui([&] {
        CRect r;
        dialog.go.GetWindowRect(&r);
        return r;
    });
    // Recording starts before the click, so the posted command is caught whenever it arrives.
    ui.record({"IDD_BUTTON_TEST"});
    HMENU popup = nullptr;
    // First the user picks Home, then closes the menu without a choice. The second round must post
    // no command at all.
    for (UINT answer : {ID_HOME, 0u}) {
        SCOPED_TRACE(answer);
        // Set before the click, since the menu runs inside the click's own handling and needs its
        // answer ready.
        tavro::ui::answer_next_menu(answer);
        ui.click("IDC_GO");
        const auto tracks = tavro::ui::take_menu_tracks();
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].items, (std::vector<std::string>{"&Zero", "", "&Home"}));
        EXPECT_EQ(tracks[0].at.x, place.left);
        EXPECT_EQ(tracks[0].at.y, place.bottom);
        // With TPM_RETURNCMD the choice comes back to the button, which owns the menu and posts
        // the command itself. In the other build the dialog owns the menu and receives the command
        // straight from it.
        EXPECT_EQ(tracks[0].flags & TPM_RETURNCMD, movra::kFlatButtons ? TPM_RETURNCMD : 0u);
        EXPECT_EQ(tracks[0].owner, movra::kFlatButtons ? dialog.go.GetSafeHwnd() : dialog.GetSafeHwnd());
        if (movra::kFlatButtons) {
            ASSERT_EQ(tracks[0].measured.size(), 3u) << "owner-drawn items are measured by the button's menu";
            // Zero has four letters, as the ampersand only marks the shortcut and is not counted.
            // They are added to the fixed 16 + 8.
            EXPECT_EQ(tracks[0].measured[0].cx, 16 + 8 + 4 * tavro::ui::kCharWidth);
        } else {
            EXPECT_TRUE(tracks[0].measured.empty()) << "a plain menu draws its own items";
        }
        ASSERT_EQ(dialog.callbacks.size(), 1u);
        EXPECT_EQ(dialog.callbacks[0].param, 77);
        EXPECT_EQ(dialog.callbacks[0].corner, kShadow) << "drawn pressed while the menu shows";
        // Kept beyond the loop, because the shortcut message below has to name the menu that was
        // shown.
        popup = reinterpret_cast<HMENU>(dialog.callbacks[0].menu);
        EXPECT_NE(CMenu::FromHandle(popup), nullptr);
        dialog.callbacks.clear();
        std::vector<WPARAM> commands;
        // Only posted commands count here; the click itself may also cause sent WM_COMMAND
        // messages, which say nothing about the menu.
        for (const auto& r : ui.take_record()) {
            if (r.message == WM_COMMAND && r.posted) commands.push_back(r.wParam);
        }
        EXPECT_EQ(commands, answer == 0 ? std::vector<WPARAM>{} : std::vector<WPARAM>{ID_HOME});
        EXPECT_NE(paint(dialog.go).at(0, 0), kShadow) << "no longer pressed";
    }
    // The menu character: BCMenu's shortcut search on Brano XP embedded, the
    // default answer (ignore) for the plain menu of Selvo.
    const LRESULT shortcut = on_ui(
        [&] { return dialog.go.SendMessage(WM_MENUCHAR, MAKEWPARAM('h', MF_POPUP), reinterpret_cast<LPARAM>(popup)); });
    // Position 2 is Home, with the separator counted. MNC_EXECUTE tells Windows to choose that
    // item at once.
    EXPECT_EQ(shortcut, movra::kFlatButtons ? MAKELONG(2, MNC_EXECUTE) : 0);
    // An identifier without a menu resource fails, and it also takes away the menu set before, so
    // the next click shows none.
    ui.call([&] { EXPECT_EQ(dialog.go.SetMenu(9999, dialog.GetSafeHwnd()), 1u); });
    tavro::ui::answer_next_menu(ID_HOME);
    ui.click("IDC_GO");
    EXPECT_TRUE(tavro::ui::take_menu_tracks().empty());
    // No menu opened, so the prepared answer was not used up. It is set back to 0 to keep it from
    // choosing Home in a later test.
    tavro::ui::answer_next_menu(0);
}

#ifndef UNICODE
TEST(BcMenu, OwnerDrawnItemsAreMeasuredAndFoundByTheirShortcut) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
    BCMenu* tools = menu.GetSubMenu(0);
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(BCMenu::IsMenu(tools->GetSafeHmenu()));
    // The shortcut is found in either case: a small h for Home, a capital Z for Zero. A letter
    // that no item has gives MNC_IGNORE.
    struct { UINT ch; LRESULT answer; } const keys[] = {
        {'h', MAKELONG(2, MNC_EXECUTE)}, {'Z', MAKELONG(0, MNC_EXECUTE)}, {'q', MAKELONG(0, MNC_IGNORE)}};
    for (const auto& k : keys) EXPECT_EQ(BCMenu::FindKeyboardShortcut(k.ch, MF_POPUP, tools), k.answer) << k.ch;
    // Item sizes are asked for by command identifier on the outer menu, though Home belongs to the
    // sub-menu, so the search has to go down into it.
    MEASUREITEMSTRUCT item{ODT_MENU, 0, ID_HOME, 0, 0, 0};
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 16u + 8u + 4u * tavro::ui::kCharWidth);
    EXPECT_EQ(item.itemHeight, static_cast<UINT>(tavro::ui::kLineHeight + 4));
    CMenu plain;
    ASSERT_TRUE(plain.LoadMenu(IDR_TEST_MENU));
    // The same resource loaded through the ordinary class is not known to BCMenu. The check goes
    // by which class loaded a menu, not by what it contains.
    EXPECT_FALSE(BCMenu::IsMenu(plain.GetSafeHmenu()));
    menu.DestroyMenu();
    EXPECT_FALSE(BCMenu::IsMenu(reinterpret_cast<HMENU>(tools)));
}

TEST_F(IconButtonTest, SoundsPlayOnEnteringAndOnAClick) {
    ui.call([&] {
        dialog.go.SetSound(_T("enter.wav"));
        // The third argument makes this the click sound; without it the call sets the sound for
        // entering, so the two do not replace each other.
        dialog.go.SetSound(_T("click.wav"), nullptr, TRUE);
    });
    // Empties the list, so that sounds asked for earlier are not counted.
    tavro::ui::take_sounds();
    constexpr DWORD kFileFlags = SND_ASYNC | SND_NODEFAULT | SND_FILENAME;
    ui.mouse_move("IDC_GO", {4, 4});
    ui.mouse_move("IDC_GO", {5, 5});
    EXPECT_EQ(tavro::ui::take_sounds(), (std::vector<tavro::ui::SoundRequest>{{"enter.wav", nullptr, kFileFlags}}))
        << "once on entering, not on every move";
    // The mouse is already over the button, so the click must add its own sound and not the
    // entering one again.
    ui.click("IDC_GO");
    EXPECT_EQ(tavro::ui::take_sounds(), (std::vector<tavro::ui::SoundRequest>{{"click.wav", nullptr, kFileFlags}}));
    // A null name takes the sound away. It is done for the click alone, and as the mouse never
    // left, nothing is left to play.
    ui.call([&] { dialog.go.SetSound(nullptr, nullptr, TRUE); });
    ui.click("IDC_GO");
    EXPECT_TRUE(tavro::ui::take_sounds().empty());
}
#endif

TEST_F(IconButtonTest, AClickOpensTheLinkThroughTheShellWithoutErrorDialogs) {
    ui.call([&] { dialog.go.SetURL(_T("http://tavro.invalid/manual")); });
    ui.click("IDC_GO");
    EXPECT_EQ(tavro::ui::take_shell_requests(),
              (std::vector<tavro::ui::ShellRequest>{
                  {"open", "http://tavro.invalid/manual", "", "", SEE_MASK_FLAG_NO_UI, SW_SHOWMAXIMIZED}}));
    // The link is cut to 259 characters, MAX_PATH less the final null. The 300 given here are
    // shortened, not refused.
    const std::basic_string<TCHAR> longer(300, _T('x'));
    ui.call([&] { dialog.go.SetURL(longer.c_str()); });
    ui.click("IDC_GO");
    const auto requests = tavro::ui::take_shell_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, std::string(259, 'x'));
    // A null link switches the opening off, and a click is then an ordinary click again.
    ui.call([&] { dialog.go.SetURL(nullptr); });
    ui.click("IDC_GO");
    EXPECT_TRUE(tavro::ui::take_shell_requests().empty());
}

TEST_F(IconButtonTest, TheCursorIsSetOverTheButton) {
    ui.call([&] { dialog.go.SetBtnCursor(IDI_TEST_OUT); });
    const LRESULT handled = on_ui([&] {
        // Sent by hand as Windows would while the mouse moves over the button. The answer TRUE
        // tells Windows that the cursor has been set and nothing more is to be done.
        return dialog.go.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.go.GetSafeHwnd()),
                                     MAKELPARAM(1, WM_MOUSEMOVE));
    });
    EXPECT_EQ(handled, TRUE);
    EXPECT_EQ(tavro::ui::cursor_name(), "IDI_TEST_OUT");
    // Identifier 0 releases the cursor. The one shown must be dropped with it, or a released
    // cursor would stay in use.
    ui.call([&] { dialog.go.SetBtnCursor(0); });
    EXPECT_EQ(tavro::ui::cursor_name(), "") << "the released cursor is no longer set";
}

TEST_F(IconButtonTest, TheToolTipIsMadeInactiveOnTheFirstMessageAndShowsItsText) {
    // The first message to the button creates the tool tip, so a move is needed before there is
    // anything to look at.
    ui.mouse_move("IDC_GO", {4, 4});
    const CToolTipCtrl& tip = dialog.go.toolTip();
    ASSERT_TRUE(tip.IsCreated());
    // With no text yet the tip exists but stays switched off; setting a text turns it on unless
    // FALSE is passed along.
    EXPECT_FALSE(tip.active());
    EXPECT_EQ(tip.GetMaxTipWidth(), 400);
    const int relayed = tip.relayed();
    EXPECT_GT(relayed, 0);
    ui.mouse_move("IDC_GO", {5, 5});
    EXPECT_GT(tip.relayed(), relayed) << "every queued message is relayed";
    ui.call([&] { dialog.go.SetTooltipText(_T("Starts the drive")); });
    EXPECT_TRUE(tip.active());
    ui.call([&] { dialog.go.SetTooltipText(_T("Stops it"), FALSE); });
    // The second text replaces the first instead of adding another tool, so the count stays at 1.
    // The FALSE given with it switches the tip off until ActivateTooltip.
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(tip.text(&dialog.go, 1), "Stops it");
    EXPECT_FALSE(tip.active());
    ui.call([&] { dialog.go.ActivateTooltip(); });
    EXPECT_TRUE(tip.active());
}

TEST(DibImageFile, TheImageIsWrittenAsABitmapFile) {
    tavro::platform::TestController controller;
    CDibImage image;
    // Eight bits per pixel, so a row of 3 pixels takes 3 bytes and is padded to 4, and the image
    // carries a palette of 256 entries.
    image.Create(3, 2, 8);
    image.SetPixelIndex(0, 0, 7);
    constexpr const char16_t* kPath = u"\\face.bmp";
    ASSERT_TRUE(image.SaveBitmapFile(kPath));
    DWORD error = 0;
    const auto host = tavro::platform::host_path("\\face.bmp", error);
    ASSERT_TRUE(host);
    std::ifstream in(*host, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file is the 14 byte file header followed by the image's memory block, unchanged: 40 of
    // info header, 1024 of palette and 2 rows of 4, which makes 1086 bytes in all.
    ASSERT_EQ(bytes.size(), 14 + image.block().size());
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size field is put together low byte first. Three of its four bytes are enough for a file
    // this small.
    EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16, static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 14 + 40 + 1024) << "the rows follow the header and palette";
    EXPECT_TRUE(std::equal(image.block().begin(), image.block().end(), bytes.begin() + 14));
    // Rows are stored from the bottom up. The bottom row takes the first 4 bytes after the
    // palette, so the pixel set at (0, 0) is found 4 bytes further on.
    EXPECT_EQ(bytes[14 + 40 + 1024 + 4], 7) << "the top row is last";
    EXPECT_FALSE(CDibImage().SaveBitmapFile(kPath)) << "no image, no file";
}

}  // namespace
