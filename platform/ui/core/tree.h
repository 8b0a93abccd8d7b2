#pragma once
// Tree controls: items, selection with its notifications, expansion, and the
// rows a click lands on.
#include <string>
#include <vector>

#include "platform/ui/core/state.h"

namespace tavro::ui {

inline constexpr int kTreeRowHeight = 16;
inline constexpr int kTreeIndent = 19;

TreeState& tree_of(Window& w);
TreeItem* tree_insert(Window& w, HTREEITEM parent, HTREEITEM after, std::string text, int image, int selected_image,
                      LPARAM data);
bool tree_delete(Window& w, TreeItem* item);
void tree_delete_all(Window& w);
// Selects (expanding collapsed ancestors) and notifies, unless already selected.
bool tree_select(Window& w, TreeItem* item, UINT action);
bool tree_expand(Window& w, TreeItem* item, UINT code);
std::vector<TreeItem*> tree_visible(Window& w);
int tree_depth(const TreeItem* item);
// The left edge of an item's button (kTreeIndent wide) in its row.
int tree_button_left(const Window& w, const TreeItem* item);
TreeItem* tree_item(HTREEITEM handle);
inline HTREEITEM tree_handle(TreeItem* item) { return reinterpret_cast<HTREEITEM>(item); }

}  // namespace tavro::ui
