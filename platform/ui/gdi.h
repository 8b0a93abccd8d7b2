#pragma once
// Drawing: device contexts, pens, brushes, bitmaps (8-bit, 4-bit and 1-bit
// bottom-up DIB sections with palettes, and 32-bit screen-compatible ones),
// icons with their masks, and the system colours.
//
// Headless, every window has a pixel surface: a window's device context
// draws into it and memory device contexts into the bitmap selected into
// them. Text is not rasterised: each DrawText/TextOut is kept as a text
// record of the surface (rectangle, text, colour, format) beside the pixels,
// and the text metrics are those of a fixed cell (see README), so layout is
// the same everywhere. The FLTK window shows the pixels and draws the text
// records with its font.
#include <string>

#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"
#include "platform/ui/values.h"

class CWnd;

// ---- handles and calls -------------------------------------------------------------
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID out);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// `bits` receives the section's pixel rows (bottom row first for a positive
// height); `section` and `offset` must be null and 0.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xs, int ys, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xs, int ys, int ws, int hs, DWORD rop);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL DrawFocusRect(HDC dc, LPCRECT rect);

HICON LoadIcon(HINSTANCE instance, int resource_id);
// IMAGE_ICON (at the resource's size when cx and cy are 0) and IMAGE_BITMAP.
HANDLE LoadImage(HINSTANCE instance, int resource_id, UINT type, int cx, int cy, UINT flags);
HBITMAP LoadBitmap(HINSTANCE instance, int resource_id);
BOOL GetIconInfo(HICON icon, PICONINFO info);
HICON CreateIconIndirect(PICONINFO info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker_free, UINT flags);
inline constexpr UINT DI_MASK = 1;
inline constexpr UINT DI_IMAGE = 2;
inline constexpr UINT DI_NORMAL = 3;

// ---- objects -----------------------------------------------------------------------
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
public:
    BOOL CreatePointFont(int tenths_of_point, tavro::ui::TextArg face, CDC* dc = nullptr);
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT resource_id);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
    int GetBitmap(BITMAP* out) const { return GetObject(sizeof(BITMAP), out); }
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int object);

    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;

    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
    void DrawFocusRect(LPCRECT rect);
    BOOL Rectangle(LPCRECT rect);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF GetPixel(int x, int y) const;

    // DT_CALCRECT measures into `rect` and draws nothing; returns the text height.
    int DrawText(const char* text, int count, LPRECT rect, UINT format);
    int DrawText(const char16_t* text, int count, LPRECT rect, UINT format);
    int DrawText(const CStringA& text, LPRECT rect, UINT format) { return DrawText(text.GetString(), -1, rect, format); }
    int DrawText(const CStringW& text, LPRECT rect, UINT format) { return DrawText(text.GetString(), -1, rect, format); }
    BOOL TextOut(int x, int y, tavro::ui::TextArg text);
    CSize GetTextExtent(tavro::ui::TextArg text) const;

    // Icons (DST_ICON) and bitmaps (DST_BITMAP), normal or DSS_DISABLED (embossed grey).
    BOOL DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xs, int ys, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xs, int ys, int ws, int hs, DWORD rop);
    int SaveDC();
    BOOL RestoreDC(int saved);

protected:
    bool owned_ = false;  // DeleteDC at destruction
};

// The device context of a window's client area for one paint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    struct {
        BOOL fErase;
        RECT rcPaint;
    } m_ps{};

private:
    HWND hwnd_;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND hwnd_;
};
