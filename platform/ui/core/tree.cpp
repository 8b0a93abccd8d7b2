/*
 * Keeps a tree control's items, selection and expansion in the TreeState of its Window, and turns
 * mouse and key messages into changes of it. tree_proc is the entry: clicks and arrows are mapped
 * to an item through the list of visible rows, then handed to tree_select or tree_expand. Items
 * hang under an invisible root and point back to their parent, and a handle is simply the item's
 * address. A selection change asks the parent window first and may run program code, so the window
 * is looked up again by handle afterwards.
 */
#include "platform/ui/core/tree.h"

#include <algorithm>
#include <functional>

namespace tavro::ui {

TreeState& tree_of(Window& w) {
    // The state is made on first use, so callers need not check for it.
    if (!w.tree) w.tree = std::make_unique<TreeState>();
    return *w.tree;
}

TreeItem* tree_item(HTREEITEM handle) {
    // These values are positions or the root, not addresses, and must not be dereferenced. Any
    // other handle is cast unchecked, so it has to belong to a live item.
    if (handle == nullptr || handle == TVI_ROOT || handle == TVI_FIRST || handle == TVI_LAST || handle == TVI_SORT) {
        return nullptr;
    }
    return reinterpret_cast<TreeItem*>(handle);
}

int tree_depth(const TreeItem* item) {
    // Counts the nodes up to the root. A top-level item counts itself and the root, which takes
    // depth from -1 to 1, and the return makes that 0.
    int depth = -1;
    for (const TreeItem* p = item; p != nullptr; p = p->parent) ++depth;
    return depth - 1;  // the invisible root has no parent
}

int tree_button_left(const Window& w, const TreeItem* item) {
    // Without lines at the root the buttons shift one indent left: depth 1 starts at 0 instead of
    // 19, and a top-level button falls at -19, outside the control.
    return tree_depth(item) * kTreeIndent + ((w.style & TVS_LINESATROOT) != 0 ? 0 : -kTreeIndent);
}

TreeItem* tree_insert(Window& w, HTREEITEM parent, HTREEITEM after, std::string text, int image, int selected_image,
                      LPARAM data) {
    TreeState& t = tree_of(w);
    TreeItem* p = tree_item(parent);
    if (p == nullptr) p = &t.root;
    auto item = std::make_unique<TreeItem>();
    item->text = std::move(text);
    item->image = image;
    item->selected_image = selected_image;
    item->data = data;
    item->parent = p;
    // Taken before ownership moves into the list. The item itself stays where it is when the list
    // shifts its pointers, so this address can serve as the handle.
    TreeItem* raw = item.get();
    auto& list = p->children;
    // The end is the default, which covers TVI_LAST as well as an item to insert after that is not
    // among these siblings.
    auto at = list.end();
    if (after == TVI_FIRST) {
        at = list.begin();
    } else if (after == TVI_SORT) {
        // Stops at the first sibling with a greater text, so equal texts keep their order of
        // insertion: a second "b" in a, b, c lands before c. The comparison is by bytes of UTF-8
        // and expects the siblings to be sorted already.
        at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->text > raw->text; });
    } else if (TreeItem* a = tree_item(after)) {
        auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == a; });
        if (found != list.end()) at = found + 1;
    }
    list.insert(at, std::move(item));
    mark_dirty(w);
    Desktop::get().changed(w, ChangeItems);
    return raw;
}

