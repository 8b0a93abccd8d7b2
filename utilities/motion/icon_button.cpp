#include "utilities/motion/icon_button.h"

#include <cstdint>

#include "platform/ui/cursor.h"
#include "platform/ui/shell.h"

#include "utilities/motion/movra_build.h"

namespace {

COLORREF sys(int index) { return GetSysColor(index); }

#ifndef UNICODE
HICON special_icon(int value) { return reinterpret_cast<HICON>(static_cast<std::intptr_t>(value)); }
bool is_special(HICON icon, int value) { return icon == special_icon(value); }

// A copy of `source` whose colour pixels went through `recolour`; black
// pixels (and so the transparent ones, which the colour bitmap holds black)
// stay black, and the mask is the source's.
template <class Recolour>
HICON derived_icon(HICON source, Recolour recolour) {
    ICONINFO info{};
    if (!GetIconInfo(source, &info)) return nullptr;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const HGDIOBJ old = memory.SelectObject(reinterpret_cast<HGDIOBJ>(info.hbmColor));
    BITMAP size{};
    GetObject(reinterpret_cast<HGDIOBJ>(info.hbmColor), sizeof size, &size);
    for (int y = 0; y < size.bmHeight; ++y) {
        for (int x = 0; x < size.bmWidth; ++x) {
            const COLORREF c = memory.GetPixel(x, y);
            if ((c & 0xFFFFFF) != 0) memory.SetPixel(x, y, recolour(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
    memory.SelectObject(old);
    HICON derived = CreateIconIndirect(&info);
    DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmColor));
    DeleteObject(reinterpret_cast<HGDIOBJ>(info.hbmMask));
    return derived;
}

HICON grey_icon(HICON source) {
    return derived_icon(source, [](int r, int g, int b) {
        const auto level = static_cast<BYTE>(0.299 * r + 0.587 * g + 0.114 * b);
        return RGB(level, level, level);
    });
}

HICON darker_icon(HICON source) {
    return derived_icon(source, [](int r, int g, int b) {
        auto darker = [](int c) { return static_cast<BYTE>(c - 0.25 * c); };
        return RGB(darker(r), darker(g), darker(b));
    });
}
#endif

// The button type bit that makes a template's button a check box.
constexpr DWORD kCheckBoxBit = 0x02;
// The check states BM_SETCHECK brings that set a button's check.
constexpr WPARAM kChecked = 1, kIndeterminate = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CIconButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CIconButton::OnMouseLeave)
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_GETDLGCODE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_MEASUREITEM, &CIconButton::OnMeasureItem)
    ON_MESSAGE(WM_MENUCHAR, &CIconButton::OnMenuChar)
    ON_MESSAGE(BM_SETSTYLE, &CIconButton::OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, &CIconButton::OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, &CIconButton::OnGetCheck)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CIconButton::OnClicked)
END_MESSAGE_MAP()

CIconButton::CIconButton() : flat_(movra::kFlatButtons) { SetDefaultColors(FALSE); }

CIconButton::~CIconButton() {
    FreeImages();
    DropBackground();
    if (cursor_ != nullptr) DestroyCursor(cursor_);
    menu_.DestroyMenu();
    toolTip_.DestroyWindow();
}

void CIconButton::Redraw(BOOL redraw) {
    if (redraw && m_hWnd != nullptr) Invalidate();
}

void CIconButton::FreeImages() {
    for (Icon* icon : {&iconIn_, &iconOut_, &iconDisabled_}) {
        if (icon->handle != nullptr) DestroyIcon(icon->handle);
        *icon = Icon{};
    }
    for (Bitmap& bitmap : bitmaps_) {
        if (bitmap.handle != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap.handle));
        if (bitmap.mask != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap.mask));
        bitmap = Bitmap{};
    }
}

// An icon's size is twice its hot spot, which lies at its centre.
bool CIconButton::TakeIcon(HICON handle, Icon& icon) {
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
}

