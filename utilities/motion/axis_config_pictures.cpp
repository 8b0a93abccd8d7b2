// The Axis Configuration dialog's pictures (ours), 16 x 16, as rows of
// palette keys.
#include "utilities/motion/axis_config_pictures.h"

namespace axiscfg {
namespace {

constexpr tavro::ui::PaletteKey kServoOffIconPalette[] = {
    {'k', RGB(32, 32, 32)},
    {'g', RGB(128, 128, 128)},
    {'w', RGB(240, 240, 240)},
};
constexpr std::string_view kServoOffIconRows[] = {
    "................",
    "....kkkkkkkk....",
    "...kkggggggkk...",
    "..kkgggwwgggkk..",
    ".kkggggwwggggkk.",
    ".kgggggwwgggggk.",
    ".kgggggwwgggggk.",
    ".kgggggwwgggggk.",
    ".kgggggwwgggggk.",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    ".kkggggggggggkk.",
    "..kkggggggggkk..",
    "...kkggggggkk...",
    "....kkkkkkkk....",
    "................",
};

constexpr tavro::ui::PaletteKey kServoOnIconPalette[] = {
    {'k', RGB(0, 64, 0)},
    {'n', RGB(0, 200, 60)},
    {'w', RGB(240, 240, 240)},
};
constexpr std::string_view kServoOnIconRows[] = {
    "................",
    "....kkkkkkkk....",
    "...kknnnnnnkk...",
    "..kknnnwwnnnkk..",
    ".kknnnnwwnnnnkk.",
    ".knnnnnwwnnnnnk.",
    ".knnnnnwwnnnnnk.",
    ".knnnnnwwnnnnnk.",
    ".knnnnnwwnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.",
    ".kknnnnnnnnnnkk.",
    "..kknnnnnnnnkk..",
    "...kknnnnnnkk...",
    "....kkkkkkkk....",
    "................",
};

constexpr tavro::ui::PaletteKey kCardIconPalette[] = {
    {'n', RGB(0, 128, 64)},
    {'k', RGB(24, 24, 24)},
    {'y', RGB(230, 190, 40)},
};
constexpr std::string_view kCardIconRows[] = {
    "................",
    "................",
    "................",
    ".nnnnnnnnnnnnnn.",
    ".nnnnnnnnnnnnnn.",
    ".nnnnkkkkknnnnn.",
    ".nnnnkkkkknnnnn.",
    ".nnnnkkkkknnnnn.",
    ".nnnnkkkkknnnnn.",
    ".nnnnkkkkknnnnn.",
    ".nnnnnnnnnnnnnn.",
    ".nnnnnnnnnnnnnn.",
    ".nynynynynynynn.",
    "................",
    "................",
    "................",
};

constexpr tavro::ui::PaletteKey kGearIconPalette[] = {
    {'b', RGB(32, 64, 220)},
};
constexpr std::string_view kGearIconRows[] = {
    "................",
    ".......bb.......",
    "...b...bb...b...",
    "..bbbbbbbbbbbb..",
    "...bbbbbbbbbb...",
    "...bbbbbbbbbb...",
    "...bbbb..bbbb...",
    ".bbbbb....bbbbb.",
    ".bbbbb....bbbbb.",
    "...bbbb..bbbb...",
    "...bbbbbbbbbb...",
    "...bbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    "...b...bb...b...",
    ".......bb.......",
    "................",
};

constexpr tavro::ui::PaletteKey kChartIconPalette[] = {
    {'k', RGB(0, 0, 0)},
    {'r', RGB(220, 0, 0)},
    {'b', RGB(0, 0, 160)},
};
constexpr std::string_view kChartIconRows[] = {
    "................",
    ".k..............",
    ".k...........r..",
    ".k.....bbbbbr...",
    ".k....bb...bb...",
    ".k....b...r.b...",
    ".k....b..r..b...",
    ".k....b.r...b...",
    ".k....bb...bb...",
    ".k....rbbbbbb...",
    ".k...r.......b..",
    ".k..r.........b.",
    ".k.r...........b",
    ".kr.............",
    ".kkkkkkkkkkkkkk.",
    "................",
};

constexpr tavro::ui::PaletteKey kFigureIconPalette[] = {
    {'y', RGB(255, 210, 60)},
    {'k', RGB(0, 0, 0)},
};
constexpr std::string_view kFigureIconRows[] = {
    "................",
    ".....kkkkkk.....",
    "....kkyyyykk....",
    "...kyyyyyyyyk...",
    "..kyyyyyyyyyyk..",
    ".kkyykyyyykyykk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kkykkyyyykkykk.",
    "..kyyykkkkyyyk..",
    "...kyyyyyyyyk...",
    "....kkyyyykk....",
    ".....kkkkkk.....",
    "................",
};

constexpr tavro::ui::PaletteKey kUpArrowIconPalette[] = {
    {'b', RGB(0, 96, 200)},
};
constexpr std::string_view kUpArrowIconRows[] = {
    "................",
    ".......bb.......",
    "......bbbb......",
    ".....bbbbbb.....",
    "....bbbbbbbb....",
    "...bbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbb.",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    ".....bbbbbb.....",
    "................",
};

constexpr tavro::ui::PaletteKey kFolderIconPalette[] = {
    {'y', RGB(230, 180, 40)},
    {'o', RGB(250, 210, 90)},
};
constexpr std::string_view kFolderIconRows[] = {
    "................",
    "................",
    "................",
    ".yyyyy..........",
    ".yyyyyyyyyyyyy..",
    ".yyyyyyyyyyyyy..",
    ".yyyyyyyyyyyyy..",
    ".yyyyyoooooooo..",
    ".yyyyoooooooooo.",
    ".yyyyoooooooooo.",
    ".yyyooooooooooo.",
    ".yyyoooooooooooo",
    ".yyooooooooooooo",
    ".yyooooooooooooo",
    "................",
    "................",
};

constexpr tavro::ui::PaletteKey kFloppyIconPalette[] = {
    {'k', RGB(40, 40, 110)},
    {'s', RGB(190, 190, 200)},
    {'w', RGB(250, 250, 250)},
};
constexpr std::string_view kFloppyIconRows[] = {
    "................",
    ".kkksssssssskkk.",
    ".kkksssssssskkk.",
    ".kkksssssssskkk.",
    ".kkksssssssskkk.",
    ".kkksssssssskkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    ".kkwwwwwwwwwwkk.",
    "................",
};

}  // namespace

const Picture kServoOffIcon = {16, 16, kServoOffIconPalette, kServoOffIconRows};
const Picture kServoOnIcon = {16, 16, kServoOnIconPalette, kServoOnIconRows};
const Picture kCardIcon = {16, 16, kCardIconPalette, kCardIconRows};
const Picture kGearIcon = {16, 16, kGearIconPalette, kGearIconRows};
const Picture kChartIcon = {16, 16, kChartIconPalette, kChartIconRows};
const Picture kFigureIcon = {16, 16, kFigureIconPalette, kFigureIconRows};
const Picture kUpArrowIcon = {16, 16, kUpArrowIconPalette, kUpArrowIconRows};
const Picture kFolderIcon = {16, 16, kFolderIconPalette, kFolderIconRows};
const Picture kFloppyIcon = {16, 16, kFloppyIconPalette, kFloppyIconRows};

}  // namespace axiscfg
