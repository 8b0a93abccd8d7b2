// The Interpolation Move dialog's resources, one set per build: its template
// and its icons (the card of the tree, the three servo lamps, the six button
// icons). The icons are drawn from shape rules when the program starts.
#include <array>
#include <string>
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "utilities/motion/interpolation_resource.h"

using namespace interp_ids;

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::PaletteKey;
using tavro::ui::PictureResource;
using tavro::ui::not_visible;

#ifdef UNICODE
// The text and size constants of the two branches belong together, because a dialog unit is
// derived from the dialog's font.
constexpr std::string_view kFont = "Tahoma";
// Both builds share kControls, whose group boxes reach x = 372 and whose buttons end at y = 310,
// so neither build's size may drop below those.
constexpr short kWidth = 376, kHeight = 331;
// The third-axis column is enabled in this build's template; the enabling
// rules disable what they cover at run time.
constexpr DWORD kThirdOff = 0;
#else
constexpr std::string_view kFont = "MS Shell Dlg";
constexpr short kWidth = 379, kHeight = 330;
// This flag goes into the styles of the third-axis combo box, the third finish point, the third
// readout column and also IDC_L, so in this build all of them start disabled.
constexpr DWORD kThirdOff = WS_DISABLED;
#endif

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// Without WS_GROUP the button joins the group already open, so it has to stand after its
// kFirstRadio button in kControls.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// WS_GROUP opens a group that lasts until the next control carrying it, and an automatic radio
// button clears the others of its group. The order in kControls therefore decides which choices
// exclude each other: IDC_LINEAR_2D, IDC_LINEAR_3D and IDC_CIRCULAR form one set, and IDC_CONST
// starts the next.
constexpr DWORD kFirstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
// ES_NUMBER lets only digits be typed, so a minus sign cannot be entered in these fields.
constexpr DWORD kNumber = ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// ES_NUMBER is left out because the finish and center points may need a minus sign; whoever reads
// the text has to cope with other characters.
constexpr DWORD kSigned = ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Readouts have no tab stop, so the Tab key passes over them on its way through the inputs.
constexpr DWORD kReadout = ES_RIGHT | ES_READONLY | WS_BORDER;
// For a drop-down combo box the template height includes the opened list, which is why the entries
// in kControls are 60 units high although the rows are 13 apart.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// TVS_SHOWSELALWAYS keeps the selected item marked while the focus is in another control.
constexpr DWORD kTree =
    TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER | WS_TABSTOP;

constexpr std::string_view kMainItems[] = {"None", "X-Axis"};
constexpr std::string_view kNoneItem[] = {"None"};

