// A command button whose face is a computed shade: a picture made once per
// button from the system colours, a tint and noise, with a brighter copy
// shown while the mouse is over it.
#pragma once

#include "utilities/motion/dib_image.h"
#include "utilities/motion/icon_button.h"

// Paints a CDibImage through a DIB section made on the first paint.
class DibPainter {
public:
    ~DibPainter();
    void Draw(const CDibImage& image, CDC* dc, int x, int y);
    void Reset();

private:
    HBITMAP section_ = nullptr;
    void* bits_ = nullptr;
    CDC memory_;
    bool memoryMade_ = false;
};

class CShadedButton : public CIconButton {
public:
    // kind (see ShadeKind), granularity, highlight and colouring (percent),
    // tint colour. Always 0.
    DWORD SetShade(unsigned kind, BYTE granularity = 8, BYTE highlight = 10, BYTE coloring = 0,
                   COLORREF color = 0);
    // The shade every command button of the utility wears.
    DWORD SetUtilityShade();
    const CDibImage& normal_image() const { return normalImage_; }
    const CDibImage& hover_image() const { return hoverImage_; }

protected:
    void PaintFace(CDC* dc, CRect& rect) override;

private:
    CDibImage normalImage_, hoverImage_;
    DibPainter normalPainter_, hoverPainter_;
};