namespace {

// An item counts as containing itself.
bool contains(const TreeItem* ancestor, const TreeItem* item) {
    for (const TreeItem* p = item; p != nullptr; p = p->parent) {
        if (p == ancestor) return true;
    }
    return false;
}

void fill(NMTREEVIEWA& n, Window& w, UINT code, UINT action, TreeItem* old_item, TreeItem* new_item) {
    n = NMTREEVIEWA{};
    n.hdr = NMHDR{w.handle(), static_cast<UINT_PTR>(w.id), code};
    n.action = action;
    n.itemOld.mask = n.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    n.itemOld.hItem = tree_handle(old_item);
    n.itemOld.lParam = old_item == nullptr ? 0 : old_item->data;
    n.itemNew.hItem = tree_handle(new_item);
    n.itemNew.state = TVIS_SELECTED;
    n.itemNew.lParam = new_item == nullptr ? 0 : new_item->data;
}

LRESULT notify(Window& w, UINT code_a, UINT code_w, UINT action, TreeItem* old_item, TreeItem* new_item) {
    // With nobody to ask, zero means no objection.
    if (w.parent == nullptr) return 0;
    NMTREEVIEWA n;
    fill(n, w, Desktop::get().wide ? code_w : code_a, action, old_item, new_item);
    // The structure lives on this stack frame; sending is synchronous, so a handler may use the
    // pointer only during the call.
    return send(*w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&n));
}

}  // namespace

bool tree_select(Window& w, TreeItem* item, UINT action) {
    TreeState& t = tree_of(w);
    // Ancestors open before the test for an unchanged selection, so selecting the current item
    // again still brings it into view. They also stay open if the parent refuses the change.
    for (TreeItem* p = item == nullptr ? nullptr : item->parent; p != nullptr && p != &t.root; p = p->parent) {
        if (!p->expanded) {
            p->expanded = true;
            Desktop::get().changed(w, ChangeSelection);
        }
    }
    if (t.selected == item) return true;
    HWND h = w.handle();
    TreeItem* old = t.selected;
    // A nonzero answer is a veto, and the selection is still the old one while the parent decides.
    if (notify(w, TVN_SELCHANGINGA, TVN_SELCHANGINGW, action, old, item) != 0) return false;
    // The handler may have destroyed the window, which would leave w dangling; from here on only
    // the fresh pointer is used.
    Window* still = window(h);
    if (still == nullptr) return false;
    tree_of(*still).selected = item;
    mark_dirty(*still);
    Desktop::get().changed(*still, ChangeSelection);
    notify(*still, TVN_SELCHANGEDA, TVN_SELCHANGEDW, action, old, item);
    return true;
}

bool tree_expand(Window& w, TreeItem* item, UINT code) {
    if (item == nullptr) return false;
    bool open = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !item->expanded;
    // A code with neither low bit set names no action and is refused before the item changes.
    if ((code & 3) == 0) return false;
    item->expanded = open;
    mark_dirty(w);
    Desktop::get().changed(w, ChangeSelection);
    // Collapsing an ancestor of the selection moves the selection to it.
    TreeState& t = tree_of(w);
    if (!open && t.selected != nullptr && t.selected != item && contains(item, t.selected)) {
        // This may notify the parent and run its code, so nothing after it touches the window. The
        // parent can refuse, in which case the selection stays inside the closed branch.
        tree_select(w, item, TVC_UNKNOWN);
    }
    return true;
}

bool tree_delete(Window& w, TreeItem* item) {
    // The invisible root has no parent and cannot be deleted this way.
    if (item == nullptr || item->parent == nullptr) return false;
    TreeState& t = tree_of(w);
    // Must come before the erase, because the test follows parent pointers through items that the
    // erase frees. The selection is cleared without a notification.
    if (t.selected != nullptr && contains(item, t.selected)) t.selected = nullptr;
    auto& list = item->parent->children;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == item; }), list.end());
    mark_dirty(w);
    Desktop::get().changed(w, ChangeItems | ChangeSelection);
    return true;
}

void tree_delete_all(Window& w) {
    TreeState& t = tree_of(w);
    t.root.children.clear();
    t.selected = nullptr;
    // The scroll position is a row index, which means nothing once the rows are gone.
    t.first_visible = 0;
    mark_dirty(w);
    Desktop::get().changed(w, ChangeItems | ChangeSelection);
}

