// The card tree of the working dialogs: one root item "TAVRO SlotNo:<id>" for
// each card the motion library lists and, in the dialogs that work on one
// axis, an "AXIS-X" and an "AXIS-Y" item under each card. The card items'
// texts are written and read back as every utility's are (card_item.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/afx.h"
#include "tavro_api.h"

struct MotionApi;

class CardTree {
public:
    enum class Shape { Cards, CardsAndAxes };
    // Keeps and shows a call's result; true when it is 0.
    using Check = std::function<bool(ResultCode result, const char* label)>;

    // `tree` is the dialog's bound tree control.
    CardTree(CTreeCtrl& tree, Shape shape) : tree_(tree), shape_(shape) {}

    // Gives the tree its image list (the card icon, and the axis icon in an
    // axis tree) and adds an item for each scan index from 0 to
    // `cardCount` - 1, stopping at the first card query that fails.
    void Fill(const MotionApi& api, int cardCount, int cardIcon, int axisIcon, const Check& check);
    // Selects the item of card `slot` (its `axis` item in an axis tree); when
    // the tree has none, says so in a message box and selects nothing.
    void Select(int slot, int axis = 0);
    // Selects the first card (its first axis in an axis tree), if there is one.
    void SelectFirst();
    // The card and axis of the selected item. Nothing when no item is
    // selected, when a card item of an axis tree is selected (its first axis
    // is selected instead, which notifies again), or when the item names no
    // card the tree lists. The axis is 0 in a card tree.
    struct Choice {
        int slot, axis;
    };
    std::optional<Choice> Selection();

private:
    std::optional<int> CardOf(HTREEITEM card) const;
    static int AxisOf(const std::string& name);

    CTreeCtrl& tree_;
    Shape shape_;
    CImageList images_;
    std::vector<int> cards_;  // card ids the tree lists
};
