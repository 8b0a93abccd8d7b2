// An owner-drawn push button that tracks its states itself: an icon or a
// bitmap beside its caption, a flat look whose border shows only while the
// mouse is over it (the Brano XP embedded build) or a raised 3-D look
// (Selvo), and the options a button can be given: colours, check-box
// behaviour, a pop-up menu, a link, sounds, a cursor and a tool tip.
#pragma once

#include "platform/ui/afx.h"
#include "platform/ui/menu.h"
#include "platform/ui/tooltip.h"

class CIconButton : public CButton {
public:
    CIconButton();
    ~CIconButton() override;

    // The second-icon values that derive the second icon from the first.
    static constexpr int kGreyIcon = -2;    // grey scale
    static constexpr int kDarkerIcon = -3;  // 25 percent darker
    // What a setter answers for an argument it does not know.
    static constexpr DWORD kBadArgument = 6;

#ifdef UNICODE
    // Up to three icons, each a resource number and its size: shown while
    // hovered or pressed (and when there is no second), otherwise, and while
    // disabled. The dialogs pass 32 x 32.
    DWORD SetIcon(int iconIn, int inWidth = 32, int inHeight = 32, int iconOut = 0, int outWidth = 32,
                  int outHeight = 32, int iconDisabled = 0, int disabledWidth = 32, int disabledHeight = 32);
    DWORD SetIcon(HICON iconIn, HICON iconOut, HICON iconDisabled);
#else
    // Loads icon resources at their own size; the second is 0 (none),
    // kGreyIcon, kDarkerIcon or a resource number.
    DWORD SetIcon(int iconIn, int iconOut = 0);
    // The same with sizes (0: the resource's own).
    DWORD SetIcon(int iconIn, int inWidth, int inHeight, int iconOut, int outWidth, int outHeight);
#endif
    // Takes the icons over (the second may be 0, or on Brano XP embedded the
    // kGreyIcon or kDarkerIcon value); 1, with every icon and bitmap
    // released, when one cannot be read.
    DWORD SetIcon(HICON iconIn, HICON iconOut);
    // Takes the bitmaps over: each is drawn through a mask made from its
    // transparent colour (the bitmap's pixels of that colour become black).
    // 1, with every icon and bitmap released, when one cannot be read.
    DWORD SetBitmaps(HBITMAP bitmapIn, COLORREF transparentIn, HBITMAP bitmapOut = nullptr,
                     COLORREF transparentOut = 0);
    DWORD SetBitmaps(int bitmapIn, COLORREF transparentIn, int bitmapOut = 0, COLORREF transparentOut = 0);
    // 0: pressed image and caption move by (1, 1); 1: by (0, 2). Else kBadArgument.
    DWORD SetPressedStyle(int style, BOOL redraw = TRUE);
    // For a check-box button: checked when `state` is not 0. Otherwise nothing.
    DWORD SetCheck(int state, BOOL redraw = TRUE);
    int GetCheck() const { return checkState_ ? 1 : 0; }
    DWORD SetDefaultColors(BOOL redraw = TRUE);
    enum ColorIndex : int { kFaceHover, kTextHover, kFaceNormal, kTextNormal, kFaceFocus, kTextFocus, kColorCount };
    // kBadArgument for an index outside ColorIndex.
    DWORD SetColor(int index, COLORREF colour, BOOL redraw = TRUE);
    DWORD GetColor(int index, COLORREF* colour) const;
    DWORD SetFlatFocus(BOOL on, BOOL redraw = TRUE);
    DWORD SetFlat(BOOL on, BOOL redraw = TRUE);
    DWORD DrawBorder(BOOL on, BOOL redraw = TRUE);
    DWORD SetAlwaysTrack(BOOL on);
    DWORD SetGrayDisabledBitmap(BOOL on, BOOL redraw = TRUE);
    // 0: the image left of the caption, 1: above it, 2: right of it. Else kBadArgument.
    DWORD SetAlign(int align, BOOL redraw = TRUE);
    // Paint the parent's background (taken at the first paint) instead of a face.
    DWORD DrawTransparent(BOOL redraw = TRUE);
    // The link opened on a click: the first 259 characters, or none for null.
    DWORD SetURL(LPCTSTR url);
    // The pop-up menu (a menu resource, 0 for none) whose first sub-menu a
    // click shows; the chosen command goes to `target`. 1 when the menu
    // cannot be loaded (the button then has none).
    DWORD SetMenu(UINT menuId, HWND target, BOOL redraw = TRUE);
    // Before the menu shows, `message` is sent to `wnd` with the sub-menu's
    // handle and `param` (a null window: no call).
    DWORD SetMenuCallback(HWND wnd, UINT message, LPARAM param = 0);
    // The cursor over the button (a cursor resource, 0 for the default).
    DWORD SetBtnCursor(int cursorId, BOOL redraw = TRUE);
    // The tool tip's text, made on first use; `activate` shows it or not.
    void SetTooltipText(LPCTSTR text, BOOL activate = TRUE);
    void ActivateTooltip(BOOL activate = TRUE);
    // The tool-tip control's style, for a control not yet made.
    DWORD SetTooltipStyle(DWORD style);
    const CToolTipCtrl& toolTip() const { return toolTip_; }
#ifndef UNICODE
    // A sound (a file name, or a resource of `module`) played on entering
    // the button, or with `playOnClick` on a click; null for none.
    DWORD SetSound(LPCTSTR sound, HMODULE module = nullptr, BOOL playOnClick = FALSE);
#endif

