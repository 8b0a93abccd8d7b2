// The control classes' calls: messages to the control, or its state directly
// where the platform's call has no message of its own here (trees, panes).
#include "platform/ui/controls.h"

#include "platform/ui/core/state.h"
#include "platform/ui/core/text_param.h"
#include "platform/ui/core/tree.h"
#include "platform/ui/gdi.h"

using tavro::ui::Desktop;
using tavro::ui::ProgramText;
using tavro::ui::TreeItem;
using tavro::ui::window;

// ---- buttons ----

int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
// The const getters in these classes call the global ::SendMessage with m_hWnd, while the setters
// use the class's own SendMessage; both end in the same window procedure.
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight), 0); }
// The button's type and BS_ flags lie in the low 16 bits of the style; the WS_ bits above them are
// masked off.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
HICON CButton::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon))); }
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0)); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
// Draws nothing by default. A derived owner-drawn button overrides it and is reached through
// OnChildNotify.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Turns a WM_DRAWITEM reflected back from the parent into a DrawItem call on the button itself.
// Returning TRUE marks the message as handled, and *result is what its sender gets; other messages
// go to the base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
}

// ---- edits ----

void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::SetSel(DWORD selection, BOOL no_scroll) {
    // The start is in the low word and the end in the high word. The cast through short keeps the
    // sign: 0xFFFF0000 gives start 0 and end -1, which EM_SETSEL takes as the whole text, where a
    // plain widening would give 65535.
    SetSel(static_cast<int>(static_cast<short>(LOWORD(selection))), static_cast<int>(static_cast<short>(HIWORD(selection))), no_scroll);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }
void CEdit::GetSel(int& start, int& end) const {
    // The message writes both ends through these pointers as full DWORDs, unlike the packed result
    // of the other overload, which has 16 bits for each. They start at 0 so that a message nobody
    // answers gives an empty selection.
    DWORD a = 0, b = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
}
void CEdit::ReplaceSel(tavro::ui::TextArg text, BOOL) {
    // The converted text must live until the send returns, so it is a named local. The same
    // pattern serves the combo box calls that pass text.
    ProgramText program(text.str());
    // The wParam of 0 asks for a replacement that cannot be undone; the caller's BOOL is not
    // passed on.
    SendMessage(EM_REPLACESEL, 0, program.param());
}
BOOL CEdit::SetReadOnly(BOOL read_only) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, read_only, 0)); }
void CEdit::LimitText(int max_chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0); }
void CEdit::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CEdit::Paste() { SendMessage(WM_PASTE, 0, 0); }

// ---- statics ----

HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0)); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)); }
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0)); }

// ---- combo boxes ----

void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
int CComboBox::AddString(tavro::ui::TextArg text) {
    ProgramText program(text.str());
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, program.param()));
}
int CComboBox::InsertString(int index, tavro::ui::TextArg text) {
    ProgramText program(text.str());
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), program.param()));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index, 0)); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }

namespace {

// Reads the entry straight from the window's state, without a message. Null stands for a missing
// window or an index out of range. The pointer leads into the items vector, so it must be used
// before anything adds or removes entries.
const std::string* entry(HWND combo, int index) {
    auto* w = window(combo);
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->items.size())) return nullptr;
    return &w->items[static_cast<std::size_t>(index)];
}

}  // namespace

int CComboBox::GetLBText(int index, char* out) const {
    const std::string* e = entry(m_hWnd, index);
    // The copy has no real limit, so the buffer must have room for the whole entry; GetLBTextLen
    // tells how much is needed.
    return e == nullptr ? CB_ERR : tavro::ui::copy_out(*e, out, 0x7FFFFFFF);
}
int CComboBox::GetLBText(int index, char16_t* out) const {
    const std::string* e = entry(m_hWnd, index);
    return e == nullptr ? CB_ERR : tavro::ui::copy_out(*e, out, 0x7FFFFFFF);
}
void CComboBox::GetLBText(int index, CStringA& out) const {
    const std::string* e = entry(m_hWnd, index);
    // This overload has no return value, so a bad index shows up as an empty string, the same as
    // an entry without text.
    out = e == nullptr ? CStringA() : CStringA::FromUtf8(*e);
}
void CComboBox::GetLBText(int index, CStringW& out) const {
    const std::string* e = entry(m_hWnd, index);
    out = e == nullptr ? CStringW() : CStringW::FromUtf8(*e);
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)); }
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// A bad index gives CB_ERR converted to DWORD_PTR, with all bits set. That cannot be told from an
// entry whose stored data is -1.
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
// The search begins after start_after and wraps round; -1 searches from the first entry. Unlike
// SelectString, a match leaves the selection and the edit text as they were.
int CComboBox::FindStringExact(int start_after, tavro::ui::TextArg text) const {
    ProgramText program(text.str());
    return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), program.param()));
}
int CComboBox::SelectString(int start_after, tavro::ui::TextArg text) {
    ProgramText program(text.str());
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start_after), program.param()));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }

