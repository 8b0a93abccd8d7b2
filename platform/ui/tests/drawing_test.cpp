// Drawing into memory device contexts and the owner-drawn button's paint.
#include <gtest/gtest.h>

#include "platform/ui/afx.h"
#include "platform/ui/core/gdi_state.h"
#include "platform/ui/tests/sample_fixture.h"

namespace tavro::ui::testing {
namespace {

// A memory device context with a 32-bit bitmap selected, cleared to white.
class Canvas {
public:
    // The order matters: the bitmap is made compatible with the context, and it must be selected
    // before the fill, since a new memory context holds just a 1 x 1 bitmap.
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    // Puts the first bitmap back before the members go, because a bitmap still selected into a
    // context cannot be deleted.
    ~Canvas() { dc.SelectObject(old); }
    // Declared before the bitmap and so destroyed after it.
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST(DrawingTest, FillsFramesAnd3dRectangles) {
    Canvas c(10, 10);
    // Right and bottom are exclusive: the rectangle covers pixels 1 to 8, which is why the far
    // corners are read at 8.
    CRect r(1, 1, 9, 9);
    c.dc.Draw3dRect(&r, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(255, 0, 0));  // top-left corner: the top-left colour
    EXPECT_EQ(c.dc.GetPixel(8, 1), RGB(0, 0, 255));  // top-right corner: the bottom-right colour
    EXPECT_EQ(c.dc.GetPixel(1, 8), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetBkColor(), RGB(0, 0, 255)) << "the fills go through the background colour";
    CBrush green(RGB(0, 255, 0));
    CRect inner(3, 3, 6, 6);
    // The frame is one pixel wide inside 3 to 5, leaving (4, 4) as its one inner pixel.
    c.dc.FrameRect(&inner, &green);
    EXPECT_EQ(c.dc.GetPixel(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(c.dc.GetPixel(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(0, 255, 0));
    // The focus rectangle inverts: drawn twice, it is gone.
    CRect focus(0, 0, 10, 10);
    // White inverts to black, and the second call inverts it back.
    c.dc.DrawFocusRect(&focus);
    EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(0, 0, 0));
    c.dc.DrawFocusRect(&focus);
    EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(255, 255, 255));
}

TEST(DrawingTest, LinesLeaveOutTheirEndPoint) {
    Canvas c(10, 10);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    // The earlier pen is kept and selected again below, so that the local pen is out of the
    // context before it is destroyed.
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.MoveTo(0, 5);
    // Draws x from 0 to 4 and moves the current position to (5, 5). The next line starts by
    // drawing that point, runs up to (5, 1) and leaves (5, 0) white.
    c.dc.LineTo(5, 5);
    c.dc.LineTo(5, 0);
    c.dc.SelectObject(old);
    EXPECT_EQ(c.dc.GetPixel(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(4, 5), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(5, 1), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(5, 0), RGB(255, 255, 255));
}

struct RopCase {
    DWORD rop;
    COLORREF result;
};

TEST(DrawingTest, BlockTransfersCombineByTheirRasterOperation) {
    // In each colour channel the two values meet in all four bit pairs, so no two operations give
    // the same result. For red, F0 and 3C give 30 with AND, FC with OR and CC with XOR.
    constexpr COLORREF kSource = RGB(0xF0, 0x0F, 0x33), kDest = RGB(0x3C, 0x3C, 0x0F);
    // Inverted colours are cut to 24 bits, because the top byte of a colour is zero.
    constexpr RopCase kCases[] = {
        {SRCCOPY, kSource}, {SRCAND, kSource & kDest}, {SRCPAINT, kSource | kDest}, {SRCINVERT, kSource ^ kDest},
        {NOTSRCCOPY, ~kSource & 0xFFFFFF}, {BLACKNESS, 0}, {WHITENESS, 0xFFFFFF}, {DSTINVERT, ~kDest & 0xFFFFFF},
    };
    for (const auto& k : kCases) {
        // New canvases for each operation, so that one result does not become the next one's
        // destination.
        Canvas src(4, 4), dst(4, 4);
        src.dc.FillSolidRect(0, 0, 4, 4, kSource);
        dst.dc.FillSolidRect(0, 0, 4, 4, kDest);
        // Covers pixels 1 to 2 in both directions; (0, 0) lies outside and must keep the
        // destination colour.
        dst.dc.BitBlt(1, 1, 2, 2, &src.dc, 0, 0, k.rop);
        EXPECT_EQ(dst.dc.GetPixel(1, 1), k.result) << std::hex << k.rop;
        EXPECT_EQ(dst.dc.GetPixel(0, 0), kDest);
    }
}

TEST(DrawingTest, EightBitBottomUpSectionsDrawThroughTheirPalette) {
    // Header and colour table lie directly behind one another, the layout a BITMAPINFO with 256
    // colours has, which is what the cast below relies on.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    // A positive height makes the section bottom-up; with a used-colour count of 0 an 8-bit bitmap
    // has the full table of 256.
    info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // The fields run blue, green, red, so the third one makes this red.
    info.colours[1] = RGBQUAD{0, 0, 255, 0};  // red
    info.colours[2] = RGBQUAD{255, 0, 0, 0};  // blue
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto* rows = static_cast<BYTE*>(bits);
    // Index 1 goes to the left pixel of the bottom row and shows up at (0, 1). Three pixels take 3
    // bytes, padded to 4, so rows[4] starts the top row and shows up at (0, 0).
    rows[0] = 1;  // the first row in memory is the bottom row
    rows[4] = 2;  // rows are padded to 4 bytes
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(section));
    Canvas target(3, 2);
    BitBlt(target.dc, 0, 0, 3, 2, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(target.dc.GetPixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(target.dc.GetPixel(0, 0), RGB(0, 0, 255));
    BITMAP described{};
    EXPECT_EQ(GetObject(reinterpret_cast<HGDIOBJ>(section), sizeof described, &described), static_cast<int>(sizeof described));
    EXPECT_EQ(described.bmWidthBytes, 4);
    EXPECT_EQ(described.bmBitsPixel, 8);
    // The section must leave the context before DeleteObject can succeed.
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(section)));
    // The handle is dead after the first deletion, so a second one reports failure.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(section)));
}

TEST(DrawingTest, TextIsMeasuredInTheFixedCellAndKeptAsRecords) {
    Canvas c(200, 100);
    // At 6 pixels a character, 60 pixels hold ten. "one two three" would need 13, so the text
    // breaks after "two"; "three four" is exactly ten and gives the width of 60.
    CRect measure(0, 0, 60, 0);
    int height = c.dc.DrawText(CStringA("one two three four"), &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(height, 2 * tavro::ui::kLineHeight);  // ten characters a line at 6 pixels
    EXPECT_EQ(measure.Width(), 60);
    // An empty rectangle is enough, as a single-line measurement widens it to the text: 3 * 6 =
    // 18.
    CRect single(0, 0, 0, 0);
    c.dc.DrawText(CStringW(u"abc"), &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.Width(), 3 * tavro::ui::kCharWidth);
    EXPECT_EQ(c.dc.GetTextExtent("abcd"), CSize(24, 13));
}

TEST(DrawingTest, IconsKeepTheirMaskAndDrawGreyedWhenDisabled) {
    constexpr PaletteKey kColours[] = {{'r', RGB(200, 0, 0)}};
    // 'r' stands for the palette's colour and '.' has no entry, so the icon is opaque on its
    // diagonal and transparent elsewhere.
    constexpr std::string_view kRows[] = {"r.", ".r"};
    PictureResource picture{7001, "IDI_TEST", 2, 2, kColours, kRows};
    HICON icon = reinterpret_cast<HICON>(make_icon(picture, 2, 2));
    Canvas c(4, 4);
    c.dc.DrawIcon(0, 0, icon);
    EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(1, 0), RGB(255, 255, 255)) << "transparent where the mask says";
    Canvas d(4, 4);
    // The disabled form is a shadow copy with a highlight copy one pixel down and right. (2, 2)
    // lies outside the 2 x 2 icon, so only the opaque (1, 1) of the shifted copy can reach it.
    d.dc.DrawState(CPoint(0, 0), CSize(2, 2), icon, DST_ICON | DSS_DISABLED);
    EXPECT_EQ(d.dc.GetPixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(d.dc.GetPixel(2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // An icon's hotspot is its centre: 2 / 2 = 1.
    EXPECT_EQ(info.xHotspot, 1u);
    // The new icon has copies of the bitmaps. Those from GetIconInfo belong to the caller and are
    // deleted separately below.
    HICON copy = CreateIconIndirect(&info);
    Canvas e(4, 4);
    e.dc.DrawIcon(0, 0, copy);
    EXPECT_EQ(e.dc.GetPixel(1, 1), RGB(200, 0, 0));
    EXPECT_EQ(e.dc.GetPixel(0, 1), RGB(255, 255, 255));
    DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmColor));
    DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmMask));
    DestroyIcon(copy);
    DestroyIcon(icon);
}

TEST_F(SampleTest, TheOwnerDrawnButtonPaintsIntoItsSurfaceAndRepaintsOnlyWhenChanged) {
    Window* button = window(ui.hwnd("IDC_DRAWN"));
    ASSERT_NE(button, nullptr);
    // Held as a reference across the repaint, so the checks at the end read the new picture; this
    // relies on the button keeping the same surface object.
    const Surface& s = *button->surface;
    ASSERT_GT(s.width, 0);
    EXPECT_EQ(s.at(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(s.at(s.width / 2, s.height / 2), GetSysColor(COLOR_BTNFACE));
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].text, "&Drawn");
    // Taking the record empties it, so each count covers the time since the one before.
    auto paints = [&] {
        auto record = ui.take_record();
        return std::count_if(record.begin(), record.end(), [](const MessageRecord& r) { return r.message == WM_PAINT; });
    };
    ui.record({"IDC_DRAWN"});
    ui.advance(kTick * 3);  // ticks that do not touch the button do not repaint it
    EXPECT_EQ(paints(), 0);
    // One state change gives one WM_PAINT. The text list still has one entry afterwards, so a
    // repaint replaces the earlier texts and does not add to them.
    ui.call([&] { CWnd::FromHandle(ui.hwnd("IDC_DRAWN"))->EnableWindow(FALSE); });
    EXPECT_EQ(paints(), 1);
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].colour, GetSysColor(COLOR_GRAYTEXT));
}

}  // namespace
}  // namespace tavro::ui::testing
