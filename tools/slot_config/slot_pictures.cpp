// Cadrel's pictures, as rows of palette keys. The slot pictures are drawn
// on white, the colour the image list takes as transparent; each is a card
// or a chip, and all but the plain chip carry a mark in the bottom right
// corner, drawn on a white square of its own so that it reads on any base.
#include "tools/slot_config/slot_pictures.h"

#include <array>
#include <string>

namespace cadrel {
namespace {

using tavro::ui::PaletteKey;

constexpr int kWidth = 17, kHeight = 18, kImages = 8;
constexpr int kStripWidth = 139;  // eight pictures and three white columns
constexpr int kMarkSize = 9;
constexpr int kMarkLeft = kWidth - kMarkSize, kMarkTop = kHeight - kMarkSize;

constexpr PaletteKey kSlotPalette[] = {
    {'w', RGB(255, 255, 255)}, {'g', RGB(0, 128, 64)},  {'d', RGB(0, 72, 32)},  {'y', RGB(232, 192, 48)},
    {'k', RGB(40, 40, 40)},    {'p', RGB(160, 160, 160)}, {'c', RGB(0, 200, 0)}, {'o', RGB(255, 160, 0)},
    {'b', RGB(0, 64, 224)},    {'r', RGB(224, 0, 0)},
};

using Rows = std::array<std::string_view, kHeight>;
using Mark = std::array<std::string_view, kMarkSize>;

constexpr Rows kCard = {
    "wwwwwwwwwwwwwwwww",
    "wddddddddddddddww",
    "wdggggggggggggdww",
    "wdgkkkkkkgggggdww",
    "wdgkkkkkkgyyygdww",
    "wdgkkkkkkgggggdww",
    "wdgkkkkkkgyyygdww",
    "wdgkkkkkkgggggdww",
    "wdggggggggggggdww",
    "wdggggggggggggdww",
    "wdggggggggggggdww",
    "wdggggggggggggdww",
    "wdggggggggggggdww",
    "wddddddddddddddww",
    "wwywywywywywywwww",
    "wwywywywywywywwww",
    "wwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwww",
};
constexpr Rows kChip = {
    "wwwwwwwwwwwwwwwww",
    "wwwwpwpwpwpwpwwww",
    "wwwwpwpwpwpwpwwww",
    "wwwkkkkkkkkkkkwww",
    "wppkpkkkkkkkkkppw",
    "wwwkkkkkkkkkkkwww",
    "wppkkkkkkkkkkkppw",
    "wwwkkkkkkkkkkkwww",
    "wppkkkkkkkkkkkppw",
    "wwwkkkkkkkkkkkwww",
    "wppkkkkkkkkkkkppw",
    "wwwkkkkkkkkkkkwww",
    "wppkkkkkkkkkkkppw",
    "wwwkkkkkkkkkkkwww",
    "wwwwpwpwpwpwpwwww",
    "wwwwpwpwpwpwpwwww",
    "wwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwww",
};

constexpr Mark kCheck = {
    "        c",
    "       cc",
    "      cc ",
    "c    cc  ",
    "cc  cc   ",
    " cccc    ",
    "  cc     ",
    "         ",
    "         ",
};
constexpr Mark kExclamation = {
    "   ooo   ",
    "   ooo   ",
    "   ooo   ",
    "   ooo   ",
    "   ooo   ",
    "         ",
    "   ooo   ",
    "   ooo   ",
    "         ",
};
constexpr Mark kQuestion = {
    "  bbbbb  ",
    " bb   bb ",
    "      bb ",
    "     bb  ",
    "    bb   ",
    "    bb   ",
    "         ",
    "    bb   ",
    "    bb   ",
};
constexpr Mark kCross = {
    "rr     rr",
    "rrr   rrr",
    " rrr rrr ",
    "  rrrrr  ",
    "   rrr   ",
    "  rrrrr  ",
    " rrr rrr ",
    "rrr   rrr",
    "rr     rr",
};

struct SlotPicture {
    const Rows* base;
    const Mark* mark;  // null: none
};
// In strip order: the pictures 0 to 7 of the slot tree.
constexpr SlotPicture kPictures[kImages] = {
    {&kCard, &kCheck}, {&kCard, &kExclamation}, {&kCard, &kQuestion}, {&kCard, &kCross},
    {&kChip, nullptr}, {&kChip, &kExclamation}, {&kChip, &kQuestion}, {&kChip, &kCross},
};

char key_at(const SlotPicture& p, int x, int y) {
    const bool inMark = p.mark != nullptr && x >= kMarkLeft && y >= kMarkTop;
    if (!inMark) return (*p.base)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    const char key = (*p.mark)[static_cast<std::size_t>(y - kMarkTop)][static_cast<std::size_t>(x - kMarkLeft)];
    return key == ' ' ? 'w' : key;
}

struct Strip {
    std::array<std::string, kHeight> text;
    std::array<std::string_view, kHeight> rows;
    Picture picture;

