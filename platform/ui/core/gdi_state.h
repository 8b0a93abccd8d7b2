#pragma once
// The drawing objects behind the handles: pens, brushes, fonts, bitmaps
// (device-independent sections keep their own bits and palette), icons and
// device contexts.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/core/state.h"
#include "platform/ui/core/surface.h"
#include "platform/ui/gdi.h"

namespace tavro::ui {

struct GdiObject {
    enum class Type { Pen, Brush, Font, Bitmap };
    explicit GdiObject(Type t) : type(t) {}
    virtual ~GdiObject() = default;
    Type type;
    bool stock = false;
};

struct PenObject : GdiObject {
    PenObject(int s, COLORREF c) : GdiObject(Type::Pen), style(s), colour(c) {}
    int style;
    COLORREF colour;
};

struct BrushObject : GdiObject {
    explicit BrushObject(COLORREF c, bool hollow = false) : GdiObject(Type::Brush), colour(c), null(hollow) {}
    COLORREF colour;
    bool null;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(Type::Font) {}
    std::string face;
    int tenths = 80;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(Type::Bitmap) {}
    int width = 0, height = 0, bpp = 32;
    // Screen-compatible bitmaps draw into `surface`; a DIB section keeps the
    // program's rows in `bits` (bottom row first when bottom_up) and its palette.
    bool dib = false;
    bool bottom_up = true;
    std::vector<std::uint8_t> bits;
    std::vector<RGBQUAD> palette;
    Surface surface;
    int row_bytes() const { return ((width * bpp + 31) / 32) * 4; }
    COLORREF pixel(int x, int y) const;
    void set(int x, int y, COLORREF c);
};

struct IconObject {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;  // top row first
    std::vector<bool> transparent;
    std::string name;               // the resource it was made from ("" when made otherwise)
    bool shared = false;
    COLORREF at(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
    bool clear(int x, int y) const { return transparent[static_cast<std::size_t>(y * width + x)]; }
};

struct DcObject {
    Window* window = nullptr;  // a window's device context
    BitmapObject* bitmap = nullptr;
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    POINT pos{0, 0};
    struct Saved {
        BitmapObject* bitmap;
        PenObject* pen;
        BrushObject* brush;
        FontObject* font;
        COLORREF text, bk;
        int bk_mode;
        POINT pos;
    };
    std::vector<Saved> saved;

    Surface* target() const;
    int width() const;
    int height() const;
    COLORREF get(int x, int y) const;
    void put(int x, int y, COLORREF c);
};

HDC window_dc(Window& w);
void release_dc(HDC dc);
DcObject* dc_object(HDC dc);
IconObject* icon_object(HICON icon);
BitmapObject* bitmap_object(HBITMAP bitmap);
IconObject* make_icon(const PictureResource& picture, int width, int height);

HFONT create_font(const std::string& face, int tenths_of_point);
int draw_text(HDC dc, const std::string& utf8, LPRECT rect, UINT format);
std::size_t char_count_utf8(const std::string& utf8);

// The fixed text cell: every character is this wide, every line this high.
inline constexpr int kCharWidth = 6;
inline constexpr int kLineHeight = 13;

}  // namespace tavro::ui
