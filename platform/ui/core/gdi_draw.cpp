// Drawing into device contexts: fills, frames, lines, text records, icons
// and block transfers with their raster operations.
#include <algorithm>
#include <map>

#include "platform/ui/core/gdi_state.h"
#include "platform/win32/text.h"

namespace tavro::ui {

namespace {

// Turns GDI calls and the CDC methods into pixel writes on a DcObject, while text is kept as
// records on the surface instead of being drawn as glyphs. Handles are looked up with dc_object,
// and a call whose context is not found draws nothing. The CDC methods either forward to the
// global functions or change the colours, mode and position kept in the DcObject, which later
// drawing reads. Rectangles end in this fill, which clips to the context and leaves out the right
// and bottom edges; block transfers end in StretchBlt. CPaintDC and CClientDC hold a window's
// context for their lifetime and report changed pixels when they end.
void fill(DcObject& dc, RECT r, COLORREF c) {
    int left = std::max<LONG>(r.left, 0), top = std::max<LONG>(r.top, 0);
    int right = std::min<LONG>(r.right, dc.width()), bottom = std::min<LONG>(r.bottom, dc.height());
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) dc.put(x, y, c);
    }
}

// Splits at newlines first, then wraps a line that is too long at the last space that fits. With
// room for 5 characters, "one two three" gives "one", "two" and "three".
std::vector<std::string> split_lines(const std::string& text, int width, bool word_break) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // At least one character per line, even for a zero or negative width; with zero the wrapping
    // loop would cut nothing off and never end.
    int max_chars = std::max(1, width / kCharWidth);
    // The test includes the end of the text, so an empty text gives one empty line and "a\n" gives
    // "a" and an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (word_break && static_cast<int>(line.size()) > max_chars) {
            // The search starts at index max_chars, one past the last character that fits, so a
            // space right behind a full line is found: with max_chars 3, "abc de" becomes "abc"
            // and "de".
            std::size_t cut = line.rfind(' ', static_cast<std::size_t>(max_chars));
            // A word longer than the line, or a space only at its start, is cut hard at the limit.
            // A cut at 0 would add an empty line.
            if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(max_chars);
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

}  // namespace tavro::ui

using namespace tavro::ui;

// Returns 0 and draws nothing for a null brush. The brush handle is cast directly, so the caller
// must pass one that is still alive.
int FillRect(HDC handle, LPCRECT rect, HBRUSH brush) {
    DcObject* dc = dc_object(handle);
    auto* b = reinterpret_cast<BrushObject*>(reinterpret_cast<GdiObject*>(brush));
    if (dc == nullptr || rect == nullptr || b == nullptr || b->null) return 0;
    fill(*dc, *rect, b->colour);
    return 1;
}

int FrameRect(HDC handle, LPCRECT rect, HBRUSH brush) {
    DcObject* dc = dc_object(handle);
    auto* b = reinterpret_cast<BrushObject*>(reinterpret_cast<GdiObject*>(brush));
    if (dc == nullptr || rect == nullptr || b == nullptr || b->null) return 0;
    const RECT& r = *rect;
    // The frame lies inside the rectangle and is one pixel thick: for 0, 0, 10, 10 it covers rows
    // 0 and 9 and columns 0 and 9.
    fill(*dc, RECT{r.left, r.top, r.right, r.top + 1}, b->colour);
    fill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b->colour);
    fill(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, b->colour);
    fill(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, b->colour);
    return 1;
}

BOOL DrawFocusRect(HDC handle, LPCRECT rect) {
    DcObject* dc = dc_object(handle);
    if (dc == nullptr || rect == nullptr) return FALSE;
    // A dotted frame that inverts what it covers: drawn twice, it is gone.
    const RECT& r = *rect;
    // The complement also sets the high byte, which DcObject::put masks off again.
    auto invert = [&](int x, int y) { dc->put(x, y, ~dc->get(x, y)); };
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        invert(x, r.bottom - 1);
    }
    // The sides leave out the top and bottom rows, which the loop above has done; a corner
    // inverted a second time would return to its old colour.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        invert(r.right - 1, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    DcObject* dc = dc_object(handle);
    if (dc == nullptr) return CLR_NONE;
    dc->put(x, y, colour);
    return colour;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DcObject* dc = dc_object(handle);
    // The range is tested here so that a point outside can be told from a black one:
    // BitmapObject::pixel answers 0 for both.
    if (dc == nullptr || x < 0 || y < 0 || x >= dc->width() || y >= dc->height()) return CLR_NONE;
    return dc->get(x, y);
}

