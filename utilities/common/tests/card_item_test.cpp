// The card id read back from a card item's text: only the texts the trees
// write for card ids 0 to 7 name a card.
#include <gtest/gtest.h>

#include "utilities/common/card_item.h"

namespace {

TEST(CardItem, EverySlotReadsBackFromItsOwnText) {
    for (int slot = 0; slot < utility::kCardSlots; ++slot)
        EXPECT_EQ(utility::card_item_slot(utility::card_item_text(slot)), slot);
}

TEST(CardItem, TextsThatNameNoCardIdNameNone) {
    constexpr const char* kTexts[] = {"TAVRO SlotNo:8", "TAVRO SlotNo:9", "TAVRO SlotNo:12", "TAVRO SlotNo:",
                                      "TAVRO SlotNo:-", "TAVRO SlotNo:1 ", "TAVRO slotNo:1", "", "QUEMO SlotNo:1",
                                      "TAVRO SlotNo:01", "TAVRO SlotNo:2x"};
    for (const char* text : kTexts) EXPECT_EQ(utility::card_item_slot(text), std::nullopt) << '"' << text << '"';
}

}  // namespace