#ifdef UNICODE
DWORD CIconButton::SetIcon(int iconIn, int inWidth, int inHeight, int iconOut, int outWidth, int outHeight,
                           int iconDisabled, int disabledWidth, int disabledHeight) {
    auto load = [](int id, int width, int height) -> HICON {
        if (id == 0) return nullptr;
        return static_cast<HICON>(LoadImage(AfxGetResourceHandle(), id, IMAGE_ICON, width, height, 0));
    };
    return SetIcon(load(iconIn, inWidth, inHeight), load(iconOut, outWidth, outHeight),
                   load(iconDisabled, disabledWidth, disabledHeight));
}

DWORD CIconButton::SetIcon(HICON iconIn, HICON iconOut) { return SetIcon(iconIn, iconOut, nullptr); }

DWORD CIconButton::SetIcon(HICON iconIn, HICON iconOut, HICON iconDisabled) {
    FreeImages();
    bool read = true;
    for (auto [handle, icon] : {std::pair{iconIn, &iconIn_}, {iconOut, &iconOut_}, {iconDisabled, &iconDisabled_}}) {
        if (!read) {
            if (handle != nullptr) DestroyIcon(handle);
            continue;
        }
        read = TakeIcon(handle, *icon);
    }
    if (!read) FreeImages();
    Redraw(TRUE);
    return read ? 0 : 1;
}
#else
DWORD CIconButton::SetIcon(int iconIn, int iconOut) { return SetIcon(iconIn, 0, 0, iconOut, 0, 0); }

DWORD CIconButton::SetIcon(int iconIn, int inWidth, int inHeight, int iconOut, int outWidth, int outHeight) {
    auto load = [](int id, int width, int height) -> HICON {
        if (id == 0) return nullptr;
        if (id == kGreyIcon || id == kDarkerIcon) return special_icon(id);
        return static_cast<HICON>(LoadImage(AfxGetResourceHandle(), id, IMAGE_ICON, width, height, 0));
    };
    return SetIcon(load(iconIn, inWidth, inHeight), load(iconOut, outWidth, outHeight));
}

DWORD CIconButton::SetIcon(HICON iconIn, HICON iconOut) {
    FreeImages();
    const bool derived = is_special(iconOut, kGreyIcon) || is_special(iconOut, kDarkerIcon);
    const bool inRead = TakeIcon(iconIn, iconIn_);
    if (!inRead && !derived && iconOut != nullptr) DestroyIcon(iconOut);
    bool read = inRead;
    if (read && derived) {
        HICON copy = nullptr;
        if (iconIn_.handle != nullptr) {
            copy = is_special(iconOut, kGreyIcon) ? grey_icon(iconIn_.handle) : darker_icon(iconIn_.handle);
            read = copy != nullptr;
        }
        if (copy != nullptr) iconOut_ = {copy, iconIn_.width, iconIn_.height};
    } else if (read) {
        read = TakeIcon(iconOut, iconOut_);
    }
    if (!read) FreeImages();
    Redraw(TRUE);
    return read ? 0 : 1;
}
#endif

// The mask is white where the bitmap shows its transparent colour, black
// elsewhere; those pixels of the bitmap become black, so that the bitmap
// ORed over the masked background leaves the background there.
bool CIconButton::TakeBitmap(HBITMAP handle, COLORREF transparent, Bitmap& bitmap) {
    if (handle == nullptr) return true;
    BITMAP size{};
    if (GetObject(reinterpret_cast<HGDIOBJ>(handle), sizeof size, &size) == 0) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(handle));
        return false;
    }
    CDC image, mask;
    image.CreateCompatibleDC(nullptr);
    mask.CreateCompatibleDC(nullptr);
    HBITMAP maskBitmap = CreateCompatibleBitmap(nullptr, size.bmWidth, size.bmHeight);
    const HGDIOBJ oldImage = image.SelectObject(reinterpret_cast<HGDIOBJ>(handle));
    const HGDIOBJ oldMask = mask.SelectObject(reinterpret_cast<HGDIOBJ>(maskBitmap));
    for (int y = 0; y < size.bmHeight; ++y) {
        for (int x = 0; x < size.bmWidth; ++x) {
            const bool clear = (image.GetPixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF);
            mask.SetPixel(x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
            if (clear) image.SetPixel(x, y, RGB(0, 0, 0));
        }
    }
    image.SelectObject(oldImage);
    mask.SelectObject(oldMask);
    bitmap = {handle, static_cast<int>(size.bmWidth), static_cast<int>(size.bmHeight), maskBitmap, transparent};
    return true;
}

