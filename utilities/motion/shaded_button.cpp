/*
 * Builds a button's normal and hover pictures in SetShade and copies one of them to the screen in
 * PaintFace. Each picture has its own DibPainter, which makes a DIB section from the image's
 * header and palette at the first paint and keeps it. SetShade therefore resets both painters
 * whenever it remakes the images.
 */
#include "utilities/motion/shaded_button.h"

#include <cstring>

#include "utilities/motion/shade.h"

namespace {

ShadeColor shade_color(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

int face_random() {
#ifdef UNICODE
    // The mask brings the value into the 0..32767 that the shade formulas divide.
    return static_cast<int>(Random() & 0x7FFF);
#else
    return crt_rand();
#endif
}

}  // namespace

DibPainter::~DibPainter() { Reset(); }

void DibPainter::Reset() {
    if (section_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(section_));
    section_ = nullptr;
    bits_ = nullptr;
}

void DibPainter::Draw(const CDibImage& image, CDC* dc, int x, int y) {
    if (image.empty()) return;
    if (section_ == nullptr) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(image.block().data());
        section_ = CreateDIBSection(dc->GetSafeHdc(), info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // A section without pixel memory is given up here, so the copy below has a target and the
        // next paint tries again.
        if (section_ != nullptr && bits_ == nullptr) Reset();
        if (section_ == nullptr) return;
    }
    if (!memoryMade_) memoryMade_ = memory_.CreateCompatibleDC(dc) != FALSE;
    if (!memoryMade_) return;
    // Pixels are copied at each paint, but size and palette stay those of the section's first
    // paint until Reset.
    std::memcpy(bits_, image.GetBits(), static_cast<std::size_t>(image.GetRowBytes()) * image.GetHeight());
    const HGDIOBJ old = memory_.SelectObject(reinterpret_cast<HGDIOBJ>(section_));
    dc->BitBlt(x, y, image.GetWidth(), image.GetHeight(), &memory_, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a device context, so Reset relies
    // on this line.
    memory_.SelectObject(old);
}

DWORD CShadedButton::SetShade(unsigned kind, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color) {
    CRect window;
    GetWindowRect(&window);
    normalPainter_.Reset();
    hoverPainter_.Reset();
    normalImage_.Create(window.Width(), window.Height(), 8);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    fill_shade_palette(normalImage_, shade_color(GetSysColor(COLOR_BTNSHADOW)), shade_color(GetSysColor(COLOR_BTNFACE)),
                       shade_color(light));
    const ShadeColor tint = shade_color(color);
    normalImage_.BlendPalette(tint.red, tint.green, tint.blue, coloring);
    draw_shade(normalImage_, kind, granularity, face_random);
    // Cloning after the drawing gives both pictures the same noise and tint, so hovering changes
    // only the brightness.
    hoverImage_.Clone(normalImage_);
    const ShadeColor lit = shade_color(light);
    hoverImage_.BlendPalette(lit.red, lit.green, lit.blue, highlight);
    if (m_hWnd != nullptr) Invalidate();
    return 0;
}

void CShadedButton::PaintFace(CDC* dc, CRect& rect) {
    if (hover_) {
        const int shift = pressed_ ? 1 : 0;
        hoverPainter_.Draw(hoverImage_, dc, shift, shift);
    } else {
        normalPainter_.Draw(normalImage_, dc, 0, 0);
    }
    // A raised button shows its focus and its default role by a black frame.
    if (!flat_ && (focused_ || isDefault_)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&rect, &black);
    }
}

DWORD CShadedButton::SetUtilityShade() { return SetShade(SHADE_VBUMP, 8, 20, 5, RGB(55, 55, 255)); }