// ---- trees ----

namespace {

// Gate for the tree calls: a handle of another kind of window is treated like a missing one, so
// tree_of is not asked for the tree state of a button or an edit.
tavro::ui::Window* tree_window(HWND h) {
    auto* w = window(h);
    return w != nullptr && w->kind == tavro::ui::Kind::TreeView ? w : nullptr;
}

}  // namespace

// Both short forms end in the long overload, which alone reaches tree_insert. Here the images and
// the item data are 0.
HTREEITEM CTreeCtrl::InsertItem(tavro::ui::TextArg text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, std::move(text), 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(tavro::ui::TextArg text, int image, int selected_image, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, std::move(text), image, selected_image, 0, 0, 0, parent, after);
}

// The mask and the two state arguments are unnamed and have no effect: text, images and data are
// stored whatever the mask says. A caller that leaves out TVIF_IMAGE still sets the image it
// passes.
HTREEITEM CTreeCtrl::InsertItem(UINT, tavro::ui::TextArg text, int image, int selected_image, UINT, UINT, LPARAM data,
                                HTREEITEM parent, HTREEITEM after) {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    return tavro::ui::tree_handle(tavro::ui::tree_insert(*w, parent, after, text.str(), image, selected_image, data));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    auto* w = tree_window(m_hWnd);
    return w != nullptr && tavro::ui::tree_delete(*w, tavro::ui::tree_item(item));
}

BOOL CTreeCtrl::DeleteAllItems() {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return FALSE;
    tavro::ui::tree_delete_all(*w);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    auto* w = tree_window(m_hWnd);
    return w != nullptr && tavro::ui::tree_expand(*w, tavro::ui::tree_item(item), code);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    auto* w = tree_window(m_hWnd);
    // TVC_UNKNOWN is the reason given for the change, marking a selection made by the program
    // rather than by mouse or keyboard.
    return w != nullptr && tavro::ui::tree_select(*w, tavro::ui::tree_item(item), TVC_UNKNOWN);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    auto* w = tree_window(m_hWnd);
    return w == nullptr ? nullptr : tavro::ui::tree_handle(tavro::ui::tree_of(*w).selected);
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    // The root is a hidden item that holds the top-level items as its children. The platform's
    // root item is therefore its first child, and an empty tree has none.
    auto& root = tavro::ui::tree_of(*w).root;
    return root.children.empty() ? nullptr : tavro::ui::tree_handle(root.children.front().get());
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    // Null and TVI_ROOT both stand for the hidden root, so GetChildItem(TVI_ROOT) gives the first
    // top-level item, the same as GetRootItem.
    TreeItem* t = item == nullptr || item == TVI_ROOT ? &tavro::ui::tree_of(*w).root : tavro::ui::tree_item(item);
    return t == nullptr || t->children.empty() ? nullptr : tavro::ui::tree_handle(t->children.front().get());
}

namespace {

// Finds the item's place by searching its parent's children, as items do not store their own
// index; the cost grows with the number of siblings. The hidden root has no parent and so no
// siblings.
HTREEITEM sibling(HTREEITEM item, int step) {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr || t->parent == nullptr) return nullptr;
    auto& list = t->parent->children;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != t) continue;
        // Signed, so that stepping back from the first child gives -1 and fails the range test
        // instead of wrapping to a huge index.
        long at = static_cast<long>(i) + step;
        if (at < 0 || at >= static_cast<long>(list.size())) return nullptr;
        return tavro::ui::tree_handle(list[static_cast<std::size_t>(at)].get());
    }
    return nullptr;
}

}  // namespace

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return sibling(item, 1); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return sibling(item, -1); }

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    TreeItem* t = tavro::ui::tree_item(item);
    // A parent without a parent is the hidden root, which must not be handed out. Top-level items
    // therefore answer null.
    if (t == nullptr || t->parent == nullptr || t->parent->parent == nullptr) return nullptr;
    return tavro::ui::tree_handle(t->parent);
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    auto rows = tavro::ui::tree_visible(*w);
    // first_visible counts rows of the list tree_visible builds, not items of the tree. It can lie
    // past the end once rows have gone, and then the answer is null.
    int first = tavro::ui::tree_of(*w).first_visible;
    return first < static_cast<int>(rows.size()) ? tavro::ui::tree_handle(rows[static_cast<std::size_t>(first)]) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    auto rows = tavro::ui::tree_visible(*w);
    // Next means the following row, which may be a child, a sibling or an item of an outer level.
    // An item that is not among the rows, such as one inside a collapsed branch, has no next one.
    auto it = std::find(rows.begin(), rows.end(), tavro::ui::tree_item(item));
    return it == rows.end() || it + 1 == rows.end() ? nullptr : tavro::ui::tree_handle(*(it + 1));
}

