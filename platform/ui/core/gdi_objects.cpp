// The drawing objects: creation, selection, deletion, bitmaps and icons.
#include <algorithm>
#include <map>
#include <set>

#include "platform/ui/core/gdi_state.h"

namespace tavro::ui {

namespace {

// Every live object, so that a stale or foreign handle is refused.
// The registries live as long as the process (never destroyed at exit,
// while objects may still be in use by other static objects' destructors).
std::set<const void*>& live() {
    // Shared by pens, brushes, fonts and bitmaps. Contexts and icons have sets of their own below,
    // so a handle of one family is not found in another.
    static auto& objects = *new std::set<const void*>;
    return objects;
}

template <class T, class... A>
T* make(A&&... args) {
    T* object = new T(std::forward<A>(args)...);
    // Registers the address of the T, while object() looks up the address of its GdiObject part.
    // The two must be equal, so GdiObject has to stay at the start of each drawing object.
    live().insert(object);
    return object;
}

GdiObject* object(HGDIOBJ handle) {
    auto* o = reinterpret_cast<GdiObject*>(handle);
    // The pointer is only compared, not followed, until it is found in the set.
    return live().count(o) != 0 ? o : nullptr;
}

}  // namespace

COLORREF BitmapObject::pixel(int x, int y) const {
    // Points outside read as black, and set() ignores them, so callers need not clip.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    if (!dib) return surface.at(x, y);
    // A bottom-up section stores its lowest line first: with height 10, y = 0 is row 9 in memory.
    int row = bottom_up ? height - 1 - y : y;
    const std::uint8_t* line = bits.data() + static_cast<std::size_t>(row) * row_bytes();
    auto from_palette = [&](unsigned index) {
        // An index the palette does not cover reads as black.
        if (index >= palette.size()) return RGB(0, 0, 0);
        const RGBQUAD& q = palette[index];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    switch (bpp) {
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    case 1: return from_palette((line[x / 8] >> (7 - x % 8)) & 1);
    // Two pixels share a byte, the even one in the high half: x = 5 is the low half of byte 2.
    case 4: return from_palette((line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8: return from_palette(line[x]);
    // The bytes lie in the order blue, green, red, so red is read from the third.
    case 24: return RGB(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
    case 32: return RGB(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]);
    default: return 0;
    }
}

void BitmapObject::set(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (!dib) {
        surface.set(x, y, c);
        return;
    }
    // Drawing into a true-colour section writes its bits; palette sections
    // are written by the program through their bits pointer only.
    int row = bottom_up ? height - 1 - y : y;
    std::uint8_t* line = bits.data() + static_cast<std::size_t>(row) * row_bytes();
    // With 32 bits the fourth byte of the pixel is left as it was.
    if (bpp == 24 || bpp == 32) {
        int n = bpp / 8;
        line[x * n] = GetBValue(c);
        line[x * n + 1] = GetGValue(c);
        line[x * n + 2] = GetRValue(c);
    }
}

// The surface that takes text records. A device-independent bitmap keeps its pixels in bits
// instead, so it has none and callers must expect null.
Surface* DcObject::target() const {
    if (window != nullptr) return window->surface.get();
    if (bitmap != nullptr && !bitmap->dib) return &bitmap->surface;
    return nullptr;
}

int DcObject::width() const {
    if (window != nullptr) return window->surface->width;
    return bitmap == nullptr ? 0 : bitmap->width;
}

int DcObject::height() const {
    if (window != nullptr) return window->surface->height;
    return bitmap == nullptr ? 0 : bitmap->height;
}

COLORREF DcObject::get(int x, int y) const {
    if (window != nullptr) return window->surface->at(x, y);
    return bitmap == nullptr ? 0 : bitmap->pixel(x, y);
}

void DcObject::put(int x, int y, COLORREF c) {
    // Callers may pass colours with the high byte set, as the complements in raster and
    // DrawFocusRect do; it is dropped here so stored pixels compare equal.
    c &= 0x00FFFFFF;
    if (window != nullptr) {
        window->surface->set(x, y, c);
    } else if (bitmap != nullptr) {
        bitmap->set(x, y, c);
    }
}

namespace {

// Lets dc_object refuse a released context and lets DeleteObject visit every context that may
// still use an object.
std::set<DcObject*>& live_dcs() {
    static auto& dcs = *new std::set<DcObject*>;
    return dcs;
}

// The bitmap of a fresh memory context, one black pixel. Drawing shows no more than that until a
// real bitmap is selected. The stock mark keeps DeleteObject from freeing it.
BitmapObject* stock_bitmap() {
    static BitmapObject* b = [] {
        auto* o = make<BitmapObject>();
        o->stock = true;
        o->width = o->height = 1;
        o->surface.resize(1, 1, RGB(0, 0, 0));
        return o;
    }();
    return b;
}

PenObject* stock_pen(int which) {
    static PenObject* pens[3] = {};
    // The three pen numbers must follow each other from WHITE_PEN on, since the difference is the
    // array index. GetStockObject passes no others.
    int i = which - WHITE_PEN;
    if (pens[i] == nullptr) {
        pens[i] = make<PenObject>(which == NULL_PEN ? PS_NULL : PS_SOLID, which == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0));
        pens[i]->stock = true;
    }
    return pens[i];
}

BrushObject* stock_brush(int which) {
    static BrushObject* brushes[6] = {};
    // Indexed by the stock number itself, so the order must match the brush constants from 0 to 5.
    // The last entry is NULL_BRUSH, whose colour goes unused because the null flag stops the
    // fills.
    static constexpr COLORREF kColours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                            RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
    if (brushes[which] == nullptr) {
        brushes[which] = make<BrushObject>(kColours[which], which == NULL_BRUSH);
        brushes[which]->stock = true;
    }
    return brushes[which];
}

FontObject* stock_font() {
    static FontObject* f = [] {
        auto* o = make<FontObject>();
        o->stock = true;
        o->face = "MS Shell Dlg";
        return o;
    }();
    return f;
}

// A context starts with a stock object in each slot, so SelectObject has an old one to return. The
// caller must end it with release_dc.
DcObject* new_dc() {
    auto* dc = new DcObject;
    dc->bitmap = stock_bitmap();
    dc->pen = stock_pen(BLACK_PEN);
    dc->brush = stock_brush(WHITE_BRUSH);
    dc->font = stock_font();
    live_dcs().insert(dc);
    return dc;
}

}  // namespace

HFONT create_font(const std::string& face, int tenths_of_point) {
    auto* f = make<FontObject>();
    f->face = face;
    f->tenths = tenths_of_point;
    // The cast goes through GdiObject so that the handle is the address object() expects.
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(f));
}

DcObject* dc_object(HDC dc) {
    auto* o = reinterpret_cast<DcObject*>(dc);
    return live_dcs().count(o) != 0 ? o : nullptr;
}

HDC window_dc(Window& w) {
    DcObject* dc = new_dc();
    dc->window = &w;
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    // The surface follows the window's size here, when a context is asked for. If the size still
    // matches, it is not touched and earlier pixels stay.
    if (w.surface->width != width || w.surface->height != height) w.surface->resize(width, height, GetSysColor(COLOR_BTNFACE));
    // Drawing goes to the window instead, and the empty slot goes with SelectObject's refusal of
    // bitmaps on a window context.
    dc->bitmap = nullptr;
    return reinterpret_cast<HDC>(dc);
}

void release_dc(HDC handle) {
    DcObject* dc = dc_object(handle);
    if (dc == nullptr) return;
    // Only the context is freed. The objects selected into it belong to whoever made them.
    live_dcs().erase(dc);
    delete dc;
}

BitmapObject* bitmap_object(HBITMAP bitmap) {
    GdiObject* o = object(reinterpret_cast<HGDIOBJ>(bitmap));
    // A live handle of another kind, such as a pen, is refused too, so the cast is valid.
    return o != nullptr && o->type == GdiObject::Type::Bitmap ? static_cast<BitmapObject*>(o) : nullptr;
}

// ---- icons ----

namespace {

std::set<IconObject*>& live_icons() {
    static auto& icons = *new std::set<IconObject*>;
    return icons;
}

IconObject* new_icon(int width, int height) {
    auto* icon = new IconObject;
    icon->width = width;
    icon->height = height;
    icon->colours.assign(static_cast<std::size_t>(width * height), RGB(0, 0, 0));
    // Starts wholly transparent; make_icon clears the mark only where the picture has a colour.
    icon->transparent.assign(static_cast<std::size_t>(width * height), true);
    live_icons().insert(icon);
    return icon;
}

}  // namespace

IconObject* icon_object(HICON icon) {
    auto* o = reinterpret_cast<IconObject*>(icon);
    return live_icons().count(o) != 0 ? o : nullptr;
}

IconObject* make_icon(const PictureResource& picture, int width, int height) {
    IconObject* icon = new_icon(width, height);
    icon->name = std::string(picture.name);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Nearest pixel of the picture when the size differs.
            char key = picture.rows[static_cast<std::size_t>(y * picture.height / height)][static_cast<std::size_t>(x * picture.width / width)];
            // A key without a palette entry means transparent, so the pixel keeps what new_icon
            // gave it.
            auto found = std::find_if(picture.palette.begin(), picture.palette.end(), [key](const PaletteKey& k) { return k.key == key; });
            if (found == picture.palette.end()) continue;
            icon->colours[static_cast<std::size_t>(y * width + x)] = found->colour;
            icon->transparent[static_cast<std::size_t>(y * width + x)] = false;
        }
    }
    return icon;
}

}  // namespace tavro::ui