namespace {

// Combines source and destination bit by bit. A masked picture takes two calls: SRCAND with a mask
// that is black in the shape and white around it clears the shape, then SRCPAINT with a picture
// that is black around the shape adds its colours. An unknown code gives the destination back
// unchanged.
COLORREF raster(DWORD rop, COLORREF s, COLORREF d, COLORREF pattern) {
    switch (rop) {
    case SRCCOPY: return s;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case SRCINVERT: return s ^ d;
    case SRCERASE: return s & ~d;
    case NOTSRCCOPY: return ~s;
    case NOTSRCERASE: return ~(s | d);
    case MERGEPAINT: return ~s | d;
    case PATCOPY: return pattern;
    case DSTINVERT: return ~d;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    default: return d;
    }
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    DcObject* d = dc_object(dest);
    DcObject* s = dc_object(src);
    if (d == nullptr || width <= 0 || height <= 0) return FALSE;
    // These four operations do not read the source, so they alone work without one; the source
    // buffer then stays at zero.
    if (s == nullptr && rop != PATCOPY && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS) return FALSE;
    COLORREF pattern = d->brush == nullptr ? 0 : d->brush->colour;
    // Read the whole source first: source and destination may be one surface.
    std::vector<COLORREF> source(static_cast<std::size_t>(width * height), 0);
    if (s != nullptr) {
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                // Picks the nearest source pixel. With ws 4 and width 8, i from 0 to 7 reads
                // columns 0, 0, 1, 1, 2, 2, 3, 3. Multiplying before dividing matters: ws / width
                // alone would be 0 here.
                source[static_cast<std::size_t>(j * width + i)] = s->get(xs + i * ws / width, ys + j * hs / height);
            }
        }
    }
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            COLORREF old = d->get(x + i, y + j);
            d->put(x + i, y + j, raster(rop, source[static_cast<std::size_t>(j * width + i)], old, pattern));
        }
    }
    return TRUE;
}

// The same size on both sides makes the scaling in StretchBlt an identity, so pixels are copied
// one to one.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xs, int ys, DWORD rop) {
    return StretchBlt(dest, x, y, width, height, src, xs, ys, width, height, rop);
}

namespace {

// Scales to cx by cy by nearest pixel: a 32 wide icon drawn 16 wide reads column 10 for i = 5.
// Transparent pixels leave the destination alone. A zero size runs no loop, so nothing is divided
// by zero.
void draw_icon(DcObject& dc, int x, int y, const IconObject& icon, int cx, int cy) {
    for (int j = 0; j < cy; ++j) {
        for (int i = 0; i < cx; ++i) {
            int sx = i * icon.width / cx, sy = j * icon.height / cy;
            if (!icon.clear(sx, sy)) dc.put(x + i, y + j, icon.at(sx, sy));
        }
    }
}

// The disabled look: the picture's shape embossed in the highlight colour
// one pixel down and right, and in the shadow colour at its place.
void draw_disabled(DcObject& dc, int x, int y, int cx, int cy, const std::function<bool(int, int)>& opaque) {
    // Highlight first, shadow second: where the two overlap the shadow must win, or the shifted
    // highlight would cover the shape.
    for (int pass = 0; pass < 2; ++pass) {
        COLORREF colour = GetSysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        int offset = pass == 0 ? 1 : 0;
        for (int j = 0; j < cy; ++j) {
            for (int i = 0; i < cx; ++i) {
                if (opaque(i, j)) dc.put(x + i + offset, y + j + offset, colour);
            }
        }
    }
}

}  // namespace