// Maps the platform's codes to the calls above. The codes for the root, the first visible item and
// the caret ignore the item; a code not listed gives null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TreeItem* t = tavro::ui::tree_item(item);
    return t != nullptr && !t->children.empty();
}

UINT CTreeCtrl::GetCount() const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return 0;
    // A std::function because the lambda must call itself by name. Each child adds 1 plus its own
    // descendants, and the hidden root is not counted: two top-level items, one of them with a
    // single child, give (1 + 1) + (1 + 0) = 3.
    std::function<UINT(const TreeItem&)> count = [&](const TreeItem& t) {
        UINT n = 0;
        for (const auto& c : t.children) n += 1 + count(*c);
        return n;
    };
    return count(tavro::ui::tree_of(*w).root);
}

std::string CTreeCtrl::ItemTextUtf8(HTREEITEM item) const {
    TreeItem* t = tavro::ui::tree_item(item);
    return t == nullptr ? std::string() : t->text;
}

namespace {

// Shared end of the calls that write to tree items or settings: repaint the tree and tell the view
// what changed. It returns TRUE even without a tree window, because the caller has already made
// its change.
BOOL changed_item(HWND tree, std::uint32_t what) {
    if (auto* w = tree_window(tree)) {
        tavro::ui::mark_dirty(*w);
        Desktop::get().changed(*w, what);
    }
    return TRUE;
}

}  // namespace

BOOL CTreeCtrl::SetItemText(HTREEITEM item, tavro::ui::TextArg text) {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr) return FALSE;
    t->text = text.str();
    return changed_item(m_hWnd, tavro::ui::ChangeItems);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selected_image) const {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr) return FALSE;
    image = t->image;
    selected_image = t->selected_image;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selected_image) {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr) return FALSE;
    t->image = image;
    t->selected_image = selected_image;
    return changed_item(m_hWnd, tavro::ui::ChangeItems);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TreeItem* t = tavro::ui::tree_item(item);
    return t == nullptr ? 0 : static_cast<DWORD_PTR>(t->data);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr) return FALSE;
    t->data = static_cast<LPARAM>(data);
    // The data belongs to the program and does not affect drawing, so there is no repaint and no
    // report to the view.
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TreeItem* t = tavro::ui::tree_item(item);
    if (t == nullptr) return 0;
    // Built on demand from the item's expanded flag and the tree's selection. Only these two bits
    // are ever reported; any other bit in the mask reads as 0.
    UINT state = (t->expanded ? TVIS_EXPANDED : 0) | (tavro::ui::tree_item(GetSelectedItem()) == t ? TVIS_SELECTED : 0);
    return state & mask;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    auto* w = tree_window(m_hWnd);
    TreeItem* t = tavro::ui::tree_item(item);
    if (w == nullptr || t == nullptr) return FALSE;
    // Opens every ancestor so that the item gets a row. The walk stops before the hidden root, the
    // one item without a parent. The flag is set directly, without going through tree_expand.
    for (TreeItem* p = t->parent; p != nullptr && p->parent != nullptr; p = p->parent) p->expanded = true;
    return changed_item(m_hWnd, tavro::ui::ChangeSelection);
}

CImageList* CTreeCtrl::SetImageList(CImageList* images, int kind) {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    auto& t = tavro::ui::tree_of(*w);
    // A reference to the pointer, so the lines below swap whichever list was chosen. Every kind
    // other than TVSIL_STATE means the normal images.
    CImageList*& slot = kind == TVSIL_STATE ? t.state_images : t.normal_images;
    CImageList* old = slot;
    // Only the raw pointer is kept, so the list must stay alive while the tree uses it. The
    // previous one goes back to the caller.
    slot = images;
    changed_item(m_hWnd, tavro::ui::ChangeImage);
    return old;
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
    auto* w = tree_window(m_hWnd);
    if (w == nullptr) return nullptr;
    auto& t = tavro::ui::tree_of(*w);
    return kind == TVSIL_STATE ? t.state_images : t.normal_images;
}

