// The pictures of Vorpan (ours), as rows of palette keys: the program, a
// lit and an unlit lamp, and a card.
#include "utilities/remote_io/vorpan_pictures.h"

namespace vorpan {
namespace {

// Holds the drawings as text: each picture pairs a palette, which maps a letter to a colour, with
// an array of equally long rows in which one character is one pixel. Letters are local to their
// palette, so 'd' is dark green in the card and navy in the program icon. The '.' around the lamp
// and the card has no entry in any palette here. The Picture objects at the end tie size, palette
// and rows together and are what other code refers to.
constexpr tavro::ui::PaletteKey kLitPalette[] = {{'f', RGB(40, 220, 60)}, {'r', RGB(0, 96, 16)}, {'h', RGB(200, 255, 200)}};
// Needs the same three keys as the lit palette, because both are applied to the same lamp rows.
constexpr tavro::ui::PaletteKey kUnlitPalette[] = {{'f', RGB(48, 72, 52)}, {'r', RGB(16, 24, 16)}, {'h', RGB(96, 120, 100)}};
constexpr tavro::ui::PaletteKey kCardPalette[] = {
    {'g', RGB(0, 128, 64)}, {'d', RGB(0, 72, 32)}, {'y', RGB(232, 192, 48)}, {'k', RGB(32, 32, 32)}};
// 'l' and 'o' repeat the 'f' colours of the lit and unlit lamp palettes; change them together to
// keep the icon matching the dialog.
constexpr tavro::ui::PaletteKey kAppPalette[] = {
    {'d', RGB(16, 28, 64)}, {'b', RGB(40, 60, 112)}, {'l', RGB(40, 220, 60)}, {'o', RGB(48, 72, 52)}};

constexpr std::string_view kLampRows[] = {
    "................",
    "....rrrrrrrr....",
    "...rrffffffrr...",
    "..rrfhffffffrr..",
    ".rrfhhhffffffrr.",
    ".rfhhhhhffffffr.",
    ".rffhhhfffffffr.",
    ".rfffhffffffffr.",
    ".rffffffffffffr.",
    ".rffffffffffffr.",
    ".rffffffffffffr.",
    ".rrffffffffffrr.",
    "..rrffffffffrr..",
    "...rrffffffrr...",
    "....rrrrrrrr....",
    "................",
};
// The 'y' columns at 3, 5, 7, 9 and 11 run on through the bottom 'd' edge, so they reach the
// card's rim.
constexpr std::string_view kCardRows[] = {
    "................",
    "................",
    ".dddddddddddddd.",
    ".dggggggggggggd.",
    ".dgggkkkkkkgggd.",
    ".dgggkkkkkkgggd.",
    ".dgggkkkkkkgggd.",
    ".dgggkkkkkkgggd.",
    ".dgggkkkkkkgggd.",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    ".dgygygygygyggd.",
    ".dgygygygygyggd.",
    ".ddydydydydyddd.",
    "................",
    "................",
};
// Nine lamps in a three by three grid, lit at the corners and centre, unlit between. No '.'
// occurs, so every pixel has a palette colour.
constexpr std::string_view kAppRows[] = {
    "dddddddddddddddddddddddddddddddd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbllbbbbbbbboobbbbbbbbllbbbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbllllllllbboooooooobbllllllllbd",
    "dbllllllllbboooooooobbllllllllbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbbbllbbbbbbbboobbbbbbbbllbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbboobbbbbbbbllbbbbbbbboobbbbd",
    "dbboooooobbbbllllllbbbboooooobbd",
    "dbboooooobbbbllllllbbbboooooobbd",
    "dboooooooobbllllllllbboooooooobd",
    "dboooooooobbllllllllbboooooooobd",
    "dbboooooobbbbllllllbbbboooooobbd",
    "dbboooooobbbbllllllbbbboooooobbd",
    "dbbbboobbbbbbbbllbbbbbbbboobbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbllbbbbbbbboobbbbbbbbllbbbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbllllllllbboooooooobbllllllllbd",
    "dbllllllllbboooooooobbllllllllbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbllllllbbbboooooobbbbllllllbbd",
    "dbbbbllbbbbbbbboobbbbbbbbllbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dddddddddddddddddddddddddddddddd",
};

}  // namespace

// The sizes restate the shape of the row arrays, so adding or removing a row or column means
// changing them too.
const Picture kLitLamp{16, 16, kLitPalette, kLampRows};
const Picture kUnlitLamp{16, 16, kUnlitPalette, kLampRows};
const Picture kCardIcon{16, 16, kCardPalette, kCardRows};
const Picture kAppIcon{32, 32, kAppPalette, kAppRows};

}  // namespace vorpan