    bool flat() const { return flat_; }
    bool hovering() const { return hover_; }
    bool isCheckBox() const { return isCheckBox_; }

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    virtual void PaintFace(CDC* dc, CRect& rect);
    virtual void PaintFrame(CDC* dc, const CRect& rect);
    virtual void PaintIcon(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed, bool disabled);
    virtual void PaintBitmap(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed,
                             bool disabled);
    virtual void PaintCaption(CDC* dc, const CString& text, const CRect& item, CRect& caption, bool pressed,
                              bool disabled);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnSysColorChange();
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
    afx_msg LRESULT OnSetCheck(WPARAM state, LPARAM);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    afx_msg BOOL OnClicked();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnMeasureItem(WPARAM, LPARAM item);
    afx_msg LRESULT OnMenuChar(WPARAM, LPARAM menu);
    DECLARE_MESSAGE_MAP()

    void CancelHover();

    bool pressed_ = false, focused_ = false, disabled_ = false;
    bool hover_ = false;
    bool flat_;
    bool isDefault_ = false;

private:
    struct Icon {
        HICON handle = nullptr;
        int width = 0, height = 0;
    };
    struct Bitmap {
        HBITMAP handle = nullptr;
        int width = 0, height = 0;
        HBITMAP mask = nullptr;
        COLORREF transparent = 0;
    };
    void FreeImages();
    bool TakeIcon(HICON handle, Icon& icon);
    bool TakeBitmap(HBITMAP handle, COLORREF transparent, Bitmap& bitmap);
    CRect PlaceImage(const CRect& item, CRect& caption, bool hasCaption, int width, int height, bool pressed) const;
    // In while pressed or hovered (or for a pressed check box), else out when there is one.
    bool ShowsInImage(bool pressed, bool hasOut) const;
    void PaintParentBackground(CDC* dc, const CRect& item);
    void DropBackground();
    void Redraw(BOOL redraw);
    void InitToolTip();
    void ShowMenu();
    void OpenURL();

    bool grayDisabledBitmap_ = true;
    CPoint imageMargin_{3, 3};
    CPoint pressedOffset_{1, 1};
    bool transparent_ = false;
    bool isCheckBox_ = false;
    int imageAlign_ = 0;
    bool drawBorder_ = true;
    bool flatFocus_ = false;
    COLORREF colors_[kColorCount] = {};
    HWND menuTarget_ = nullptr;
    bool menuOpen_ = false;
#ifdef UNICODE
    CMenu menu_;
#else
    BCMenu menu_;
#endif
    HCURSOR cursor_ = nullptr;
    CToolTipCtrl toolTip_;
    CDC backgroundDc_;
    CBitmap background_;
    CBitmap* oldBackground_ = nullptr;
    bool backgroundTaken_ = false;
    bool alwaysTrack_ = true;
    bool checkState_ = false;
    DWORD typeStyle_ = 0x1F;
    DWORD toolTipStyle_ = 0;
    CString url_;
    Icon iconIn_, iconOut_, iconDisabled_;
    Bitmap bitmaps_[2];
    struct MenuCallback {
        HWND wnd = nullptr;
        UINT message = 0;
        LPARAM param = 0;
    } menuCallback_;
#ifndef UNICODE
    struct Sound {
        TCHAR name[260] = {};
        HMODULE module = nullptr;
        DWORD flags = 0;
    } hoverSound_, clickSound_;
    static void Play(const Sound& sound);
#endif
};
