#pragma once
// The pixels a window or a bitmap holds, and the texts drawn on them (kept as
// records rather than rasterised; see gdi.h).
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace tavro::ui {

struct TextRecord {
    RECT rect;
    std::string text;  // UTF-8
    COLORREF colour;
    UINT format;
    bool operator==(const TextRecord&) const = default;
};

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // top row first
    std::vector<TextRecord> texts;

    void resize(int w, int h, COLORREF fill) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
        texts.clear();
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    COLORREF at(int x, int y) const { return contains(x, y) ? pixels[static_cast<std::size_t>(y) * width + x] : CLR_INVALID; }
    void set(int x, int y, COLORREF c) {
        if (contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
};

}  // namespace tavro::ui