DWORD CIconButton::SetBitmaps(HBITMAP bitmapIn, COLORREF transparentIn, HBITMAP bitmapOut, COLORREF transparentOut) {
    FreeImages();
    const bool inRead = TakeBitmap(bitmapIn, transparentIn, bitmaps_[0]);
    if (!inRead && bitmapOut != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmapOut));
    const bool read = inRead && TakeBitmap(bitmapOut, transparentOut, bitmaps_[1]);
    if (!read) FreeImages();
    Redraw(TRUE);
    return read ? 0 : 1;
}

DWORD CIconButton::SetBitmaps(int bitmapIn, COLORREF transparentIn, int bitmapOut, COLORREF transparentOut) {
    auto load = [](int id) { return id == 0 ? nullptr : LoadBitmap(AfxGetResourceHandle(), id); };
    return SetBitmaps(load(bitmapIn), transparentIn, load(bitmapOut), transparentOut);
}

DWORD CIconButton::SetPressedStyle(int style, BOOL redraw) {
    if (style < 0 || style > 1) return kBadArgument;
    pressedOffset_ = style == 0 ? CPoint(1, 1) : CPoint(0, 2);
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetCheck(int state, BOOL redraw) {
    if (!isCheckBox_) return 0;
    checkState_ = state != 0;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetDefaultColors(BOOL redraw) {
    colors_[kFaceHover] = colors_[kFaceNormal] = colors_[kFaceFocus] = sys(COLOR_BTNFACE);
    colors_[kTextHover] = colors_[kTextNormal] = colors_[kTextFocus] = sys(COLOR_BTNTEXT);
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetColor(int index, COLORREF colour, BOOL redraw) {
    if (index < 0 || index >= kColorCount) return kBadArgument;
    colors_[index] = colour;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::GetColor(int index, COLORREF* colour) const {
    if (index < 0 || index >= kColorCount || colour == nullptr) return kBadArgument;
    *colour = colors_[index];
    return 0;
}

DWORD CIconButton::SetFlatFocus(BOOL on, BOOL redraw) {
    flatFocus_ = on != FALSE;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetFlat(BOOL on, BOOL redraw) {
    if (!on) CancelHover();
    flat_ = on != FALSE;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::DrawBorder(BOOL on, BOOL redraw) {
    drawBorder_ = on != FALSE;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetAlwaysTrack(BOOL on) {
    alwaysTrack_ = on != FALSE;
    return 0;
}

DWORD CIconButton::SetGrayDisabledBitmap(BOOL on, BOOL redraw) {
    grayDisabledBitmap_ = on != FALSE;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetAlign(int align, BOOL redraw) {
    if (align < 0 || align > 2) return kBadArgument;
    imageAlign_ = align;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::DrawTransparent(BOOL redraw) {
    transparent_ = true;
    Redraw(redraw);
    return 0;
}

DWORD CIconButton::SetURL(LPCTSTR url) {
    url_ = url != nullptr ? CString(url).Left(259) : CString();
    return 0;
}

DWORD CIconButton::SetMenu(UINT menuId, HWND target, BOOL redraw) {
    menu_.DestroyMenu();
    menuTarget_ = target;
    const bool loaded = menuId == 0 || menu_.LoadMenu(menuId);
    Redraw(redraw);
    return loaded ? 0 : 1;
}

DWORD CIconButton::SetMenuCallback(HWND wnd, UINT message, LPARAM param) {
    menuCallback_ = {wnd, message, param};
    return 0;
}

DWORD CIconButton::SetBtnCursor(int cursorId, BOOL redraw) {
    if (cursor_ != nullptr) DestroyCursor(cursor_);
    cursor_ = cursorId == 0 ? nullptr : LoadCursor(AfxGetResourceHandle(), cursorId);
    Redraw(redraw);
    return 0;
}

// Made deactivated: a tip shows only once a text is set with activation.
void CIconButton::InitToolTip() {
    if (toolTip_.IsCreated()) return;
    toolTip_.Create(this, toolTipStyle_);
    toolTip_.Activate(FALSE);
    toolTip_.SetMaxTipWidth(400);
}

void CIconButton::SetTooltipText(LPCTSTR text, BOOL activate) {
    if (text == nullptr) return;
    InitToolTip();
    if (toolTip_.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        toolTip_.AddTool(this, text, &client, 1);
    } else {
        toolTip_.UpdateTipText(text, this, 1);
    }
    toolTip_.Activate(activate);
}

void CIconButton::ActivateTooltip(BOOL activate) {
    if (toolTip_.GetToolCount() == 0) return;
    toolTip_.Activate(activate);
}

DWORD CIconButton::SetTooltipStyle(DWORD style) {
    toolTipStyle_ = style;
    return 0;
}

#ifndef UNICODE
DWORD CIconButton::SetSound(LPCTSTR sound, HMODULE module, BOOL playOnClick) {
    Sound& target = playOnClick ? clickSound_ : hoverSound_;
    target = Sound{};
    if (sound == nullptr) return 0;
    _tcsncpy(target.name, sound, 259);
    target.name[259] = 0;
    target.module = module;
    target.flags = SND_ASYNC | SND_NODEFAULT | (module != nullptr ? SND_RESOURCE : SND_FILENAME);
    return 0;
}

void CIconButton::Play(const Sound& sound) {
    if (sound.name[0] != 0) PlaySound(sound.name, sound.module, sound.flags);
}
#endif

// Every paint comes to DrawItem: the template's button type becomes the
// owner-drawn type; a default push button keeps that role as a flag, and
// a check-box type makes a check-box button.
void CIconButton::PreSubclassWindow() {
    const DWORD style = GetStyle() & 0xFF;
    typeStyle_ = style & 0x1F;
    if ((style & kCheckBoxBit) != 0) isCheckBox_ = true;
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        isDefault_ = true;
        typeStyle_ = 0;
    }
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

// Every message the button takes from the queue passes its tool tip; a
// quick second click is a second click, not a double click.
BOOL CIconButton::PreTranslateMessage(MSG* msg) {
    InitToolTip();
    toolTip_.RelayEvent(msg);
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
#ifndef UNICODE
    Play(hoverSound_);
#endif
    if constexpr (movra::kHoverTimer) {
        SetTimer(movra::kHoverTimerId, movra::kHoverTimerMs);
    } else {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
    }
}

// The Selvo build's leave report: the cursor left the client area since the last tick.
void CIconButton::OnTimer(UINT_PTR id) {
    if (id != movra::kHoverTimerId) {
        CButton::OnTimer(id);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(cursor)) PostMessage(WM_MOUSELEAVE);
}

LRESULT CIconButton::OnMouseLeave(WPARAM, LPARAM) {
    CancelHover();
    return 0;
}

void CIconButton::OnKillFocus(CWnd* next) {
    CButton::OnKillFocus(next);
    CancelHover();
}

void CIconButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) CancelHover();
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
    DropBackground();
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

LRESULT CIconButton::OnSetCheck(WPARAM state, LPARAM) {
    SetCheck(state == kChecked || state == kIndeterminate ? 1 : 0, TRUE);
    return 0;
}

LRESULT CIconButton::OnGetCheck(WPARAM, LPARAM) { return GetCheck(); }

BOOL CIconButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (cursor_ == nullptr) return CButton::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(cursor_);
    return TRUE;
}

// The owner-drawn items of the button's menu are measured by the menu.
LRESULT CIconButton::OnMeasureItem(WPARAM, [[maybe_unused]] LPARAM item) {
#ifndef UNICODE
    auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(item);
    if (measure != nullptr && measure->CtlType == ODT_MENU && menu_.GetSafeHmenu() != nullptr) {
        menu_.MeasureItem(measure);
        return TRUE;
    }
#endif
    return Default();
}

LRESULT CIconButton::OnMenuChar([[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM menu) {
#ifndef UNICODE
    if (BCMenu::IsMenu(reinterpret_cast<HMENU>(menu))) {
        return BCMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam),
                                            CMenu::FromHandle(reinterpret_cast<HMENU>(menu)));
    }
#endif
    return Default();
}

HBRUSH CIconButton::CtlColor(CDC*, UINT) { return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// The button takes the focus; the parent still receives the click.
BOOL CIconButton::OnClicked() {
    SetFocus();
#ifndef UNICODE
    Play(clickSound_);
#endif
    if (isCheckBox_) {
        checkState_ = !checkState_;
        Invalidate();
    } else if (menu_.GetSafeHmenu() != nullptr) {
        ShowMenu();
    } else if (!url_.IsEmpty()) {
        OpenURL();
    }
    return FALSE;
}

// Drawn pressed while it shows, the first sub-menu opens below the button's
// bottom-left corner.
void CIconButton::ShowMenu() {
    CMenu* popup = menu_.GetSubMenu(0);
    if (popup == nullptr) return;
    menuOpen_ = true;
    Invalidate();
    UpdateWindow();
    if (menuCallback_.wnd != nullptr) {
        ::SendMessage(menuCallback_.wnd, menuCallback_.message, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                      menuCallback_.param);
    }
    CRect place;
    GetWindowRect(&place);
#ifdef UNICODE
    // A plain menu sends the chosen command to the target itself.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, place.left, place.bottom, CWnd::FromHandle(menuTarget_));
    menuOpen_ = false;
    Invalidate();
#else
    const auto chosen = static_cast<UINT>(popup->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, place.left, place.bottom, this));
    menuOpen_ = false;
    Invalidate();
    if (chosen != 0 && menuTarget_ != nullptr) ::PostMessage(menuTarget_, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
#endif
}

void CIconButton::OpenURL() {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = _T("open");
    info.lpFile = url_.GetString();
    info.nShow = SW_SHOWMAXIMIZED;
    ShellExecuteEx(&info);
}

void CIconButton::CancelHover() {
    if (!flat_ || !hover_) return;
    if constexpr (movra::kHoverTimer) KillTimer(movra::kHoverTimerId);
    hover_ = false;
    Invalidate();
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT item) {
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    pressed_ = isCheckBox_ ? selected || checkState_ : selected || menuOpen_;
    focused_ = (item->itemState & ODS_FOCUS) != 0;
    disabled_ = (item->itemState & ODS_DISABLED) != 0;
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect itemRect(item->rcItem);
    dc->SetBkMode(TRANSPARENT);

    if (transparent_) {
        PaintParentBackground(dc, itemRect);
    } else {
        CRect face = itemRect;
        PaintFace(dc, face);
    }
    PaintFrame(dc, itemRect);

    CString text;
    GetWindowText(text);
    const bool hasCaption = !text.IsEmpty();
    CRect caption = itemRect;
    if (iconIn_.handle != nullptr) PaintIcon(dc, hasCaption, itemRect, caption, pressed_, disabled_);
    if (bitmaps_[0].handle != nullptr) {
        dc->SetBkColor(RGB(255, 255, 255));
        PaintBitmap(dc, hasCaption, itemRect, caption, pressed_, disabled_);
    }
    if (hasCaption) PaintCaption(dc, text, itemRect, caption, pressed_, disabled_);

    if (focused_ && (!flat_ || flatFocus_)) {
        CRect focus = itemRect;
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

// The parent's pixels under the button, taken at the first paint and reused.
void CIconButton::PaintParentBackground(CDC* dc, const CRect& item) {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    if (!backgroundTaken_) {
        CRect place;
        GetWindowRect(&place);
        parent->ScreenToClient(&place);
        CClientDC parentDc(parent);
        backgroundDc_.CreateCompatibleDC(&parentDc);
        background_.CreateCompatibleBitmap(&parentDc, item.Width(), item.Height());
        oldBackground_ = backgroundDc_.SelectObject(&background_);
        backgroundDc_.BitBlt(0, 0, item.Width(), item.Height(), &parentDc, place.left, place.top, SRCCOPY);
        backgroundTaken_ = true;
    }
    dc->BitBlt(item.left, item.top, item.Width(), item.Height(), &backgroundDc_, 0, 0, SRCCOPY);
}

void CIconButton::DropBackground() {
    if (!backgroundTaken_) return;
    backgroundDc_.SelectObject(oldBackground_);
    backgroundDc_.DeleteDC();
    background_.DeleteObject();
    oldBackground_ = nullptr;
    backgroundTaken_ = false;
}

void CIconButton::PaintFace(CDC* dc, CRect& rect) {
    if (!flat_ && (focused_ || isDefault_)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&rect, &black);
        rect.DeflateRect(1, 1);
    }
    const COLORREF colour = hover_ || pressed_ ? colors_[kFaceHover] : focused_ ? colors_[kFaceFocus] : colors_[kFaceNormal];
    dc->FillSolidRect(&rect, colour);
}

// Flat: sunken while pressed, raised while hovered, no border otherwise.
// Not flat: on Selvo sunken while pressed and raised otherwise; on Brano XP
// embedded a shadow frame while pressed and the four-line 3-D edge otherwise.
void CIconButton::PaintFrame(CDC* dc, const CRect& rect) {
    if (flat_ && !drawBorder_) return;
    const COLORREF light = sys(COLOR_BTNHIGHLIGHT), shadow = sys(COLOR_BTNSHADOW);
    if (flat_ || movra::kRaisedFrame) {
        if (pressed_) {
            dc->Draw3dRect(&rect, shadow, light);
        } else if (hover_ || !flat_) {
            dc->Draw3dRect(&rect, light, shadow);
        }
        return;
    }
    if (pressed_) {
        CBrush brush(shadow);
        dc->FrameRect(&rect, &brush);
        return;
    }
    struct Edge {
        int colour;
        POINT from, corner, to;
    };
    const Edge edges[] = {
        {COLOR_BTNHIGHLIGHT, {rect.left, rect.bottom - 1}, {rect.left, rect.top}, {rect.right, rect.top}},
        {COLOR_3DLIGHT, {rect.left + 1, rect.bottom - 1}, {rect.left + 1, rect.top + 1}, {rect.right, rect.top + 1}},
        {COLOR_3DDKSHADOW, {rect.left, rect.bottom - 1}, {rect.right - 1, rect.bottom - 1}, {rect.right - 1, rect.top - 1}},
        {COLOR_BTNSHADOW, {rect.left + 1, rect.bottom - 2}, {rect.right - 2, rect.bottom - 2}, {rect.right - 2, rect.top}},
    };
    for (const Edge& edge : edges) {
        CPen pen(PS_SOLID, 1, sys(edge.colour));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(edge.from);
        dc->LineTo(edge.corner);
        dc->LineTo(edge.to);
        dc->SelectObject(old);
    }
}

CRect CIconButton::PlaceImage(const CRect& item, CRect& caption, bool hasCaption, int width, int height,
                              bool pressed) const {
    CRect image(item);
    auto centreX = [&] { image.left = item.left + (item.Width() - width) / 2; };
    auto centreY = [&] { image.top = item.top + (item.Height() - height) / 2; };
    switch (hasCaption ? imageAlign_ : -1 - imageAlign_) {
        case 0:
            image.left = item.left + imageMargin_.x;
            caption.left += width + imageMargin_.x;
            centreY();
            break;
        case 1:
            centreX();
            image.top = imageMargin_.y;
            caption.top += height;
            break;
        case 2: {
            CRect client;
            GetClientRect(&client);
            image.left = client.Width() - imageMargin_.x - width;
            caption.right -= caption.left + imageMargin_.x + width;
            caption.left = imageMargin_.x;
            centreY();
            break;
        }
        case -3:  // right, without a caption: centred across only
            centreX();
            break;
        default:  // left or above, without a caption
            centreX();
            centreY();
            break;
    }
    image.right = image.left + width;
    image.bottom = image.top + height;
    if (pressed && !isCheckBox_) image.OffsetRect(pressedOffset_.x, pressedOffset_.y);
    return image;
}

bool CIconButton::ShowsInImage(bool pressed, bool hasOut) const {
    if (!hasOut) return true;
    return isCheckBox_ ? pressed : pressed || hover_;
}

void CIconButton::PaintIcon(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed,
                            bool disabled) {
    const Icon* icon = ShowsInImage(pressed, iconOut_.handle != nullptr) ? &iconIn_ : &iconOut_;
    if (disabled && iconDisabled_.handle != nullptr) icon = &iconDisabled_;
    const CRect at = PlaceImage(item, caption, hasCaption, icon->width, icon->height, pressed);
    const UINT state = disabled && movra::kGreyDisabledIcons ? DSS_DISABLED : DSS_NORMAL;
    dc->DrawState(at.TopLeft(), CSize(icon->width, icon->height), icon->handle, DST_ICON | state);
}

void CIconButton::PaintBitmap(CDC* dc, bool hasCaption, const CRect& item, CRect& caption, bool pressed,
                              bool disabled) {
    const Bitmap& bitmap = ShowsInImage(pressed, bitmaps_[1].handle != nullptr) ? bitmaps_[0] : bitmaps_[1];
    const CRect at = PlaceImage(item, caption, hasCaption, bitmap.width, bitmap.height, pressed);
    CDC source;
    source.CreateCompatibleDC(dc);
    const HGDIOBJ old = source.SelectObject(reinterpret_cast<HGDIOBJ>(bitmap.mask));
    if (disabled && grayDisabledBitmap_) {
        // The bitmap through its mask on white, drawn in the disabled style.
        CDC white;
        white.CreateCompatibleDC(dc);
        CBitmap copy;
        copy.CreateCompatibleBitmap(dc, bitmap.width, bitmap.height);
        CBitmap* oldCopy = white.SelectObject(&copy);
        white.FillSolidRect(0, 0, bitmap.width, bitmap.height, RGB(255, 255, 255));
        white.BitBlt(0, 0, bitmap.width, bitmap.height, &source, 0, 0, SRCAND);
        source.SelectObject(reinterpret_cast<HGDIOBJ>(bitmap.handle));
        white.BitBlt(0, 0, bitmap.width, bitmap.height, &source, 0, 0, SRCPAINT);
        white.SelectObject(oldCopy);
        dc->DrawState(at.TopLeft(), CSize(bitmap.width, bitmap.height), static_cast<HBITMAP>(copy),
                      DST_BITMAP | DSS_DISABLED);
        source.SelectObject(old);
        return;
    }
    dc->BitBlt(at.left, at.top, bitmap.width, bitmap.height, &source, 0, 0, SRCAND);
    source.SelectObject(reinterpret_cast<HGDIOBJ>(bitmap.handle));
    dc->BitBlt(at.left, at.top, bitmap.width, bitmap.height, &source, 0, 0, SRCPAINT);
    source.SelectObject(old);
}

void CIconButton::PaintCaption(CDC* dc, const CString& text, const CRect&, CRect& caption, bool pressed,
                               bool disabled) {
    if (pressed && !isCheckBox_) caption.OffsetRect(pressedOffset_.x, pressedOffset_.y);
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
    dc->SetTextColor(colors_[lit ? kTextHover : focusColours ? kTextFocus : kTextNormal]);
    dc->SetBkColor(colors_[lit ? kFaceHover : focusColours ? kFaceFocus : kFaceNormal]);
    dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
}
