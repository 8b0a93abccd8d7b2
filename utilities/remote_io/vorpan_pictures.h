// Vorpan's pictures, shared by both builds' resource sets.
#pragma once

#include <span>
#include <string_view>

#include "platform/ui/resources.h"

namespace vorpan {

struct Picture {
    int width, height;
    std::span<const tavro::ui::PaletteKey> palette;
    std::span<const std::string_view> rows;
};

// The program: a panel of lamps, lit and unlit.
extern const Picture kAppIcon;
// An input lamp, lit and unlit (one drawing, two palettes).
extern const Picture kLitLamp, kUnlitLamp;
// A card in the tree.
extern const Picture kCardIcon;

}  // namespace vorpan