// A zero cx or cy stands for the icon's own size. The last three parameters are ignored.
BOOL DrawIconEx(HDC handle, int x, int y, HICON icon_handle, int cx, int cy, UINT, HBRUSH, UINT) {
    DcObject* dc = dc_object(handle);
    IconObject* icon = icon_object(icon_handle);
    if (dc == nullptr || icon == nullptr) return FALSE;
    draw_icon(*dc, x, y, *icon, cx == 0 ? icon->width : cx, cy == 0 ? icon->height : cy);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// ---- the class library's objects ----

namespace {

// Objects made for handles the program did not wrap itself; they live as
// long as the process and never delete the handle.
template <class T>
T* temporary_for(void* handle) {
    // Keeps one wrapper per handle and per T, so asking again gives the same pointer. The store
    // owns the wrappers and callers must not delete them.
    struct Store {
        std::map<void*, std::unique_ptr<T>> objects;
        ~Store() {
            for (auto& [h, o] : objects) o->Detach();
        }
    };
    static Store store;
    auto& slot = store.objects[handle];
    if (!slot) {
        slot = std::make_unique<T>();
        // The cast takes its type from Detach, which is HDC for CDC and HGDIOBJ for the drawing
        // objects, so one template serves both.
        slot->Attach(static_cast<decltype(slot->Detach())>(handle));
    }
    return slot.get();
}

}  // namespace

// Refuses when a handle is already held, so that one is not lost. A null handle gives FALSE, which
// is how the Create and Load methods below report a failed creation.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject != nullptr) return FALSE;
    m_hObject = object;
    return object != nullptr;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    BOOL done = ::DeleteObject(m_hObject);
    // The handle is forgotten even when the deletion is refused, as for a stock object.
    m_hObject = nullptr;
    return done;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    return Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(style, width, colour)));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(colour))); }
BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return brush == nullptr ? nullptr : temporary_for<CBrush>(brush); }

// The size is in tenths of a point, so 80 means 8 point. The context is ignored.
BOOL CFont::CreatePointFont(int tenths, tavro::ui::TextArg face, CDC*) {
    return Attach(reinterpret_cast<HGDIOBJ>(tavro::ui::create_font(face.str(), tenths)));
}

BOOL CBitmap::LoadBitmap(UINT id) { return Attach(reinterpret_cast<HGDIOBJ>(::LoadBitmap(nullptr, static_cast<int>(id)))); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateCompatibleBitmap(dc == nullptr ? nullptr : dc->m_hDC, width, height)));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateBitmap(width, height, planes, bpp, bits)));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return bitmap == nullptr ? nullptr : temporary_for<CBitmap>(bitmap); }

CDC::~CDC() {
    // Only a context made by CreateCompatibleDC is deleted here; one that came in through Attach
    // belongs to someone else.
    if (owned_) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) { return dc == nullptr ? nullptr : temporary_for<CDC>(dc); }

BOOL CDC::Attach(HDC dc) {
    if (m_hDC != nullptr) return FALSE;
    m_hDC = dc;
    return dc != nullptr;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = nullptr;
    // The caller takes over the handle, so the destructor must no longer delete it.
    owned_ = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    if (!Attach(::CreateCompatibleDC(dc == nullptr ? nullptr : dc->m_hDC))) return FALSE;
    owned_ = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) return FALSE;
    BOOL done = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    owned_ = false;
    return done;
}

namespace {

// Returns the previous object so that it can be selected back later. It comes as a wrapper from
// temporary_for, even if the program has its own wrapper for that handle, so compare handles and
// not pointers. A null object changes nothing and gives null.
template <class T>
T* select(HDC dc, T* object) {
    HGDIOBJ old = ::SelectObject(dc, object == nullptr ? nullptr : object->m_hObject);
    return old == nullptr ? nullptr : temporary_for<T>(old);
}

}  // namespace