// Laid out for the widest of the fonts that stand in for the builds' fonts:
// the choices along the top beside the card tree, the parameters across the
// dialog, then the lamps and the points, the readouts, and the buttons.
constexpr ControlTemplate kControls[] = {
    {"IDC_INTERP_TREE", IDC_INTERP_TREE, ControlClass::TreeView, "", kTree, WS_EX_CLIENTEDGE, 7, 7, 100, 80},

    {"", -1, ControlClass::Button, "Interpolation Mode", BS_GROUPBOX, 0, 110, 5, 84, 50},
    {"IDC_LINEAR_2D", IDC_LINEAR_2D, ControlClass::Button, "Linear 2D", kFirstRadio, 0, 116, 16, 74, 10},
    {"IDC_LINEAR_3D", IDC_LINEAR_3D, ControlClass::Button, "Linear 3D", kRadio | WS_DISABLED, 0, 116, 28, 74, 10},
    {"IDC_CIRCULAR", IDC_CIRCULAR, ControlClass::Button, "Circular", kRadio, 0, 116, 40, 74, 10},
    {"", -1, ControlClass::Button, "Acc Mode", BS_GROUPBOX, 0, 198, 5, 69, 50},
    {"IDC_CONST", IDC_CONST, ControlClass::Button, "Const", kFirstRadio, 0, 204, 16, 60, 10},
    {"IDC_T_CURVE", IDC_T_CURVE, ControlClass::Button, "T-Curve", kRadio, 0, 204, 28, 60, 10},
    {"IDC_S_CURVE", IDC_S_CURVE, ControlClass::Button, "S-Curve", kRadio, 0, 204, 40, 60, 10},
    {"", -1, ControlClass::Button, "Axis Dispostion", BS_GROUPBOX, 0, 271, 5, 101, 52},
    {"", -1, ControlClass::Static, "Main Axis", SS_LEFT, 0, 276, 17, 40, 8},
    {"IDC_MAIN_AXIS", IDC_MAIN_AXIS, ControlClass::ComboBox, "", kCombo, 0, 317, 15, 51, 60, kMainItems},
    {"", -1, ControlClass::Static, "2nd Axis", SS_LEFT, 0, 276, 30, 40, 8},
    {"IDC_SECOND_AXIS", IDC_SECOND_AXIS, ControlClass::ComboBox, "", kCombo, 0, 317, 28, 51, 60, kNoneItem},
    {"", -1, ControlClass::Static, "3rd Axis", SS_LEFT, 0, 276, 43, 40, 8},
    {"IDC_THIRD_AXIS", IDC_THIRD_AXIS, ControlClass::ComboBox, "", kCombo | kThirdOff, 0, 317, 41, 51, 60,
     kNoneItem},
    {"", -1, ControlClass::Button, "Arc Mode", BS_GROUPBOX, 0, 110, 58, 84, 29},
    {"IDC_CW", IDC_CW, ControlClass::Button, "CW", kFirstRadio | WS_DISABLED, 0, 116, 70, 32, 10},
    {"IDC_CCW", IDC_CCW, ControlClass::Button, "CCW", kRadio | WS_DISABLED, 0, 150, 70, 38, 10},
    {"", -1, ControlClass::Button, "Acc/Dec Sym", BS_GROUPBOX, 0, 198, 58, 69, 29},
    {"IDC_SYM", IDC_SYM, ControlClass::Button, "Sym", kFirstRadio, 0, 203, 70, 28, 10},
    {"IDC_ASYM", IDC_ASYM, ControlClass::Button, "Asym", kRadio, 0, 232, 70, 33, 10},

    {"", -1, ControlClass::Button, "Parameters", BS_GROUPBOX, 0, 7, 91, 365, 68},
    {"", -1, ControlClass::Static, "Start Velocity (SV)", SS_LEFT, 0, 13, 104, 76, 8},
    {"IDC_SV", IDC_SV, ControlClass::Edit, "", kNumber, 0, 90, 102, 48, 12},
    {"", -1, ControlClass::Static, "PPS", SS_LEFT, 0, 141, 104, 36, 8},
    {"", -1, ControlClass::Static, "Drive Velocity (V)", SS_LEFT, 0, 13, 118, 76, 8},
    {"IDC_V", IDC_V, ControlClass::Edit, "", kNumber, 0, 90, 116, 48, 12},
    {"", -1, ControlClass::Static, "PPS", SS_LEFT, 0, 141, 118, 36, 8},
    {"", -1, ControlClass::Static, "Acceleration (A)", SS_LEFT, 0, 13, 132, 76, 8},
    {"IDC_A", IDC_A, ControlClass::Edit, "", kNumber, 0, 90, 130, 48, 12},
    {"", -1, ControlClass::Static, "PPS/Sec", SS_LEFT, 0, 141, 132, 36, 8},
    {"", -1, ControlClass::Static, "Offset Pulse (AO)", SS_LEFT, 0, 13, 146, 76, 8},
    {"IDC_AO", IDC_AO, ControlClass::Edit, "", kNumber, 0, 90, 144, 48, 12},
    {"", -1, ControlClass::Static, "Deceleration (D)", SS_LEFT, 0, 186, 104, 84, 8},
    {"IDC_D", IDC_D, ControlClass::Edit, "", kNumber, 0, 272, 102, 48, 12},
    {"", -1, ControlClass::Static, "PPS/Sec", SS_LEFT, 0, 323, 104, 46, 8},
    {"", -1, ControlClass::Static, "Jerk (K)", SS_LEFT, 0, 186, 118, 84, 8},
    {"IDC_K", IDC_K, ControlClass::Edit, "", kNumber, 0, 272, 116, 48, 12},
    {"", -1, ControlClass::Static, "PPS/Sec^2", SS_LEFT, 0, 323, 118, 46, 8},
    {"", -1, ControlClass::Static, "Decelerating Rate (L)", SS_LEFT, 0, 186, 132, 84, 8},
    {"IDC_L", IDC_L, ControlClass::Edit, "", kNumber | kThirdOff, 0, 272, 130, 48, 12},
    {"", -1, ControlClass::Static, "PPS/Sec^2", SS_LEFT, 0, 323, 132, 46, 8},

    // The heading's blanks put its column names over the lamps.
    {"", -1, ControlClass::Static, "Servo on/off :               Axis1    Axis2    Axis3", SS_LEFT, 0, 7, 167, 180,
     8},
    {"IDC_LAMP1_NONE", IDC_LAMP1_NONE, ControlClass::Static, "IDI_INTERP_SERVO_NONE", SS_ICON, 0, 98, 179, 21, 20},
    {"IDC_LAMP1_OFF", IDC_LAMP1_OFF, ControlClass::Static, "IDI_INTERP_SERVO_OFF", SS_ICON, 0, 98, 179, 21, 20},
    {"IDC_LAMP1_ON", IDC_LAMP1_ON, ControlClass::Static, "IDI_INTERP_SERVO_ON", SS_ICON, 0, 98, 179, 21, 20},
    {"IDC_LAMP2_NONE", IDC_LAMP2_NONE, ControlClass::Static, "IDI_INTERP_SERVO_NONE", SS_ICON, 0, 130, 179, 21, 20},
    {"IDC_LAMP2_OFF", IDC_LAMP2_OFF, ControlClass::Static, "IDI_INTERP_SERVO_OFF", SS_ICON, 0, 130, 179, 21, 20},
    {"IDC_LAMP2_ON", IDC_LAMP2_ON, ControlClass::Static, "IDI_INTERP_SERVO_ON", SS_ICON, 0, 130, 179, 21, 20},
    {"IDC_LAMP3_NONE", IDC_LAMP3_NONE, ControlClass::Static, "IDI_INTERP_SERVO_NONE", SS_ICON, 0, 161, 179, 21, 20},
    {"IDC_LAMP3_OFF", IDC_LAMP3_OFF, ControlClass::Static, "IDI_INTERP_SERVO_OFF", SS_ICON, 0, 161, 179, 21, 20},
    {"IDC_LAMP3_ON", IDC_LAMP3_ON, ControlClass::Static, "IDI_INTERP_SERVO_ON", SS_ICON, 0, 161, 179, 21, 20},

    {"", -1, ControlClass::Button, "Finish Ponits / Center Points Settins", BS_GROUPBOX, 0, 190, 162, 182, 50},
    {"", -1, ControlClass::Static, "Output Pulse :", SS_LEFT, 0, 195, 177, 60, 8},
    {"IDC_FP1", IDC_FP1, ControlClass::Edit, "", kSigned, 0, 256, 175, 36, 12},
    {"IDC_FP2", IDC_FP2, ControlClass::Edit, "", kSigned, 0, 293, 175, 36, 12},
    {"IDC_FP3", IDC_FP3, ControlClass::Edit, "", kSigned | kThirdOff, 0, 330, 175, 36, 12},
    {"", -1, ControlClass::Static, "Center Point :", SS_LEFT, 0, 195, 194, 60, 8},
    {"IDC_CP1", IDC_CP1, ControlClass::Edit, "", kSigned, 0, 256, 192, 36, 12},
    {"IDC_CP2", IDC_CP2, ControlClass::Edit, "", kSigned, 0, 293, 192, 36, 12},

    {"", -1, ControlClass::Button, "Position Status", BS_GROUPBOX, 0, 7, 215, 365, 62},
    {"", -1, ControlClass::Static, "Axis1", SS_CENTER, 0, 95, 225, 70, 8},
    {"", -1, ControlClass::Static, "Axis2", SS_CENTER, 0, 170, 225, 70, 8},
    {"", -1, ControlClass::Static, "Axis3", SS_CENTER, 0, 245, 225, 70, 8},
    {"", -1, ControlClass::Static, "Current Speed :", SS_LEFT, 0, 13, 237, 80, 8},
    {"IDC_SPEED1", IDC_SPEED1, ControlClass::Edit, "", kReadout, 0, 95, 235, 70, 12},
    {"IDC_SPEED2", IDC_SPEED2, ControlClass::Edit, "", kReadout, 0, 170, 235, 70, 12},
    {"IDC_SPEED3", IDC_SPEED3, ControlClass::Edit, "", kReadout | kThirdOff, 0, 245, 235, 70, 12},
    {"", -1, ControlClass::Static, "Logic Position :", SS_LEFT, 0, 13, 250, 80, 8},
    {"IDC_LOGIC1", IDC_LOGIC1, ControlClass::Edit, "", kReadout, 0, 95, 248, 70, 12},
    {"IDC_LOGIC2", IDC_LOGIC2, ControlClass::Edit, "", kReadout, 0, 170, 248, 70, 12},
    {"IDC_LOGIC3", IDC_LOGIC3, ControlClass::Edit, "", kReadout | kThirdOff, 0, 245, 248, 70, 12},
    {"", -1, ControlClass::Static, "Encoder Posit. :", SS_LEFT, 0, 13, 263, 80, 8},
    {"IDC_ENCODER1", IDC_ENCODER1, ControlClass::Edit, "", kReadout, 0, 95, 261, 70, 12},
    {"IDC_ENCODER2", IDC_ENCODER2, ControlClass::Edit, "", kReadout, 0, 170, 261, 70, 12},
    {"IDC_ENCODER3", IDC_ENCODER3, ControlClass::Edit, "", kReadout | kThirdOff, 0, 245, 261, 70, 12},

    {"IDC_INTERP_CLEAR", IDC_INTERP_CLEAR, ControlClass::Button, "Clear", kButton, 0, 7, 282, 52, 28},
    {"IDOK", IDOK, ControlClass::Button, "To Config", kButton, 0, 61, 282, 66, 28},
    not_visible({"IDC_2D_PROFILE", IDC_2D_PROFILE, ControlClass::Button, "2D Profile", kButton | WS_DISABLED, 0, 61,
                 282, 66, 28}),
    {"IDC_INTERP_RESET", IDC_INTERP_RESET, ControlClass::Button, "Reset", kButton, 0, 129, 282, 52, 28},
    {"IDC_INTERP_STOP", IDC_INTERP_STOP, ControlClass::Button, "Stop", kButton, 0, 183, 282, 48, 28},
    {"IDC_INTERP_MOVE", IDC_INTERP_MOVE, ControlClass::Button, "Interpolation Move", kButton, 0, 233, 282, 84, 28},
    {"IDCANCEL", IDCANCEL, ControlClass::Button, "Return", kButton, 0, 319, 282, 53, 28},
};

