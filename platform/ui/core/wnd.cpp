// CWnd: the class library's window object over the core's windows.
#include <climits>
#include <cstdint>

#include "platform/ui/app.h"
#include "platform/ui/core/message_box.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/text_param.h"
#include "platform/ui/gdi.h"

using tavro::ui::Desktop;
using tavro::ui::Kind;
using tavro::ui::window;

namespace tavro::ui {

CWnd* object_of(Window& w) {
    if (w.object != nullptr) return w.object;
    if (!w.temporary) {
        switch (w.kind) {
        case Kind::Button: w.temporary = std::make_unique<CButton>(); break;
        case Kind::Edit: w.temporary = std::make_unique<CEdit>(); break;
        case Kind::Static: w.temporary = std::make_unique<CStatic>(); break;
        case Kind::ComboBox: w.temporary = std::make_unique<CComboBox>(); break;
        case Kind::TreeView: w.temporary = std::make_unique<CTreeCtrl>(); break;
        default: w.temporary = std::make_unique<CWnd>(); break;
        }
        w.temporary->m_hWnd = w.handle();
    }
    return w.temporary.get();
}

CWnd* window_of(HWND hwnd) {
    Window* w = window(hwnd);
    return w == nullptr ? nullptr : object_of(*w);
}

}  // namespace tavro::ui

// Destroying the object only breaks the link; the window itself lives on.
CWnd::~CWnd() {
    tavro::ui::Window* w = window(m_hWnd);
    if (w != nullptr && w->object == this) w->object = nullptr;
    m_hWnd = nullptr;
}

// Base of the map chain for window classes. The map names its parent by function pointer, not by
// address, and its only entry is a value-initialised one, so CWnd itself handles no message.
const tavro::ui::MessageMap* CWnd::GetThisMessageMap() {
    static constexpr tavro::ui::MessageEntry entries[] = {tavro::ui::MessageEntry{}};
    static constexpr tavro::ui::MessageMap map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

const tavro::ui::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandle(HWND hwnd) { return tavro::ui::window_of(hwnd); }

// Unlike FromHandle, returns null when no program object is attached and creates nothing. Message
// routing uses it so that notifications reach only attached objects.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    tavro::ui::Window* w = window(hwnd);
    return w == nullptr ? nullptr : w->object;
}

// Fails for an unknown handle, or if this object already holds a window; Detach must come first in
// that case. Both directions of the link are set together: m_hWnd here and object in the window.
BOOL CWnd::Attach(HWND hwnd) {
    tavro::ui::Window* w = window(hwnd);
    if (w == nullptr || m_hWnd != nullptr) return FALSE;
    m_hWnd = hwnd;
    w->object = this;
    return TRUE;
}

// Returns the handle so the caller can go on using the window, which is not destroyed. The result
// is null if nothing was attached.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    tavro::ui::Window* w = window(h);
    if (w != nullptr && w->object == this) w->object = nullptr;
    m_hWnd = nullptr;
    return h;
}

// Attaching comes first so that PreSubclassWindow can already use m_hWnd. If attaching fails, the
// hook does not run.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND child = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return child == nullptr ? FALSE : SubclassWindow(child);
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::DestroyWindow() {
    // A handle that no longer resolves gives FALSE, so a second call after the window is gone does
    // nothing.
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return FALSE;
    Desktop::get().destroy(*w);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the handlers first and falls back to the default procedure if they decline
// it. The result of a declined message is replaced by the default's.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may send another message to this same object before returning. Saving and
    // restoring current_ on each level lets Default() in the outer handler still see the outer
    // message and not the nested one.
    MSG saved = current_;
    current_ = MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    current_ = saved;
    return result;
}

// Returns 0 if the window no longer exists, which can happen when a handler has destroyed it
// before falling through to here.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    tavro::ui::Window* w = window(m_hWnd);
    return w == nullptr ? 0 : tavro::ui::default_proc(*w, message, wParam, lParam);
}

