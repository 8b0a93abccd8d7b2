// A card's tree item: its text, and the slot read back from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorpan {

inline constexpr std::string_view kCardItemPrefix = "TAVRO SlotNo:";
inline constexpr int kSlots = 8;  // slot numbers 0 to 7

inline std::string card_item_text(int slot) { return std::string(kCardItemPrefix) + std::to_string(slot); }

// The slot an item's text names: the prefix and then one digit 0 to 7, and
// nothing else. Any other text (a slot of two digits among them) names none.
inline std::optional<int> card_item_slot(std::string_view text) {
    if (text.size() != kCardItemPrefix.size() + 1 || !text.starts_with(kCardItemPrefix)) return std::nullopt;
    const int slot = text.back() - '0';
    if (slot < 0 || slot >= kSlots) return std::nullopt;
    return slot;
}

}  // namespace vorpan