// ---- status bars ----

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    auto* p = parent == nullptr ? nullptr : window(parent->m_hWnd);
    // A bar needs an existing parent window and can be created only once; a CStatusBar that
    // already has a handle is refused.
    if (p == nullptr || m_hWnd != nullptr) return FALSE;
    auto& w = Desktop::get().create(tavro::ui::Kind::StatusBar, p, nullptr);
    w.id = static_cast<int>(id);
    w.name = "AFX_IDW_STATUS_BAR";
    w.style = style | WS_CHILD;
    RECT client{};
    ::GetClientRect(p->handle(), &client);
    // A strip 20 units high along the bottom of the parent's client area: a client area 300 wide
    // and 200 high gives the rectangle 0, 180, 300, 200.
    w.rect = RECT{0, client.bottom - 20, client.right, client.bottom};
    Attach(w.handle());
    // The view hears of the bar only after its id, style, place and object are set, so it can read
    // a complete window.
    if (auto* view = Desktop::get().view) view->created(w.handle());
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* w = window(m_hWnd);
    // A negative count is refused before the old panes are cleared; a count of 0 succeeds and
    // leaves the bar without panes.
    if (w == nullptr || count < 0) return FALSE;
    w->panes.clear();
    for (int i = 0; i < count; ++i) {
        tavro::ui::Pane pane;
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) pane.text = tavro::ui::string_resource_utf8(pane.id, nullptr);
        // An estimate from the text: 4 bytes give 6 * 4 + 4 = 28. The size counts UTF-8 bytes, so
        // characters beyond ASCII widen the pane more. A separator starts with width 0 and no
        // text.
        pane.width = pane.id == ID_SEPARATOR ? 0 : 6 * static_cast<int>(pane.text.size()) + 4;
        w->panes.push_back(pane);
    }
    tavro::ui::mark_dirty(*w);
    Desktop::get().changed(*w, tavro::ui::ChangeItems);
    return TRUE;
}

// Replaces id, style and width but leaves the text, even when the new id names another string. A
// bad index is ignored without a sign to the caller.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    auto* w = window(m_hWnd);
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->panes.size())) return;
    auto& pane = w->panes[static_cast<std::size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    tavro::ui::mark_dirty(*w);
    Desktop::get().changed(*w, tavro::ui::ChangeItems);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    auto* w = window(m_hWnd);
    // On failure the three outputs keep their old values, so the caller should set them before the
    // call.
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->panes.size())) return;
    const auto& pane = w->panes[static_cast<std::size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

BOOL CStatusBar::SetPaneText(int index, tavro::ui::TextArg text, BOOL) {
    auto* w = window(m_hWnd);
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->panes.size())) return FALSE;
    auto& pane = w->panes[static_cast<std::size_t>(index)];
    // Programs often set the same text again and again; returning early avoids a repaint and a
    // view update each time. It still counts as success.
    if (pane.text == text.str()) return TRUE;
    pane.text = text.str();
    tavro::ui::mark_dirty(*w);
    Desktop::get().changed(*w, tavro::ui::ChangeItems);
    return TRUE;
}

std::string CStatusBar::PaneTextUtf8(int index) const {
    auto* w = window(m_hWnd);
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->panes.size())) return {};
    return w->panes[static_cast<std::size_t>(index)].text;
}

UINT CStatusBar::GetItemID(int index) const {
    auto* w = window(m_hWnd);
    if (w == nullptr || index < 0 || index >= static_cast<int>(w->panes.size())) return 0;
    return w->panes[static_cast<std::size_t>(index)].id;
}

int CStatusBar::CommandToIndex(UINT id) const {
    auto* w = window(m_hWnd);
    if (w == nullptr) return -1;
    // The first match wins, so for an id used by several panes, as separators do, only the
    // leftmost is found.
    for (std::size_t i = 0; i < w->panes.size(); ++i) {
        if (w->panes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int CStatusBar::GetCount() const {
    auto* w = window(m_hWnd);
    return w == nullptr ? 0 : static_cast<int>(w->panes.size());
}