// Replays the message recorded by WindowProc with its original parameters. Changes a handler made
// to its own copies of the arguments therefore have no effect.
LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

namespace {

// Relies on the WM_CTLCOLOR messages being numbered consecutively from the message box one to the
// static one.
bool is_colour_request(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// Routes a message by kind. Commands, notifications, owner drawing and colour requests may be
// handed to the child they concern; the rest are looked up directly in the message map. FALSE
// tells WindowProc to run the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
    // A handler in this window's own map takes precedence. Only without one is the drawing passed
    // to the attached object of the control to be drawn, and with no such object the message goes
    // on to the default procedure.
    if (message == WM_DRAWITEM && FindEntry(WM_DRAWITEM, 0, 0) == nullptr) {
        auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        CWnd* child = FromHandlePermanent(item->hwndItem);
        if (child == nullptr || !child->OnChildNotify(message, wParam, lParam, result)) return FALSE;
        *result = TRUE;
        return TRUE;
    }
    if (is_colour_request(message)) {
        // Gathers the device context, the control and the zero-based colour type into one
        // structure, so a single handler serves the whole range. WM_CTLCOLORMSGBOX gives type 0
        // and WM_CTLCOLORSTATIC gives 6. The structure is on the stack, so a handler must not keep
        // its address after returning.
        tavro::ui::ColourRequest request{CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
                                         message - WM_CTLCOLORMSGBOX};
        LPARAM packed = reinterpret_cast<LPARAM>(&request);
        // The parent's handler is asked before the child's, and its answer is final: the handled
        // flag is not examined, so the child is not asked afterwards.
        if (const auto* e = FindEntry(tavro::ui::WM_CTLCOLOR_ANY, 0, 0)) {
            bool handled = true;
            *result = e->thunk(this, wParam, packed, handled);
            return TRUE;
        }
        CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        // The child receives the packed request in place of the original lParam, so its reflected
        // handler must read lParam as a ColourRequest pointer, not as a window handle.
        return child != nullptr && child->OnChildNotify(message, wParam, packed, result);
    }
    const tavro::ui::MessageEntry* e = FindEntry(message, 0, 0);
    if (e == nullptr) return FALSE;
    // The flag starts as true and the thunk may clear it. A cleared flag returns FALSE, and the
    // default procedure then runs as though no entry had matched.
    bool handled = true;
    *result = e->thunk(this, wParam, lParam, handled);
    return handled ? TRUE : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the command or control id and the high word the notification code. For
    // example, wParam 0x030003E9 gives id 1001 and code 768.
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // A nonzero lParam is the handle of the sending control, whose object gets the first chance.
    // Commands from menus carry 0 and go straight to OnCmdMsg.
    if (lParam != 0) {
        CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        // The reflected result is dropped because OnWndMsg answers a handled WM_COMMAND with 0.
        LRESULT ignored = 0;
        if (child != nullptr && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
    }
    return OnCmdMsg(id, code, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr) return FALSE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    // If the child has no reflected handler, or its handler clears the handled flag, the search
    // goes on in this window's own map, matching both code and control id.
    if (child != nullptr && child->OnChildNotify(WM_NOTIFY, 0, lParam, result)) return TRUE;
    const tavro::ui::MessageEntry* e = FindEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (e == nullptr) return FALSE;
    bool handled = true;
    *result = e->thunk(this, 0, lParam, handled);
    // Once an entry here has run, the notification counts as handled whatever the thunk did to the
    // flag, in contrast to the general path in OnWndMsg.
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks in the control's own map for a message its parent passed back. Adding WM_REFLECT_BASE
// keeps these entries apart from those for messages the control receives in its own right.
// WM_DRAWITEM has no branch, so it returns FALSE here.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const tavro::ui::MessageEntry* e = nullptr;
    if (message == WM_COMMAND) {
        e = FindEntry(tavro::ui::WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        e = FindEntry(tavro::ui::WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0);
    } else if (is_colour_request(message)) {
        e = FindEntry(tavro::ui::WM_REFLECT_BASE + tavro::ui::WM_CTLCOLOR_ANY, 0, 0);
    }
    if (e == nullptr) return FALSE;
    bool handled = true;
    LRESULT r = e->thunk(this, wParam, lParam, handled);
    // The result is written only when the handler kept the message, so a declined reflection
    // leaves the parent's result untouched.
    if (handled) *result = r;
    return handled ? TRUE : FALSE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// Returns the previous id, as SetWindowLong does.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLong(m_hWnd, GWL_ID, id)); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Falls back to the parent when no owner is set, so null means that neither exists or that the
// handle is unknown.
CWnd* CWnd::GetOwner() const {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return nullptr;
    return w->owner != nullptr ? tavro::ui::object_of(*w->owner) : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const {
    tavro::ui::Window* w = window(m_hWnd);
    return w == nullptr ? nullptr : tavro::ui::object_of(*tavro::ui::top_level_of(*w));
}

CWnd* CWnd::GetWindow(UINT relation) const {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : tavro::ui::object_of(*w->children.front());
    if (relation == GW_OWNER) return w->owner == nullptr ? nullptr : tavro::ui::object_of(*w->owner);
    // The remaining relations are between siblings, so a window without a parent has none.
    if (w->parent == nullptr) return nullptr;
    const auto& all = w->parent->children;
    // The step to the next or previous sibling starts from this position, so a window with a
    // parent must also be listed in that parent's children.
    auto it = std::find(all.begin(), all.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return tavro::ui::object_of(*all.front());
    case GW_HWNDLAST: return tavro::ui::object_of(*all.back());
    case GW_HWNDNEXT: return it + 1 == all.end() ? nullptr : tavro::ui::object_of(**(it + 1));
    case GW_HWNDPREV: return it == all.begin() ? nullptr : tavro::ui::object_of(**(it - 1));
    default: return nullptr;
    }
}

// A null control is passed on as a null starting point, which leaves the choice of the first item
// to next_tab_item.
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return nullptr;
    tavro::ui::Window* next = tavro::ui::next_tab_item(*w, control == nullptr ? nullptr : window(control->m_hWnd), previous);
    return next == nullptr ? nullptr : tavro::ui::object_of(*next);
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr || control == nullptr) return nullptr;
    tavro::ui::Window* from = window(control->m_hWnd);
    tavro::ui::Window* next = from == nullptr ? nullptr : tavro::ui::next_group_item(*w, from, previous);
    // With no other item in the group, the answer is the control passed in, so a caller moving the
    // focus stays where it is.
    return next == nullptr ? control : tavro::ui::object_of(*next);
}

// ---- text ----

void CWnd::SetWindowText(tavro::ui::TextArg text) { ::SetWindowText(m_hWnd, std::move(text)); }
int CWnd::GetWindowText(char* out, int capacity) const { return ::GetWindowText(m_hWnd, out, capacity); }
int CWnd::GetWindowText(char16_t* out, int capacity) const { return ::GetWindowText(m_hWnd, out, capacity); }

// The stored text is UTF-8 and is converted on the way out. An unknown window yields an empty
// string.
void CWnd::GetWindowText(CStringA& out) const {
    tavro::ui::Window* w = window(m_hWnd);
    out = CStringA::FromUtf8(w == nullptr ? std::string() : w->text);
}

void CWnd::GetWindowText(CStringW& out) const {
    tavro::ui::Window* w = window(m_hWnd);
    out = CStringW::FromUtf8(w == nullptr ? std::string() : w->text);
}

int CWnd::GetWindowTextLength() const {
    tavro::ui::Window* w = window(m_hWnd);
    // The length comes from program_length and not from the byte count of the stored UTF-8 text.
    return w == nullptr ? 0 : tavro::ui::program_length(w->text);
}

void CWnd::SetDlgItemText(int id, tavro::ui::TextArg text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), std::move(text)); }

int CWnd::GetDlgItemText(int id, char* out, int capacity) const {
    return ::GetWindowText(::GetDlgItem(m_hWnd, id), out, capacity);
}

int CWnd::GetDlgItemText(int id, char16_t* out, int capacity) const {
    return ::GetWindowText(::GetDlgItem(m_hWnd, id), out, capacity);
}

int CWnd::GetDlgItemText(int id, CStringA& out) const {
    CWnd* item = GetDlgItem(id);
    // Emptied before the lookup, so a missing control leaves an empty string and a length of 0,
    // not the caller's old contents.
    out.Empty();
    if (item != nullptr) item->GetWindowText(out);
    return out.GetLength();
}

int CWnd::GetDlgItemText(int id, CStringW& out) const {
    CWnd* item = GetDlgItem(id);
    out.Empty();
    if (item != nullptr) item->GetWindowText(out);
    return out.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL is_signed) {
    // The same bits print differently: 4294967295 becomes "-1" when signed and "4294967295" when
    // unsigned.
    std::string text = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(id, tavro::ui::TextArg::utf8(text));
}

namespace tavro::ui {

// Leading blanks are skipped; a '-' is taken only for a signed value; any
// other character, no digit at all, or a value out of range fails with 0.
UINT parse_dialog_int(std::string_view text, bool is_signed, bool& ok) {
    ok = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (is_signed && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Nothing is left to read: the text was empty, all blanks, or a lone minus sign.
    if (i == text.size()) return 0;
    std::uint64_t value = 0;
    // The largest magnitude accepted. A negative number may go one further than a positive one, so
    // "-2147483648" is valid while "2147483648" fails when signed.
    const std::uint64_t limit = !is_signed ? UINT_MAX : negative ? std::uint64_t{INT_MAX} + 1 : INT_MAX;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // Trailing blanks fail here too: "12 " returns 0 with ok still false.
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input: it is
        // at most 4294967295 before a digit is added, so at most 42949672959 after.
        if (value > limit) return 0;
    }
    ok = true;
    if (!negative) return static_cast<UINT>(value);
    // Negating in 64 bits also works for the lowest int. The result is the two's complement
    // pattern, so "-5" returns 4294967291, which the caller casts back to int.
    return static_cast<UINT>(-static_cast<std::int64_t>(value));
}

}  // namespace tavro::ui

// A return of 0 is ambiguous, since a field may really hold 0. Callers who need to tell the
// difference must pass translated, which is set to FALSE for a missing control or invalid text.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL is_signed) const {
    tavro::ui::Window* item = window(::GetDlgItem(m_hWnd, id));
    bool ok = false;
    UINT value = item == nullptr ? 0 : tavro::ui::parse_dialog_int(item->text, is_signed != FALSE, ok);
    if (translated != nullptr) *translated = ok ? TRUE : FALSE;
    return value;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const {
    return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}

// Visits each id from first to last, both included, so the group's ids must be contiguous and hold
// no unrelated buttons. A checked id outside the range clears the whole group.
void CWnd::CheckRadioButton(int first, int last, int checked) {
    for (int id = first; id <= last; ++id) CheckDlgButton(id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id) {
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    }
    // 0 means that no button in the range is checked, so 0 should not be used as a radio button
    // id.
    return 0;
}

// ---- state ----

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return GetActiveWindow(); }
CWnd* CWnd::WindowFromPoint(POINT screen) { return FromHandle(::WindowFromPoint(screen)); }

