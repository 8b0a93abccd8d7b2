#include "utilities/motion/icon_button.h"

#include "utilities/motion/movra_build.h"

namespace {

COLORREF sys(int index) { return GetSysColor(index); }

}  // namespace

BEGIN_MESSAGE_MAP(CIconButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CIconButton::OnMouseLeave)
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(BM_SETSTYLE, &CIconButton::OnSetStyle)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CIconButton::OnClicked)
END_MESSAGE_MAP()

CIconButton::CIconButton() : flat_(movra::kFlatButtons) { SetDefaultColors(FALSE); }

CIconButton::~CIconButton() { FreeIcons(); }

void CIconButton::FreeIcons() {
    for (Icon* icon : {&iconIn_, &iconOut_}) {
        if (icon->handle != nullptr) DestroyIcon(icon->handle);
        *icon = Icon{};
    }
}

DWORD CIconButton::SetIcon(int iconIn, int iconOut) {
    auto load = [](int id) -> HICON {
        if (id == 0) return nullptr;
        return static_cast<HICON>(LoadImage(AfxGetResourceHandle(), id, IMAGE_ICON, movra::kIconLoadSize,
                                            movra::kIconLoadSize, 0));
    };
    return SetIcon(load(iconIn), load(iconOut));
}

DWORD CIconButton::SetIcon(HICON iconIn, HICON iconOut) {
    FreeIcons();
    // An icon's size is twice its hot spot, which lies at its centre.
    auto take = [](HICON handle, Icon& icon) {
        if (handle == nullptr) return true;
        ICONINFO info{};
        if (!GetIconInfo(handle, &info)) {
            DestroyIcon(handle);
            return false;
        }
        icon = {handle, static_cast<int>(info.xHotspot * 2), static_cast<int>(info.yHotspot * 2)};
        if (info.hbmMask != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmMask));
        if (info.hbmColor != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmColor));
        return true;
    };
    const bool inRead = take(iconIn, iconIn_);
    if (!inRead && iconOut != nullptr) DestroyIcon(iconOut);
    const bool read = inRead && take(iconOut, iconOut_);
    if (!read) FreeIcons();
    if (m_hWnd != nullptr) Invalidate();
    return read ? 0 : 1;
}

DWORD CIconButton::SetPressedStyle(int style, BOOL redraw) {
    if (style < 0 || style > 1) return 6;
    pressedOffset_ = style == 0 ? CPoint(1, 1) : CPoint(0, 2);
    if (redraw && m_hWnd != nullptr) Invalidate();
    return 0;
}

DWORD CIconButton::SetDefaultColors(BOOL redraw) {
    faceHover_ = faceNormal_ = faceFocus_ = sys(COLOR_BTNFACE);
    textHover_ = textNormal_ = textFocus_ = sys(COLOR_BTNTEXT);
    if (redraw && m_hWnd != nullptr) Invalidate();
    return 0;
}

DWORD CIconButton::SetFlatFocus(BOOL on, BOOL redraw) {
    flatFocus_ = on != FALSE;
    if (redraw && m_hWnd != nullptr) Invalidate();
    return 0;
}

// Every paint comes to DrawItem: the template's push-button type becomes the
// owner-drawn type, and a default push button keeps that role as a flag.
void CIconButton::PreSubclassWindow() {
    const DWORD style = GetStyle() & 0xFF;
    typeStyle_ = style & 0x1F;
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        isDefault_ = true;
        typeStyle_ = 0;
    }
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

// A quick second click is a second click, not a double click.
BOOL CIconButton::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

void CIconButton::OnMouseMove(UINT flags, CPoint point) {
    CButton::OnMouseMove(flags, point);
    if ((flags & MK_LBUTTON) && !hover_) return;
    if (!flat_) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const bool over = CWnd::WindowFromPoint(cursor) == this && (alwaysTrack_ || CWnd::GetActiveWindow() != nullptr);
    if (!over) {
        CancelHover();
        return;
    }
    if (hover_) return;
    hover_ = true;
    Invalidate();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
}

LRESULT CIconButton::OnMouseLeave(WPARAM, LPARAM) {
    CancelHover();
    return 0;
}

void CIconButton::OnKillFocus(CWnd* next) {
    CButton::OnKillFocus(next);
    CancelHover();
}

void CIconButton::OnCancelMode() {
    CButton::OnCancelMode();
    CancelHover();
}

// The enabling rules of the dialogs run on their timer ticks: the focus moves
// on only from a button that holds it, never out of an edit the user types in.
void CIconButton::OnEnable(BOOL enable) {
    CButton::OnEnable(enable);
    if (!enable && CWnd::GetFocus() == this) {
        CWnd* parent = GetParent();
        CWnd* next = parent != nullptr ? parent->GetNextDlgTabItem(this) : nullptr;
        if (next != nullptr && next != this) {
            next->SetFocus();
        } else if (parent != nullptr) {
            parent->SetFocus();
        }
    }
    CancelHover();
}

void CIconButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    SetDefaultColors(TRUE);
}

UINT CIconButton::OnGetDlgCode() {
    return CButton::OnGetDlgCode() | (isDefault_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CIconButton::OnSetStyle(WPARAM style, LPARAM redraw) {
    const UINT type = static_cast<UINT>(style) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) isDefault_ = type == BS_DEFPUSHBUTTON;
    return DefWindowProc(BM_SETSTYLE, (style & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, redraw);
}

HBRUSH CIconButton::CtlColor(CDC*, UINT) { return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// The button takes the focus; the parent still receives the click.
BOOL CIconButton::OnClicked() {
    SetFocus();
    return FALSE;
}

void CIconButton::CancelHover() {
    if (!flat_ || !hover_) return;
    hover_ = false;
    Invalidate();
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT item) {
    pressed_ = (item->itemState & ODS_SELECTED) != 0;
    focused_ = (item->itemState & ODS_FOCUS) != 0;
    disabled_ = (item->itemState & ODS_DISABLED) != 0;
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect itemRect(item->rcItem);
    dc->SetBkMode(TRANSPARENT);

    CRect face = itemRect;
    PaintFace(dc, face);
    PaintFrame(dc, itemRect);

    CString text;
    GetWindowText(text);
    const bool hasCaption = !text.IsEmpty();
    CRect caption = itemRect;
    if (iconIn_.handle != nullptr) PaintIcon(dc, hasCaption, itemRect, caption, pressed_, disabled_);
    if (hasCaption) PaintCaption(dc, text, itemRect, caption, pressed_, disabled_);

    if (focused_ && (!flat_ || flatFocus_)) {
        CRect focus = itemRect;
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

void CIconButton::PaintFace(CDC* dc, CRect& rect) {
    if (!flat_ && (focused_ || isDefault_)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&rect, &black);
        rect.DeflateRect(1, 1);
    }
    const COLORREF colour = hover_ || pressed_ ? faceHover_ : focused_ ? faceFocus_ : faceNormal_;
    dc->FillSolidRect(&rect, colour);
}

// Flat: sunken while pressed, raised while hovered, no border otherwise.
// Raised 3-D: sunken while pressed, raised otherwise.
void CIconButton::PaintFrame(CDC* dc, const CRect& rect) {
    if (flat_ && !drawBorder_) return;
    const COLORREF light = sys(COLOR_BTNHIGHLIGHT), shadow = sys(COLOR_BTNSHADOW);
    if (pressed_) {
        dc->Draw3dRect(&rect, shadow, light);
    } else if (hover_ || !flat_) {
        dc->Draw3dRect(&rect, light, shadow);
    }
}

CRect CIconButton::PlaceImage(const CRect& item, CRect& caption, bool hasCaption, int width, int height,
                              bool pressed) const {
    CRect image(item);
    image.top = item.top + (item.Height() - height) / 2;
    if (hasCaption) {
        image.left = item.left + imageMargin_.x;
        caption.left += width + imageMargin_.x;
    } else {
        image.left = item.left + (item.Width() - width) / 2;
    }
    image.right = image.left + width;
    image.bottom = image.top + height;
    if (pressed) image.OffsetRect(pressedOffset_.x, pressedOffset_.y);
    return image;
}

void CIconButton::PaintIcon(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed,
                            bool disabled) {
    const Icon& icon = pressed || hover_ || iconOut_.handle == nullptr ? iconIn_ : iconOut_;
    const CRect at = PlaceImage(item, caption, hasCaption, icon.width, icon.height, pressed);
    const UINT state = disabled && movra::kGreyDisabledIcons ? DSS_DISABLED : DSS_NORMAL;
    dc->DrawState(at.TopLeft(), CSize(icon.width, icon.height), icon.handle, DST_ICON | state);
}

void CIconButton::PaintCaption(CDC* dc, const CString& text, const CRect&, CRect& caption, bool pressed,
                               bool disabled) {
    if (pressed) caption.OffsetRect(pressedOffset_.x, pressedOffset_.y);
    CRect measured = caption;
    dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    measured.OffsetRect((caption.Width() - measured.Width()) / 2, (caption.Height() - measured.Height()) / 2);
    if (disabled) {
        measured.OffsetRect(1, 1);
        dc->SetTextColor(sys(COLOR_3DHILIGHT));
        dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
        measured.OffsetRect(-1, -1);
        dc->SetTextColor(sys(COLOR_3DSHADOW));
        dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
        return;
    }
    const bool lit = hover_ || pressed;
    const bool focusColours = movra::kFocusCaptionColours && focused_;
    dc->SetTextColor(lit ? textHover_ : focusColours ? textFocus_ : textNormal_);
    dc->SetBkColor(lit ? faceHover_ : focusColours ? faceFocus_ : faceNormal_);
    dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
}