// Lists items in drawing order, parents before children, so an index here is a row number. With A
// open over A1 and followed by B the result is A, A1, B; with A closed it is A, B.
std::vector<TreeItem*> tree_visible(Window& w) {
    std::vector<TreeItem*> out;
    std::function<void(TreeItem&)> walk = [&](TreeItem& item) {
        for (auto& child : item.children) {
            out.push_back(child.get());
            if (child->expanded) walk(*child);
        }
    };
    walk(tree_of(w).root);
    return out;
}

namespace {

void click(Window& w, POINT p, bool double_click) {
    HWND h = w.handle();
    // Moving the focus can run handlers that destroy the window, hence the lookup that follows.
    Desktop::get().set_focus(&w);
    Window* still = window(h);
    if (still == nullptr) return;
    TreeState& t = tree_of(*still);
    auto rows = tree_visible(*still);
    // With 16-pixel rows, y = 35 is the third row on screen; scrolled by 3 it is index 5.
    int row = p.y / kTreeRowHeight + t.first_visible;
    // Division rounds toward zero, so y = -5 would pass as the first row without the separate
    // test.
    if (p.y < 0 || row < 0 || row >= static_cast<int>(rows.size())) return;
    TreeItem* item = rows[static_cast<std::size_t>(row)];
    int button_left = tree_button_left(*still, item);
    bool on_button = !item->children.empty() && p.x >= button_left && p.x < button_left + kTreeIndent;
    if (on_button) {
        tree_expand(*still, item, TVE_TOGGLE);
        return;
    }
    tree_select(*still, item, TVC_BYMOUSE);
    // The selection may have cost the window its life, so the handle is checked before the item is
    // opened or closed.
    if (double_click && window(h) != nullptr) tree_expand(*still, item, TVE_TOGGLE);
}

void arrow(Window& w, UINT vk) {
    TreeState& t = tree_of(w);
    auto rows = tree_visible(w);
    if (rows.empty()) return;
    // A selection that is null or hidden in a closed branch is not found. Down then starts at the
    // first row and Up does nothing.
    auto it = std::find(rows.begin(), rows.end(), t.selected);
    TreeItem* sel = t.selected;
    switch (vk) {
    case VK_DOWN:
        if (it == rows.end()) { tree_select(w, rows.front(), TVC_BYKEYBOARD); return; }
        if (it + 1 != rows.end()) tree_select(w, *(it + 1), TVC_BYKEYBOARD);
        return;
    case VK_UP:
        if (it != rows.end() && it != rows.begin()) tree_select(w, *(it - 1), TVC_BYKEYBOARD);
        return;
    case VK_LEFT:
        if (sel == nullptr) return;
        // Left closes an open item first and moves to the parent only on the next press; a
        // top-level item has no further step.
        if (sel->expanded && !sel->children.empty()) {
            tree_expand(w, sel, TVE_COLLAPSE);
        } else if (sel->parent != &t.root) {
            tree_select(w, sel->parent, TVC_BYKEYBOARD);
        }
        return;
    case VK_RIGHT:
        if (sel == nullptr || sel->children.empty()) return;
        // Right mirrors this: one press opens the item, the next goes to its first child.
        if (!sel->expanded) {
            tree_expand(w, sel, TVE_EXPAND);
        } else {
            tree_select(w, sel->children.front().get(), TVC_BYKEYBOARD);
        }
        return;
    default:
        return;
    }
}

}  // namespace

LRESULT tree_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        click(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        click(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, true);
        return 0;
    case WM_KEYDOWN:
        arrow(w, static_cast<UINT>(wParam));
        return 0;
    case kToggleItem: {
        // Only an item of this tree that has children opens and closes.
        auto rows = tree_visible(w);
        TreeItem* item = tree_item(reinterpret_cast<HTREEITEM>(lParam));
        // The pointer is only compared until it is found among the rows, so a null or stale handle
        // is not dereferenced. An item under a closed parent is not a row and is ignored too.
        if (std::find(rows.begin(), rows.end(), item) != rows.end() && !item->children.empty()) tree_expand(w, item, TVE_TOGGLE);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        mark_dirty(w);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog to leave arrows and characters to the tree instead of using them for
        // navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui
