// The slot read back from a card item's text: only the texts the tree writes
// for slots 0 to 7 name a slot.
#include <gtest/gtest.h>

#include "utilities/remote_io/card_item.h"

namespace {

TEST(CardItem, EverySlotReadsBackFromItsOwnText) {
    for (int slot = 0; slot < vorpan::kSlots; ++slot) EXPECT_EQ(vorpan::card_item_slot(vorpan::card_item_text(slot)), slot);
}

TEST(CardItem, TextsThatNameNoSlotOfTheStateTableNameNone) {
    constexpr const char* kTexts[] = {"TAVRO SlotNo:8", "TAVRO SlotNo:9", "TAVRO SlotNo:12", "TAVRO SlotNo:",
                                      "TAVRO SlotNo:-", "TAVRO SlotNo:1 ", "TAVRO slotNo:1", "", "QUEMO SlotNo:1"};
    for (const char* text : kTexts) EXPECT_EQ(vorpan::card_item_slot(text), std::nullopt) << '"' << text << '"';
}

}  // namespace