using namespace tavro::ui;

// The objects are made on first use and stay shared, so repeated calls give the same handle. An
// unknown number gives null.
HGDIOBJ GetStockObject(int which) {
    switch (which) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(stock_brush(which)));
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(stock_pen(which)));
    case DEFAULT_GUI_FONT: return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(stock_font()));
    default: return nullptr;
    }
}

namespace {

// The classic scheme of the controllers' shells.
constexpr COLORREF kSysColours[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
};

}  // namespace

COLORREF GetSysColor(int index) {
    // An index outside the table gives black and not an error.
    if (index < 0 || index >= static_cast<int>(std::size(kSysColours))) return 0;
    return kSysColours[index];
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per index is kept for the life of the process. The stock mark below makes
    // DeleteObject refuse it, so callers may share it freely.
    static auto& brushes = *new std::map<int, BrushObject*>;
    auto& b = brushes[index];
    if (b == nullptr) {
        b = make<BrushObject>(GetSysColor(index));
        b->stock = true;
    }
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(b));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(make<BrushObject>(colour)));
}

// The width is ignored; lines and frames are one pixel thick.
HPEN CreatePen(int style, int, COLORREF colour) {
    return reinterpret_cast<HPEN>(static_cast<GdiObject*>(make<PenObject>(style, colour)));
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ handle_object) {
    DcObject* dc = dc_object(handle);
    GdiObject* o = object(handle_object);
    // A null or stale object fails here and leaves the selection as it was.
    if (dc == nullptr || o == nullptr) return nullptr;
    auto as_handle = [](GdiObject* g) { return reinterpret_cast<HGDIOBJ>(g); };
    // The object's own type picks the slot it replaces. The returned handle is the previous one,
    // which the caller is expected to select back.
    switch (o->type) {
    case GdiObject::Type::Pen: {
        GdiObject* old = dc->pen;
        dc->pen = static_cast<PenObject*>(o);
        return as_handle(old);
    }
    case GdiObject::Type::Brush: {
        GdiObject* old = dc->brush;
        dc->brush = static_cast<BrushObject*>(o);
        return as_handle(old);
    }
    case GdiObject::Type::Font: {
        GdiObject* old = dc->font;
        dc->font = static_cast<FontObject*>(o);
        return as_handle(old);
    }
    case GdiObject::Type::Bitmap: {
        // A window context draws on the window's surface, so no bitmap can take its place.
        if (dc->window != nullptr) return nullptr;
        GdiObject* old = dc->bitmap;
        dc->bitmap = static_cast<BitmapObject*>(o);
        return as_handle(old);
    }
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* o = object(handle);
    if (o == nullptr || o->stock) return FALSE;
    // Still selected into a device context: the context falls back to its
    // stock object, so it never draws with a freed one.
    for (DcObject* dc : live_dcs()) {
        if (dc->bitmap == o) dc->bitmap = stock_bitmap();
        if (dc->pen == o) dc->pen = stock_pen(BLACK_PEN);
        if (dc->brush == o) dc->brush = stock_brush(WHITE_BRUSH);
        if (dc->font == o) dc->font = stock_font();
    }
    // Taken off the register before it is freed, so the handle stops resolving.
    live().erase(o);
    delete o;
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID out) {
    GdiObject* o = object(handle);
    // Answers for bitmaps only and needs room for a whole BITMAP. The result is the number of
    // bytes written, so 0 means failure.
    if (o == nullptr || o->type != GdiObject::Type::Bitmap || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* b = static_cast<BitmapObject*>(o);
    // The bits pointer is given only for a section; other bitmaps keep their pixels in the surface
    // and report null.
    BITMAP info{0, b->width, b->height, b->row_bytes(), 1, static_cast<WORD>(b->bpp), b->dib ? b->bits.data() : nullptr};
    *static_cast<BITMAP*>(out) = info;
    return sizeof(BITMAP);
}

HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(new_dc()); }

BOOL DeleteDC(HDC dc) {
    if (dc_object(dc) == nullptr) return FALSE;
    release_dc(dc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    Window* w = window(hwnd);
    return w == nullptr ? nullptr : window_dc(*w);
}

// Gives 1 even for a handle that is not found, which release_dc ignores.
int ReleaseDC(HWND, HDC dc) {
    release_dc(dc);
    return 1;
}

// The context is ignored, so the result is the same for each kind. A zero or negative size gives
// null.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* b = make<BitmapObject>();
    b->width = width;
    b->height = height;
    b->surface.resize(width, height, RGB(0, 0, 0));
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(b));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bits_per_pixel, const void* bits) {
    HBITMAP h = CreateCompatibleBitmap(nullptr, width, height);
    BitmapObject* b = bitmap_object(h);
    // A bad size has already failed in CreateCompatibleBitmap and shows up here as null.
    if (b == nullptr) return nullptr;
    // Only reported by GetObject: the pixels stay in the surface as full colours, because dib is
    // not set.
    b->bpp = static_cast<int>(bits_per_pixel);
    if (bits != nullptr && bits_per_pixel == 1) {
        // Monochrome rows, word-aligned, top row first: 1 is white.
        int row_bytes = ((width + 15) / 16) * 2;
        const auto* data = static_cast<const std::uint8_t*>(bits);
        // Rows are padded to 16 bits, so a width of 17 takes 4 bytes per row. Within a byte the
        // leftmost pixel is the highest bit.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool set = (data[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
                b->surface.set(x, y, set ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
        }
    }
    return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD offset) {
    // Cleared before the checks, so the caller's pointer is null after each failure below.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || section != nullptr || offset != 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return nullptr;
    }
    // Widened before the sign is turned, since the lowest 32-bit value has no positive
    // counterpart.
    long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits need 9 bytes and take 12.
    long long row = ((static_cast<long long>(h.biWidth) * bpp + 31) / 32) * 4;
    if (row * height > (1LL << 28)) return nullptr;
    auto* b = make<BitmapObject>();
    b->dib = true;
    b->width = h.biWidth;
    b->height = static_cast<int>(height);
    b->bpp = bpp;
    // A positive height means the first row in memory is the lowest one; a negative height means
    // top row first.
    b->bottom_up = h.biHeight > 0;
    b->bits.assign(static_cast<std::size_t>(row * height), 0);
    if (bpp <= 8) {
        // A count of zero stands for the full table, which is 16 entries for 4 bits, and a larger
        // count is cut to that. The caller's structure must hold that many colours behind the
        // header.
        std::size_t entries = h.biClrUsed != 0 ? std::min<std::size_t>(h.biClrUsed, 1u << bpp) : (1u << bpp);
        b->palette.assign(info->bmiColors, info->bmiColors + entries);
    }
    // The program writes through this pointer directly, so bits must not be resized while the
    // bitmap lives.
    if (bits != nullptr) *bits = b->bits.data();
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(b));
}

