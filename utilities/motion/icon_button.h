// An owner-drawn push button that tracks its states itself: an icon beside
// its caption, a flat look whose border shows only while the mouse is over
// it (the Brano XP embedded build) or a raised 3-D look (Selvo).
#pragma once

#include "platform/ui/afx.h"

class CIconButton : public CButton {
public:
    CIconButton();
    ~CIconButton() override;

    // Loads icon resources (the second 0 for none) at their own size on
    // Brano XP embedded, at 32 x 32 on Selvo.
    DWORD SetIcon(int iconIn, int iconOut = 0);
    // Takes the icons over; 1, with every icon released, when one cannot be read.
    DWORD SetIcon(HICON iconIn, HICON iconOut);
    // 0: pressed image and caption move by (1, 1); 1: by (0, 2). Else 6.
    DWORD SetPressedStyle(int style, BOOL redraw = TRUE);
    DWORD SetDefaultColors(BOOL redraw = TRUE);
    DWORD SetFlatFocus(BOOL on, BOOL redraw = TRUE);

    bool flat() const { return flat_; }
    bool hovering() const { return hover_; }

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    virtual void PaintFace(CDC* dc, CRect& rect);
    virtual void PaintFrame(CDC* dc, const CRect& rect);
    virtual void PaintIcon(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed, bool disabled);
    virtual void PaintCaption(CDC* dc, const CString& text, const CRect& item, CRect& caption, bool pressed,
                              bool disabled);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnSysColorChange();
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    afx_msg BOOL OnClicked();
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
    void FreeIcons();
    CRect PlaceImage(const CRect& item, CRect& caption, bool hasCaption, int width, int height, bool pressed) const;

    CPoint imageMargin_{3, 3};
    CPoint pressedOffset_{1, 1};
    bool drawBorder_ = true;
    bool flatFocus_ = false;
    bool alwaysTrack_ = true;
    DWORD typeStyle_ = 0x1F;
    COLORREF faceHover_ = 0, textHover_ = 0, faceNormal_ = 0, textNormal_ = 0, faceFocus_ = 0, textFocus_ = 0;
    Icon iconIn_, iconOut_;
};