// There is a system menu but no minimize box, so the title bar offers closing only.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_INTERPOLATION_MOVE), "IDD_INTERPOLATION_MOVE", "Interpolation Move", kDialogStyle, 0, 0, 0,
     kWidth, kHeight, kFont, 8, kControls},
};

// An icon drawn by a rule: the rule gives each pixel's key, '.' transparent.
template <int N>
struct DrawnIcon {
    // Holds the characters that the views in rows point to. A copied object would carry views of
    // the source's strings, so the icons below are built in place as constants and handed on by
    // reference.
    std::array<std::string, N> text;
    std::array<std::string_view, N> rows;
    // Calls the rule once for each of the N by N pixels, with x as the column and y as the row,
    // both from 0 to N - 1. The rule has to return exactly one character for every pixel, as each
    // one becomes a place in the row.
    template <class Rule>
    explicit DrawnIcon(Rule rule) {
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) text[y] += rule(x, y);
            // The view is taken only when the row is complete: appending may move the string's
            // buffer, and a view taken earlier would then point to released memory.
            rows[y] = text[y];
        }
    }
};

// Compares squared distances, so no root is needed and the rim counts as inside. With centre (15,
// 15) and radius 14, pixel (15, 1) gives 196 <= 196 and is in, while (15, 0) gives 225 and is out.
bool in_disc(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// Tests the circles from the outside in, so each line can rely on the ones before it.
char lamp(int x, int y) {
    if (!in_disc(x, y, 15, 15, 14)) return '.';
    // What is inside radius 14 but outside 12 forms the dark rim: (15, 2) lies 13 from the centre
    // and gets 'k'.
    if (!in_disc(x, y, 15, 15, 12)) return 'k';
    // The highlight sits up and to the left of the centre. Its farthest point is about 9.7 from
    // the lamp's centre, so it never touches the rim.
    return in_disc(x, y, 11, 11, 4) ? 'w' : 'f';
}

// The three lamp palettes define the same keys, 'k', 'f' and 'w', so a single drawing serves all
// three states. A key that lamp() returns must be present in each of them.
constexpr PaletteKey kLampNone[] = {{'k', RGB(64, 64, 64)}, {'f', RGB(160, 160, 160)}, {'w', RGB(210, 210, 210)}};
constexpr PaletteKey kLampOff[] = {{'k', RGB(40, 0, 0)}, {'f', RGB(110, 0, 0)}, {'w', RGB(150, 60, 60)}};
constexpr PaletteKey kLampOn[] = {{'k', RGB(90, 0, 0)}, {'f', RGB(255, 20, 20)}, {'w', RGB(255, 190, 190)}};
constexpr PaletteKey kGreen[] = {{'f', RGB(0, 170, 0)}, {'k', RGB(0, 80, 0)}};
constexpr PaletteKey kRed[] = {{'f', RGB(220, 0, 0)}, {'k', RGB(120, 0, 0)}};
// Used for the bin and the gears, the two button shapes that return both 'f' and 'k'.
constexpr PaletteKey kGrey[] = {{'f', RGB(150, 150, 160)}, {'k', RGB(50, 50, 60)}};
constexpr PaletteKey kCard[] = {{'f', RGB(0, 120, 60)}, {'k', RGB(200, 170, 0)}};

// The head widens by one pixel on each side per row: row 3 is the single pixel at column 15, and
// row 14 has d <= 11, columns 4 to 26. The shaft below it covers columns 11 to 19 down to row 28.
char up_arrow(int x, int y) {
    const int d = x > 15 ? x - 15 : 15 - x;
    if (y >= 3 && y < 15 && d <= y - 3) return 'f';
    return (y >= 15 && y < 29 && d <= 4) ? 'f' : '.';
}
// A triangle pointing right, symmetric about row 15.
char play(int x, int y) {
    const int d = y > 15 ? y - 15 : 15 - y;
    // The product is formed before the division; 3 / 4 on its own would be 0 in integers. Column 7
    // gives 20 * 3 / 4 = 15, rows 0 to 30, and column 26 gives 3 / 4 = 0, the single pixel of the
    // tip.
    return (x >= 7 && x < 27 && d <= (27 - x) * 3 / 4) ? 'f' : '.';
}
// Columns and rows 7 to 24 are filled, which leaves a margin of 7 pixels on all four sides of a
// 32-pixel icon.
char square(int x, int y) { return (x >= 7 && x < 25 && y >= 7 && y < 25) ? 'f' : '.'; }
// Two slanting strokes, each 7 pixels wide and moving one column to the left per row, joined by a
// bar.
char flash(int x, int y) {
    // Row 2 covers columns 18 to 24, row 15 columns 5 to 11.
    if (y >= 2 && y < 16 && x >= 20 - y && x <= 26 - y) return 'f';
    if (y >= 14 && y < 30 && x >= 29 - y && x <= 35 - y) return 'f';
    // The bar closes the gap between the strokes: in row 14 they cover columns 6 to 12 and 15 to
    // 21, and the bar fills 13 and 14.
    return (y >= 14 && y < 17 && x >= 8 && x < 22) ? 'f' : '.';
}
// The first two tests draw the lid and its handle, the third the body.
char bin(int x, int y) {
    if (y >= 5 && y < 8 && x >= 6 && x < 26) return 'k';
    if (y >= 3 && y < 5 && x >= 12 && x < 20) return 'k';
    // Every fourth column of the body is a dark rib: x = 9, 13, 17 and 21 leave remainder 1. The
    // range test comes first, so x - 8 is not negative when the remainder is taken.
    if (y >= 8 && y < 29 && x >= 8 && x < 24) return (x - 8) % 4 == 1 ? 'k' : 'f';
    return '.';
}
char gears(int x, int y) {
    // The holes come first, since the disc tests below would otherwise fill them.
    if (in_disc(x, y, 12, 12, 3) || in_disc(x, y, 22, 22, 2)) return '.';
    // The gear centres are about 14.1 apart, more than 8 + 6, so no pixel lies in both discs and
    // the order of these two tests does not matter.
    if (in_disc(x, y, 12, 12, 8)) return 'f';
    if (in_disc(x, y, 22, 22, 6)) return 'k';
    // Reached only outside both discs, so a tooth lies between radius 8 and 11 (121 is 11 squared)
    // on an axis or diagonal of the large gear. The remainder breaks up the lines: (12, 2) has sum
    // 14, remainder 2, and is drawn, while (12, 3) has sum 15, remainder 3, and stays transparent.
    const bool tooth = ((x - 12) * (x - 12) + (y - 12) * (y - 12) <= 121) && ((x + y) % 6 < 3) &&
                       (x == 12 || y == 12 || x - 12 == y - 12 || x - 12 == 12 - y);
    return tooth ? 'f' : '.';
}
// A board of 14 by 10 pixels; along its bottom row the even columns 2 to 14 give seven contacts in
// the second colour.
char card(int x, int y) {
    if (y < 3 || y > 12 || x < 1 || x > 14) return '.';
    return (y == 12 && x % 2 == 0) ? 'k' : 'f';
}

// Accepts a DrawnIcon of any size and takes its row count as both width and height. The row views
// point into drawn, so drawn has to outlive every reader of them.
PictureResource icon(int id, std::string_view name, const auto& drawn, std::span<const PaletteKey> palette) {
    const int size = static_cast<int>(drawn.rows.size());
    return {id, name, size, size, palette, drawn.rows};
}

// These objects are built at program start, in the order they are written, so they must stay above
// kIcons, which reads their rows.
const DrawnIcon<32> kLamp(lamp);
const DrawnIcon<32> kReturn(up_arrow), kPlay(play), kStop(square), kFlash(flash), kBin(bin), kGears(gears);
const DrawnIcon<16> kCardIcon(card);

// The servo names must match the texts of the SS_ICON controls in kControls, which refer to their
// icons by name.
const PictureResource kIcons[] = {
    icon(IDI_TREE_CARD, "IDI_INTERP_TREE_CARD", kCardIcon, kCard),
    icon(IDI_SERVO_NONE, "IDI_INTERP_SERVO_NONE", kLamp, kLampNone),
    icon(IDI_SERVO_OFF, "IDI_INTERP_SERVO_OFF", kLamp, kLampOff),
    icon(IDI_SERVO_ON, "IDI_INTERP_SERVO_ON", kLamp, kLampOn),
    icon(IDI_BTN_RETURN, "IDI_INTERP_BTN_RETURN", kReturn, kGreen),
    icon(IDI_BTN_PLAY, "IDI_INTERP_BTN_PLAY", kPlay, kGreen),
    icon(IDI_BTN_STOP, "IDI_INTERP_BTN_STOP", kStop, kGreen),
    icon(IDI_BTN_RESET, "IDI_INTERP_BTN_RESET", kFlash, kRed),
    icon(IDI_BTN_CLEAR, "IDI_INTERP_BTN_CLEAR", kBin, kGrey),
    icon(IDI_BTN_CONFIG, "IDI_INTERP_BTN_CONFIG", kGears, kGrey),
};

// The two empty places are for strings and bitmaps, of which this dialog has none.
const tavro::ui::ResourceSet kResources{kDialogs, {}, kIcons, {}, "tavro_Movra"};

// Has to remain the last definition here, because it is handed the set and everything the set
// refers to must already be built.
const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