UINT SetDIBColorTable(HDC handle, UINT start, UINT count, const RGBQUAD* colours) {
    DcObject* dc = dc_object(handle);
    if (dc == nullptr || dc->bitmap == nullptr || !dc->bitmap->dib || colours == nullptr) return 0;
    auto& palette = dc->bitmap->palette;
    UINT done = 0;
    // Stops at the end of the palette: with 16 entries, start 10 and count 10, six are written and
    // 6 is returned. A true-colour section has no palette and gives 0.
    for (; done < count && start + done < palette.size(); ++done) palette[start + done] = colours[done];
    return done;
}

HICON LoadIcon(HINSTANCE, int resource_id) {
    static auto& shared = *new std::map<int, IconObject*>;
    auto& icon = shared[resource_id];
    // One icon per id is kept and handed out again, so callers share it. An id without a picture
    // leaves a null entry and is looked up anew the next time.
    if (icon != nullptr && icon_object(reinterpret_cast<HICON>(icon)) != nullptr) return reinterpret_cast<HICON>(icon);
    const PictureResource* picture = find_icon(resource_id);
    if (picture == nullptr) return nullptr;
    icon = make_icon(*picture, picture->width, picture->height);
    // Makes DestroyIcon leave it alone, since other callers may hold the same handle.
    icon->shared = true;
    return reinterpret_cast<HICON>(icon);
}

