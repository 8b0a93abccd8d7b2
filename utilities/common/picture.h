// A utility's picture, drawn as rows of palette keys, and its entry in the
// build's resource set.
#pragma once

#include <span>
#include <string_view>

#include "platform/ui/resources.h"

namespace utility {

struct Picture {
    int width, height;
    std::span<const tavro::ui::PaletteKey> palette;
    std::span<const std::string_view> rows;
};

inline tavro::ui::PictureResource picture(int id, std::string_view name, const Picture& p) {
    return {id, name, p.width, p.height, p.palette, p.rows};
}

}  // namespace utility