    Strip() : picture{kStripWidth, kHeight, kSlotPalette, rows} {
        for (int y = 0; y < kHeight; ++y) {
            std::string& row = text[static_cast<std::size_t>(y)];
            for (const SlotPicture& p : kPictures) {
                for (int x = 0; x < kWidth; ++x) row += key_at(p, x, y);
            }
            row.resize(kStripWidth, 'w');
            rows[static_cast<std::size_t>(y)] = row;
        }
    }
};

constexpr PaletteKey kIconPalette[] = {
    {'g', RGB(0, 128, 64)}, {'d', RGB(0, 72, 32)},    {'y', RGB(232, 192, 48)}, {'k', RGB(40, 40, 40)},
    {'s', RGB(96, 96, 112)}, {'h', RGB(176, 176, 192)}, {'m', RGB(64, 64, 80)}, {'l', RGB(200, 228, 255)},
};

constexpr std::string_view kToolRows[] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "....ddddddd..ddddddd..ddddddd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgkkkgd..dgkkkgd..dgkkkgd...",
    "....dgkkkgd..dgkkkgd..dgkkkgd...",
    "....dgkkkgd..dgkkkgd..dgkkkgd...",
    "....dgkkkgd..dgkkkgd..dgkkkgd...",
    "....dgkkkgd..dgkkkgd..dgkkkgd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgyyygd..dgyyygd..dgyyygd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgyyygd..dgyyygd..dgyyygd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgyyygd..dgyyygd..dgyyygd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgyyygd..dgyyygd..dgyyygd...",
    "....dgggggd..dgggggd..dgggggd...",
    "....dgggggd..dgggggd..dgggggd...",
    ".hhhdgggggdhhdgggggdhhdgggggdhh.",
    ".ssssssssssssssssssssssssssssss.",
    ".ssssssssssssssssssssssssssssss.",
    ".ssssssssssssssssssssssssssssss.",
    ".ssssssssssssssssssssssssssssss.",
    "................................",
};
constexpr std::string_view kModulesRows[] = {
    "................................",
    "................................",
    "................................",
    "..dddddddddddddddddddddd........",
    "..dggggggggggggggggggggd........",
    "..dggggggggggggggggggggd........",
    "..dggkkkkkkkgggggggggggd........",
    "..dggkkkkkkkgggggggggggd........",
    "..dggkkkkkkkgggggggggggd........",
    "..dggkkkkkkkgggggggggggd........",
    "..dggkkkkkkkgggggmmmmmgd........",
    "..dggkkkkkkkgggmmmmmmmmm........",
    "..dgggggggggggmmmlllllmmm.......",
    "..dggggggggggmmmlllllllmmm......",
    "..dggggggggggmmlllllllllmm......",
    "..dgggggggggmmlllllllllllmm.....",
    "..dgggggggggmmlllllllllllmm.....",
    "..dgggggggggmmlllllllllllmm.....",
    "..dgggggggggmmlllllllllllmm.....",
    "..dgggggggggmmlllllllllllmm.....",
    "..dggggggggggmmlllllllllmm......",
    "..dddddddddddmmmlllllllmmm......",
    "..y.y.y.y.y.y.mmmlllllmmmm......",
    "..y.y.y.y.y.y.ymmmmmmmmmmmm.....",
    ".................mmmmm...mmm....",
    "..........................mmm...",
    "...........................mmm..",
    "............................mmm.",
    ".............................mm.",
    "................................",
    "................................",
    "................................",
};

}  // namespace

const Picture& slot_image_strip() {
    static const Strip strip;
    return strip.picture;
}

const Picture kToolIcon{32, 32, kIconPalette, kToolRows};
const Picture kModulesIcon{32, 32, kIconPalette, kModulesRows};

}  // namespace cadrel