HANDLE LoadImage(HINSTANCE instance, int resource_id, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_BITMAP) return reinterpret_cast<HANDLE>(LoadBitmap(instance, resource_id));
    if (type != IMAGE_ICON) return nullptr;
    const PictureResource* picture = find_icon(resource_id);
    if (picture == nullptr) return nullptr;
    // The shared icon exists in the picture's own size only. Another size gets an icon of its own,
    // which the caller has to destroy.
    if ((flags & LR_SHARED) != 0 && (cx == 0 || cx == picture->width) && (cy == 0 || cy == picture->height)) {
        return reinterpret_cast<HANDLE>(LoadIcon(instance, resource_id));
    }
    return reinterpret_cast<HANDLE>(make_icon(*picture, cx == 0 ? picture->width : cx, cy == 0 ? picture->height : cy));
}

HBITMAP LoadBitmap(HINSTANCE, int resource_id) {
    const PictureResource* picture = find_bitmap(resource_id);
    if (picture == nullptr) return nullptr;
    HBITMAP h = CreateCompatibleBitmap(nullptr, picture->width, picture->height);
    BitmapObject* b = bitmap_object(h);
    // The picture is decoded by way of a temporary icon, which does the palette lookup. A bitmap
    // cannot be transparent, so those pixels become white.
    IconObject* pixels = make_icon(*picture, picture->width, picture->height);
    for (int y = 0; y < b->height; ++y) {
        for (int x = 0; x < b->width; ++x) b->surface.set(x, y, pixels->clear(x, y) ? RGB(255, 255, 255) : pixels->at(x, y));
    }
    DestroyIcon(reinterpret_cast<HICON>(pixels));
    return h;
}

