/*
 * Fills a tree control with the cards the motion library lists and turns item texts back into card
 * ids and axis codes; the text is the only link between an item and its card. Fill has to run
 * first, because it records in cards_ the ids that Selection later accepts. The Select methods
 * only move the control's selection, and Selection reads the result back from the control.
 */
#include "utilities/motion/card_tree.h"

#include <string>

#include "utilities/common/card_item.h"
#include "utilities/motion/motion_api.h"

namespace {

constexpr std::size_t kAxisLetter = 5;
constexpr const char* kIncorrectSelection = "Incorrect m_ActiveSlotNo or m_ActiveAxis";

}  // namespace

void CardTree::Fill(const MotionApi& api, int cardCount, int cardIcon, int axisIcon, const Check& check) {
    images_.Create(16, 16, ILC_COLOR8, 0, 2);
    images_.SetBkColor(RGB(255, 255, 255));
    images_.Add(AfxGetApp()->LoadIcon(cardIcon));
    if (shape_ == Shape::CardsAndAxes) images_.Add(AfxGetApp()->LoadIcon(axisIcon));
    // The control does not own this list, so images_ is a member and has to outlive the tree's use
    // of it. Index 0 is the card, 1 the axis.
    tree_.SetImageList(&images_, TVSIL_NORMAL);
    for (int index = 0; index < cardCount; ++index) {
        BYTE card = 0;
        if (!check(api.tavro_get_cardinfo(static_cast<WORD>(index), &card, nullptr), "tavro_get_cardinfo()")) break;
        cards_.push_back(card);
        const HTREEITEM item = tree_.InsertItem(tavro::ui::TextArg::utf8(utility::card_item_text(card)), 0, 0);
        if (shape_ == Shape::Cards) continue;
        tree_.InsertItem(_T("AXIS-X"), 1, 1, item);
        tree_.InsertItem(_T("AXIS-Y"), 1, 1, item);
        tree_.Expand(item, TVE_EXPAND);
    }
}

void CardTree::SelectFirst() {
    const HTREEITEM first = tree_.GetRootItem();
    if (first == nullptr) return;
    if (shape_ == Shape::Cards) {
        tree_.SelectItem(first);
        return;
    }
    if (tree_.ItemHasChildren(first)) tree_.SelectItem(tree_.GetChildItem(first));
}

void CardTree::Select(int slot, int axis) {
    for (HTREEITEM item = tree_.GetRootItem(); item != nullptr; item = tree_.GetNextSiblingItem(item)) {
        // A text that yields no id compares unequal to every slot and is passed over.
        if (utility::card_item_slot(tree_.ItemTextUtf8(item)) != slot) continue;
        if (shape_ == Shape::Cards) {
            tree_.SelectItem(item);
            return;
        }
        for (HTREEITEM child = tree_.GetChildItem(item); child != nullptr; child = tree_.GetNextSiblingItem(child)) {
            if (AxisOf(tree_.ItemTextUtf8(child)) != axis) continue;
            tree_.SelectItem(child);
            return;
        }
        // The card was found but not the axis, so the message follows. Axis 0 in an axis tree ends
        // here too, as AxisOf returns only 1 or 2.
        break;
    }
    AfxMessageBox(CString::FromUtf8(kIncorrectSelection), MB_OK, 0);
}

std::optional<CardTree::Choice> CardTree::Selection() {
    const HTREEITEM item = tree_.GetSelectedItem();
    if (item == nullptr) return std::nullopt;
    if (shape_ == Shape::Cards) {
        const auto slot = CardOf(item);
        if (!slot) return std::nullopt;
        return Choice{*slot, 0};
    }
    if (tree_.ItemHasChildren(item)) {
        tree_.SelectItem(tree_.GetChildItem(item));
        return std::nullopt;
    }
    const auto slot = CardOf(tree_.GetParentItem(item));
    if (!slot) return std::nullopt;
    return Choice{*slot, AxisOf(tree_.ItemTextUtf8(item))};
}

std::optional<int> CardTree::CardOf(HTREEITEM card) const {
    const auto id = utility::card_item_slot(tree_.ItemTextUtf8(card));
    if (!id) return std::nullopt;
    for (int listed : cards_)
        if (listed == *id) return id;
    return std::nullopt;
}

int CardTree::AxisOf(const std::string& name) {
    // "AXIS-Y" has Y at index 5 and gives 2; "AXIS-X" gives 1, as does a name too short to have
    // that index.
    return name.size() > kAxisLetter && name[kAxisLetter] == 'Y' ? 2 : 1;
}