CPen* CDC::SelectObject(CPen* pen) { return select(m_hDC, pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return select(m_hDC, brush); }
CFont* CDC::SelectObject(CFont* font) { return select(m_hDC, font); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return select(m_hDC, bitmap); }

CGdiObject* CDC::SelectStockObject(int which) {
    HGDIOBJ old = ::SelectObject(m_hDC, GetStockObject(which));
    return old == nullptr ? nullptr : temporary_for<CGdiObject>(old);
}

// The mode decides whether draw_text fills the cells behind the text: it does so for OPAQUE only.
// Returns the old mode, or 0 without a context.
int CDC::SetBkMode(int mode) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return 0;
    int old = dc->bk_mode;
    dc->bk_mode = mode;
    return old;
}

int CDC::GetBkMode() const {
    DcObject* dc = dc_object(m_hDC);
    return dc == nullptr ? 0 : dc->bk_mode;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return CLR_NONE;
    COLORREF old = dc->bk;
    dc->bk = colour;
    return old;
}

COLORREF CDC::GetBkColor() const {
    DcObject* dc = dc_object(m_hDC);
    return dc == nullptr ? CLR_NONE : dc->bk;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return CLR_NONE;
    COLORREF old = dc->text;
    dc->text = colour;
    return old;
}

COLORREF CDC::GetTextColor() const {
    DcObject* dc = dc_object(m_hDC);
    return dc == nullptr ? CLR_NONE : dc->text;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr || rect == nullptr) return;
    // As on the platform, the fill goes through the background colour.
    dc->bk = colour;
    fill(*dc, *rect, colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // Negative extents reach to the left and up: x = 10 with cx = -1 fills column 9. Draw3dRect
    // uses this for its right and bottom edges.
    RECT r{std::min(x, x + cx), std::min(y, y + cy), std::max(x, x + cx), std::max(y, y + cy)};
    FillSolidRect(&r, colour);
}

// A null brush is passed on as a null handle, for which the global function draws nothing.
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush == nullptr ? nullptr : static_cast<HBRUSH>(*brush)); }
void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush == nullptr ? nullptr : static_cast<HBRUSH>(*brush)); }

// The rectangle is read without a test, so it must not be null.
void CDC::Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, top_left, bottom_right);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right) {
    // For 0, 0, 10, 10 the first two fills stop at pixel 8, while the last two cover all of column
    // 9 and row 9, so the shared corners get the bottom_right colour. That colour is also left
    // behind as the background colour.
    FillSolidRect(x, y, cx - 1, 1, top_left);
    FillSolidRect(x, y, 1, cy - 1, top_left);
    FillSolidRect(x + cx, y, -1, cy, bottom_right);
    FillSolidRect(x, y + cy, cx, -1, bottom_right);
}

void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }

BOOL CDC::Rectangle(LPCRECT rect) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr || rect == nullptr) return FALSE;
    if (dc->brush != nullptr && !dc->brush->null) fill(*dc, *rect, dc->brush->colour);
    // The frame comes after the fill, which covers the whole rectangle and would hide it. It is
    // one pixel thick whatever width the pen was asked for.
    if (dc->pen != nullptr && dc->pen->style != PS_NULL) {
        CBrush frame(dc->pen->colour);
        ::FrameRect(m_hDC, rect, frame);
    }
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return CPoint();
    CPoint old(dc->pos);
    dc->pos = POINT{x, y};
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return FALSE;
    // Bresenham's line, without its end point, as the platform draws it.
    int x0 = dc->pos.x, y0 = dc->pos.y;
    int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // From (0,0) to (4,2), dx is 4, dy is -2 and err starts at 2; the loop draws (0,0), (1,1),
    // (2,1) and (3,2). dy is kept negative so that one error term serves all directions.
    int err = dx + dy;
    // Without a visible pen the loop still runs and the position still moves, but nothing is
    // drawn.
    bool draw = dc->pen != nullptr && dc->pen->style != PS_NULL;
    while (x0 != x || y0 != y) {
        if (draw) dc->put(x0, y0, dc->pen->colour);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    // The next LineTo starts here and draws the point this one left out, so joined segments do not
    // draw it twice.
    dc->pos = POINT{x, y};
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

namespace tavro::ui {

// Lays the text out in the fixed cell, records it on the surface and
// returns its height; DT_CALCRECT only measures into `rect`.
int draw_text(HDC handle, const std::string& text, LPRECT rect, UINT format) {
    DcObject* dc = dc_object(handle);
    if (dc == nullptr || rect == nullptr) return 0;
    bool single = (format & DT_SINGLELINE) != 0;
    // A single line keeps its newlines as plain characters and is never wrapped.
    std::vector<std::string> lines =
        single ? std::vector<std::string>{text} : split_lines(text, rect->right - rect->left, (format & DT_WORDBREAK) != 0);
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, static_cast<int>(char_count_utf8(line)) * kCharWidth);
    int height = static_cast<int>(lines.size()) * kLineHeight;
    if ((format & DT_CALCRECT) != 0) {
        // With word break the given width is kept, and the rectangle shrinks only when the widest
        // line is narrower. Without it the width follows the text either way.
        if ((format & DT_WORDBREAK) == 0 || widest < rect->right - rect->left) rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical placing applies to a single line only; several lines start at the top. DT_BOTTOM is
    // tested last and wins over DT_VCENTER.
    if (single && (format & DT_VCENTER) != 0) top = rect->top + (rect->bottom - rect->top - kLineHeight) / 2;
    if (single && (format & DT_BOTTOM) != 0) top = rect->bottom - kLineHeight;
    for (const auto& line : lines) {
        int w = static_cast<int>(char_count_utf8(line)) * kCharWidth;
        int left = rect->left;
        // A text 40 wide in a rectangle 100 wide starts 30 from the left. DT_RIGHT is tested after
        // this and wins if both are given.
        if ((format & DT_CENTER) != 0) left = rect->left + (rect->right - rect->left - w) / 2;
        if ((format & DT_RIGHT) != 0) left = rect->right - w;
        RECT at{left, top, left + w, top + kLineHeight};
        if (dc->bk_mode == OPAQUE) fill(*dc, at, dc->bk);
        // There is no target for a device-independent bitmap, so text on one leaves no record and
        // only its background is filled.
        if (Surface* s = dc->target()) s->texts.push_back(TextRecord{at, line, dc->text & 0xFFFFFF, format});
        top += kLineHeight;
    }
    return height;
}

std::size_t char_count_utf8(const std::string& utf8) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped. A letter stored as C3 A9 counts
    // once, for its C3.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace tavro::ui

int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format) {
    // A negative count means the text ends at its null character; otherwise exactly count bytes
    // are taken. A null text becomes an empty one.
    std::string_view view = text == nullptr ? std::string_view() : count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
    return tavro::ui::draw_text(m_hDC, tavro::ui::utf8_of_text(view), rect, format);
}

int CDC::DrawText(const char16_t* text, int count, LPRECT rect, UINT format) {
    std::u16string_view view = text == nullptr ? std::u16string_view() : count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
    return tavro::ui::draw_text(m_hDC, tavro::ui::utf8_of_text(view), rect, format);
}

BOOL CDC::TextOut(int x, int y, tavro::ui::TextArg text) {
    // draw_text needs only the left and top here: a single line is not wrapped, and the format
    // asks for no alignment to the right edge.
    RECT r{x, y, x + 10000, y + kLineHeight};
    tavro::ui::draw_text(m_hDC, text.str(), &r, DT_SINGLELINE | DT_NOCLIP);
    return TRUE;
}

CSize CDC::GetTextExtent(tavro::ui::TextArg text) const {
    return CSize(static_cast<int>(tavro::ui::char_count_utf8(text.str())) * kCharWidth, kLineHeight);
}

BOOL CDC::DrawState(CPoint at, CSize size, HICON icon_handle, UINT flags, HBRUSH) {
    DcObject* dc = dc_object(m_hDC);
    IconObject* icon = icon_object(icon_handle);
    if (dc == nullptr || icon == nullptr) return FALSE;
    int cx = size.cx == 0 ? icon->width : size.cx, cy = size.cy == 0 ? icon->height : size.cy;
    if ((flags & DSS_DISABLED) == 0) {
        draw_icon(*dc, at.x, at.y, *icon, cx, cy);
        return TRUE;
    }
    draw_disabled(*dc, at.x, at.y, cx, cy, [&](int i, int j) {
        int sx = i * icon->width / cx, sy = j * icon->height / cy;
        // Dark pixels of the picture make the embossed shape.
        COLORREF c = icon->at(sx, sy);
        // The sum is tested against 576: a grey of 128 gives 384 and is embossed, a grey of 192
        // gives 576 and is left out.
        return !icon->clear(sx, sy) && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 192;
    });
    return TRUE;
}

BOOL CDC::DrawState(CPoint at, CSize size, HBITMAP bitmap_handle, UINT flags, HBRUSH) {
    DcObject* dc = dc_object(m_hDC);
    BitmapObject* bitmap = bitmap_object(bitmap_handle);
    if (dc == nullptr || bitmap == nullptr) return FALSE;
    int cx = size.cx == 0 ? bitmap->width : size.cx, cy = size.cy == 0 ? bitmap->height : size.cy;
    if ((flags & DSS_DISABLED) == 0) {
        for (int j = 0; j < cy; ++j) {
            for (int i = 0; i < cx; ++i) dc->put(at.x + i, at.y + j, bitmap->pixel(i, j));
        }
        return TRUE;
    }
    // A bitmap has no transparent pixels here, so darkness alone decides the shape.
    draw_disabled(*dc, at.x, at.y, cx, cy, [&](int i, int j) {
        COLORREF c = bitmap->pixel(i, j);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 192;
    });
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, src == nullptr ? nullptr : src->m_hDC, xs, ys, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, src == nullptr ? nullptr : src->m_hDC, xs, ys, ws, hs, rop);
}

int CDC::SaveDC() {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr) return 0;
    dc->saved.push_back(DcObject::Saved{dc->bitmap, dc->pen, dc->brush, dc->font, dc->text, dc->bk, dc->bk_mode, dc->pos});
    // The number counts from 1 and can be given to RestoreDC to come back to this state.
    return static_cast<int>(dc->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    DcObject* dc = dc_object(m_hDC);
    if (dc == nullptr || dc->saved.empty()) return FALSE;
    // A negative number counts back from the newest state: with three saved, -1 picks index 2, and
    // 1 picks index 0. Zero, or going back too far, wraps to a huge unsigned value that the next
    // test refuses.
    std::size_t level = saved < 0 ? dc->saved.size() - static_cast<std::size_t>(-saved) : static_cast<std::size_t>(saved) - 1;
    if (level >= dc->saved.size()) return FALSE;
    const auto& s = dc->saved[level];
    dc->bitmap = s.bitmap;
    dc->pen = s.pen;
    dc->brush = s.brush;
    dc->font = s.font;
    dc->text = s.text;
    dc->bk = s.bk;
    dc->bk_mode = s.bk_mode;
    dc->pos = s.pos;
    // Drops the restored state and those saved after it. This must come last, since s refers into
    // the vector.
    dc->saved.resize(level);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : hwnd_(wnd->m_hWnd) {
    Attach(::GetDC(hwnd_));
    ::GetClientRect(hwnd_, &m_ps.rcPaint);
    // Painting starts afresh: the window is no longer dirty, and the old text records go, or each
    // repaint would add its text to that of the one before.
    if (Window* w = window(hwnd_)) {
        w->dirty = false;
        if (Surface* s = w->surface.get()) s->texts.clear();
    }
}

CPaintDC::~CPaintDC() {
    ::ReleaseDC(hwnd_, Detach());
    // The window is looked up again, since it may have gone while it was painted.
    if (Window* w = window(hwnd_)) Desktop::get().changed(*w, ChangePixels);
}

// Unlike CPaintDC this leaves the dirty flag and the text records alone, so its drawing adds to
// what is there.
CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd->m_hWnd) { Attach(::GetDC(hwnd_)); }

CClientDC::~CClientDC() {
    ::ReleaseDC(hwnd_, Detach());
    if (Window* w = window(hwnd_)) Desktop::get().changed(*w, ChangePixels);
}