BOOL GetIconInfo(HICON handle, PICONINFO info) {
    IconObject* icon = icon_object(handle);
    if (icon == nullptr || info == nullptr) return FALSE;
    // Both bitmaps are new and belong to the caller, who has to delete them.
    HBITMAP colour = CreateCompatibleBitmap(nullptr, icon->width, icon->height);
    HBITMAP mask = CreateCompatibleBitmap(nullptr, icon->width, icon->height);
    BitmapObject* c = bitmap_object(colour);
    BitmapObject* m = bitmap_object(mask);
    for (int y = 0; y < icon->height; ++y) {
        for (int x = 0; x < icon->width; ++x) {
            // Clear pixels are black in the colour bitmap and white in the mask, so SRCAND with
            // the mask and then SRCPAINT with the colours draws the icon.
            c->surface.set(x, y, icon->clear(x, y) ? RGB(0, 0, 0) : icon->at(x, y));
            m->surface.set(x, y, icon->clear(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    }
    // Marks the mask as monochrome for GetObject. The hot spot below is the middle, 16 and 16 for
    // an icon of 32 by 32.
    m->bpp = 1;
    *info = ICONINFO{TRUE, static_cast<DWORD>(icon->width / 2), static_cast<DWORD>(icon->height / 2), mask, colour};
    return TRUE;
}

HICON CreateIconIndirect(PICONINFO info) {
    if (info == nullptr) return nullptr;
    BitmapObject* c = bitmap_object(info->hbmColor);
    BitmapObject* m = bitmap_object(info->hbmMask);
    if (c == nullptr || m == nullptr) return nullptr;
    // The size comes from the colour bitmap. Both bitmaps are only read, so the caller still owns
    // them.
    IconObject* icon = new_icon(c->width, c->height);
    for (int y = 0; y < c->height; ++y) {
        for (int x = 0; x < c->width; ++x) {
            // A mask pixel that is not black means transparent. Outside a smaller mask pixel()
            // gives 0, so the icon is opaque there.
            bool clear = (m->pixel(x, y) & 0xFFFFFF) != 0;
            icon->transparent[static_cast<std::size_t>(y * c->width + x)] = clear;
            icon->colours[static_cast<std::size_t>(y * c->width + x)] = c->pixel(x, y);
        }
    }
    return reinterpret_cast<HICON>(icon);
}

HICON CopyIcon(HICON handle) {
    IconObject* icon = icon_object(handle);
    if (icon == nullptr) return nullptr;
    // The shared mark is not copied, so the copy is the caller's own even when the source came
    // from LoadIcon.
    IconObject* copy = new_icon(icon->width, icon->height);
    copy->colours = icon->colours;
    copy->transparent = icon->transparent;
    copy->name = icon->name;
    return reinterpret_cast<HICON>(copy);
}

BOOL DestroyIcon(HICON handle) {
    IconObject* icon = icon_object(handle);
    if (icon == nullptr) return FALSE;
    // Reports success but keeps the icon, which the cache in LoadIcon still hands out.
    if (icon->shared) return TRUE;
    live_icons().erase(icon);
    delete icon;
    return TRUE;
}
