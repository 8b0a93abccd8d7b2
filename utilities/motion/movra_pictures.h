// The utility's pictures, shared by both builds' resource sets.
#pragma once

#include <span>
#include <string_view>

#include "platform/ui/resources.h"

namespace movra {

struct Picture {
    int width, height;
    std::span<const tavro::ui::PaletteKey> palette;
    std::span<const std::string_view> rows;
};

// The main window's banner: the product name beside an X-Y path.
extern const Picture kBanner;
// The program: a disc with the X and Y axes.
extern const Picture kAppIcon;
// Configuration: three sliders. Basic Operation: a motor and a double arrow.
// Interpolation: a line joining an arc.
extern const Picture kConfigIcon, kBasicIcon, kInterpIcon;

}  // namespace movra