CWnd* CWnd::SetCapture() {
    auto& d = Desktop::get();
    // The previous holder is read before the assignment below replaces it. Null means that nothing
    // held the capture.
    CWnd* old = d.capture == nullptr ? nullptr : tavro::ui::object_of(*d.capture);
    d.capture = window(m_hWnd);
    return old;
}

CWnd* CWnd::GetCapture() {
    auto& d = Desktop::get();
    return d.capture == nullptr ? nullptr : tavro::ui::object_of(*d.capture);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Shared by ModifyStyle and ModifyStyleEx; index selects which style word is changed.
BOOL modify(CWnd& wnd, int index, DWORD remove, DWORD add, UINT swp_flags) {
    DWORD old = static_cast<DWORD>(GetWindowLong(wnd.m_hWnd, index));
    // Bits are removed before others are added, so a bit in both masks ends up set. For example,
    // old 0x50010000 with remove 0x00010000 and add 0x00000003 gives 0x50000003.
    DWORD now = (old & ~remove) | add;
    // FALSE here means that nothing had to change, and swp_flags is then ignored as well.
    if (now == old) return FALSE;
    SetWindowLong(wnd.m_hWnd, index, static_cast<LONG>(now));
    if (swp_flags != 0) {
        // The added flags suppress moving and resizing, so the zero coordinates have no effect and
        // only what the caller asked for, such as SWP_FRAMECHANGED, is applied.
        wnd.SetWindowPos(nullptr, 0, 0, 0, 0, swp_flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) { return modify(*this, GWL_STYLE, remove, add, swp_flags); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags) {
    return modify(*this, GWL_EXSTYLE, remove, add, swp_flags);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return nullptr;
    return big ? w->icon_big : w->icon_small;
}

// WPARAM carries the CFont pointer itself and not an HFONT, so a WM_SETFONT handler must read it
// that way.
void CWnd::SetFont(CFont* font, BOOL) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0); }

CFont* CWnd::GetFont() const {
    tavro::ui::Window* w = window(m_hWnd);
    return w == nullptr ? nullptr : w->font;
}

// ---- geometry ----

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

// Converts the two corners separately, since the point version takes a single point.
void CWnd::ClientToScreen(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    // Turns the right and bottom edges into a width and height: a rectangle of 10, 20, 110, 70
    // becomes position 10, 20 and size 100 by 50.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Builds the new rectangle, stores it, then announces what changed. MoveWindow, CenterWindow,
// RepositionBars and the style changes come through here.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return FALSE;
    RECT r = w->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        // Moves with the old size kept; the size step then works from the new origin. From 10, 10,
        // 110, 60, a call with position 20, 30 and size 200 by 80 gives 20, 30, 120, 80 here and
        // 20, 30, 220, 110 after the next step.
        r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    // Must be compared before w->rect is overwritten below, or no difference would be found.
    bool resized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    bool moved = resized || r.left != w->rect.left || r.top != w->rect.top;
    w->rect = r;
    if (moved) {
        tavro::ui::mark_dirty(*w);
        Desktop::get().changed(*w, tavro::ui::ChangeGeometry);
    }
    if ((flags & SWP_FRAMECHANGED) != 0) {
        tavro::ui::mark_dirty(*w);
        Desktop::get().changed(*w, tavro::ui::ChangeStyle);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) tavro::ui::show(*w, true);
    if ((flags & SWP_HIDEWINDOW) != 0) tavro::ui::show(*w, false);
    // The handle is looked up again because the steps above may have led to the window being
    // destroyed. WM_SIZE goes out last, so its handler sees the new rectangle and visibility, and
    // only if the size really changed.
    if (resized && window(m_hWnd) != nullptr) {
        SendMessage(WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    }
    return TRUE;
}

namespace tavro::ui {
// The controller's screen, where top-level windows are placed.
inline constexpr RECT kScreen{0, 0, 1024, 768};
}  // namespace tavro::ui

void CWnd::CenterWindow(CWnd* alternate_owner) {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return;
    RECT area = tavro::ui::kScreen;
    // An owner passed by the caller takes precedence over the window's own.
    tavro::ui::Window* owner = alternate_owner != nullptr ? window(alternate_owner->m_hWnd) : w->owner;
    if (w->parent == nullptr && owner != nullptr) ::GetWindowRect(owner->handle(), &area);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // Half of the spare room goes on each side. A 400 by 300 window on the 1024 by 768 screen
    // lands at 312, 234. A window larger than the area gets a position left of or above it.
    int x = area.left + ((area.right - area.left) - width) / 2;
    int y = area.top + ((area.bottom - area.top) - height) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace tavro::ui {
// A status bar's height in pixels: the text line and its borders.
inline constexpr int kStatusBarHeight = 20;
}  // namespace tavro::ui

// Docks the visible status bars whose ids lie between first and last at the bottom of the area,
// then gives what remains to the control with id left_over, or only reports it when flags is
// reposQuery.
void CWnd::RepositionBars(UINT first, UINT last, UINT left_over, UINT flags, LPRECT param, LPCRECT client, BOOL) {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr) return;
    RECT area{};
    if (client != nullptr) {
        area = *client;
    } else {
        GetClientRect(&area);
    }
    // Walks a copy of the child list, since SetWindowPos sends WM_SIZE and a handler could change
    // the original during the loop.
    for (tavro::ui::Window* child : std::vector<tavro::ui::Window*>(w->children)) {
        if (child->id < static_cast<int>(first) || child->id > static_cast<int>(last) || !child->visible()) continue;
        if (child->kind != Kind::StatusBar) continue;
        RECT bar{area.left, area.bottom - tavro::ui::kStatusBarHeight, area.right, area.bottom};
        // Each bar shrinks the area, so several stack upwards. In a client area 200 high the first
        // takes 180 to 200 and the next 160 to 180.
        area.bottom = bar.top;
        // A query still subtracts the bars from the area but moves nothing.
        if (flags != reposQuery) {
            tavro::ui::object_of(*child)->SetWindowPos(nullptr, bar.left, bar.top, bar.right - bar.left,
                                                       bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (flags == reposQuery) {
        if (param != nullptr) *param = area;
        return;
    }
    // Zero means that no control is to fill the remaining space.
    if (left_over == 0) return;
    if (CWnd* rest = GetDlgItem(static_cast<int>(left_over))) rest->MoveWindow(&area);
}

// ---- painting ----

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

void CWnd::UpdateWindow() {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr || !w->dirty || !w->visible()) return;
    // Cleared before painting, so that an invalidation made by the paint handler marks the window
    // again and is not lost.
    w->dirty = false;
    tavro::ui::send(*w, WM_PAINT);
}

// The CDC is allocated here and belongs to the caller, who must hand it back through ReleaseDC on
// the same window.
CDC* CWnd::GetDC() {
    auto* dc = new CDC;
    dc->Attach(::GetDC(m_hWnd));
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (dc == nullptr) return 0;
    ::ReleaseDC(m_hWnd, dc->Detach());
    // The handle was detached above, so the CDC is deleted without still holding it. The pointer
    // is invalid afterwards, and only a CDC allocated with new, as GetDC does, may be passed in.
    delete dc;
    return 1;
}

// ---- timers and the rest ----

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, void (*callback)(HWND, UINT, UINT_PTR, DWORD)) {
    return ::SetTimer(m_hWnd, id, elapse_ms, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

int CWnd::MessageBox(tavro::ui::TextArg text, tavro::ui::TextArg caption, UINT type) {
    return ::MessageBox(m_hWnd, std::move(text), std::move(caption), type);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disable_if_no_handler) {
    tavro::ui::Window* w = window(m_hWnd);
    if (w == nullptr || target == nullptr) return;
    // Handles are collected first because an update handler may create or destroy controls. Each
    // is resolved again in the second loop, and those that have gone are skipped.
    std::vector<HWND> controls;
    for (tavro::ui::Window* child : w->children) controls.push_back(child->handle());
    for (HWND h : controls) {
        tavro::ui::Window* child = window(h);
        // IDC_STATIC and 0 are ids that do not single out a control, so no update handler could be
        // meant for them.
        if (child == nullptr || child->id == IDC_STATIC || child->id == 0) continue;
        // A fresh CCmdUI for each control keeps state left by one handler from carrying over to
        // the next.
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(child->id);
        ui.m_pOther = tavro::ui::object_of(*child);
        ui.DoUpdate(target, disable_if_no_handler);
    }
}
