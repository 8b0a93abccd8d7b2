// A card's item in a utility's card tree: its text, and the card id read
// back from it. The motion and remote-I/O utilities write and read their
// trees' card items with these two only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace utility {

inline constexpr std::string_view kCardItemPrefix = "TAVRO SlotNo:";
inline constexpr int kCardSlots = 8;  // card ids 0 to 7

inline std::string card_item_text(int slot) { return std::string(kCardItemPrefix) + std::to_string(slot); }

// The card id an item's text names: the prefix and then one digit 0 to 7, and
// nothing else. Any other text (an id of two digits among them) names none.
inline std::optional<int> card_item_slot(std::string_view text) {
    if (text.size() != kCardItemPrefix.size() + 1 || !text.starts_with(kCardItemPrefix)) return std::nullopt;
    const int slot = text.back() - '0';
    if (slot < 0 || slot >= kCardSlots) return std::nullopt;
    return slot;
}

}  // namespace utility
