// The Axis Configuration dialog's template and pictures, one set per build.
// Sizes are dialog units of the build's font.
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "utilities/motion/axis_config_pictures.h"
#include "utilities/motion/axis_config_resource.h"

namespace {

using namespace axiscfg;
using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::PictureResource;
using utility::picture;
using C = ControlClass;

#ifdef UNICODE
// The Unicode and ANSI branches must define the same four names, because the tables below use them
// without knowing the build.
constexpr std::string_view kFont = "Tahoma";
// Control positions do not change with the build, so either size must hold the same layout. The
// rightmost edge is 92 + 293 = 385 and the lowest is 298 + 25 = 323, which leaves 2 units at the
// right here; a wider control needs a larger kWidth in both branches.
constexpr short kWidth = 387, kHeight = 337;
// Rows 0 to 5 agree with the ANSI list, so row 5 is "2048 us" in either build. Rows 6 to 8 exist
// only here, and a row index above 5 has no entry in the ANSI build.
constexpr std::string_view kDelays[] = {"No Selected", "2 us",    "256 us",    "512 us",  "1024 us",
                                        "2048 us",     "4096 us", "  8192 us", "16384 us"};
#else
// MS Shell Dlg is a logical name that Windows maps to an installed face, so the face drawn can
// differ between systems.
constexpr std::string_view kFont = "MS Shell Dlg";
constexpr short kWidth = 394, kHeight = 339;
constexpr std::string_view kDelays[] = {"No Selected", "2 us", "256 us", "512 us", "1024 us", "2048 us"};
#endif

// The digit in front of each text equals its row index, 0 to 5. Insert or reorder rows only
// together with those digits.
constexpr std::string_view kPulseModes[] = {
    "0:CW/CCW Active Low",
    "1:CW/CCW Active High",
    "2:Pulse Active High / Dir. + Active Low",
    "3:Pulse Active Low / Dir. + Active Low",
    "4:Pulse Active High / Dir. + Active High",
    "5:Pulse  Active Low / Dir. + Active High",
};
constexpr std::string_view kEncoderModes[] = {"1/1 AB Phase", "1/2 AB Phase", "1/4 AB Phase", "CW/CCW"};
// Shared by the six logic-level boxes; Low is row 0 and High is row 1, so a change here reaches
// them all.
constexpr std::string_view kLevels[] = {"Low", "High"};
constexpr std::string_view kSources[] = {"Logic Position", "Encoder Position"};

// There is no CBS_SORT, so the box does not reorder its rows and a row index keeps its meaning.
// The height given for a combo box in the table includes its dropped list, which is why these
// boxes are 40 to 80 units high.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// The auto style lets the box toggle its own mark on a click, so a click handler need not do it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// BS_PUSHBUTTON has the value 0, so the IDOK entry can add BS_DEFPUSHBUTTON to this style and
// become the button that Enter presses.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
// The limit edits start greyed out and take no typing until code enables them. ES_NUMBER is not
// set, so the control itself lets a minus sign through.
constexpr DWORD kLimitEdit = ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED;
// The selected axis stays marked while the focus is in another control. Lines are drawn, but
// without TVS_HASBUTTONS there are no plus and minus boxes to click.
constexpr DWORD kTree = TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_TABSTOP;

// A height of 8 units is one line of text in the dialog's font.
constexpr ControlTemplate label(std::string_view text, short x, short y, short cx) {
    return {"", IDC_STATIC, C::Static, text, SS_LEFT, 0, x, y, cx, 8};
}

// A label ending just left of its control.
constexpr ControlTemplate right_label(std::string_view text, short x, short y, short cx) {
    // The gap to the control comes from the numbers passed in: "Encoder Mode :" ends at 190 + 102
    // = 292 and its box starts at 294.
    return {"", IDC_STATIC, C::Static, text, SS_RIGHT, 0, x, y, cx, 8};
}

// A label with room for a second line when its text is longer than its width.
constexpr ControlTemplate two_line_label(std::string_view text, short x, short y, short cx) {
    // The second line needs free space below it: "Z-Phase (Logic)" starts at 45 and may reach 45 +
    // 16 = 61, just above its box at 64.
    return {"", IDC_STATIC, C::Static, text, SS_LEFT, 0, x, y, cx, 16};
}

// The order of the entries is also the order in which Tab visits the controls, so a new control
// belongs beside its neighbours on the screen and not at the end.
constexpr ControlTemplate kControls[] = {
    {"IDC_AXIS_TREE", IDC_AXIS_TREE, C::TreeView, "", kTree, WS_EX_CLIENTEDGE, 2, 7, 82, 284},
    right_label("Encoder Mode :", 190, 12, 102),
    {"IDC_ENC_MODE", IDC_ENC_MODE, C::ComboBox, "", kCombo, 0, 294, 10, 89, 60, kEncoderModes},
    right_label("Output Pulse Mode :", 150, 26, 100),
    {"IDC_PULSE_MODE", IDC_PULSE_MODE, C::ComboBox, "", kCombo, 0, 252, 24, 132, 80, kPulseModes},
    {"", 1171, C::Button, "Hardware Signal Settings", kGroup, 0, 92, 37, 293, 45},
    label("LIMIT+/- (Logic)", 100, 45, 76),
    label("HOME (Logic)", 178, 45, 82),
    label("NEAR HOME (Logic)", 262, 45, 77),
    two_line_label("Z-Phase (Logic)", 340, 45, 44),
    {"IDC_LMT_LEVEL", IDC_LMT_LEVEL, C::ComboBox, "", kCombo, 0, 100, 64, 38, 40, kLevels},
    {"IDC_HOME_LEVEL", IDC_HOME_LEVEL, C::ComboBox, "", kCombo, 0, 178, 64, 38, 40, kLevels},
    {"IDC_NRHOME_LEVEL", IDC_NRHOME_LEVEL, C::ComboBox, "", kCombo, 0, 262, 64, 38, 40, kLevels},
    {"IDC_INDEX_LEVEL", IDC_INDEX_LEVEL, C::ComboBox, "", kCombo, 0, 340, 64, 38, 40, kLevels},
    {"", 1172, C::Button, "Software Limite Settings", kGroup, 0, 94, 84, 223, 41},
    {"IDC_SLIMIT_ENABLE", IDC_SLIMIT_ENABLE, C::Button, "Enable Software Limit", kCheck, 0, 99, 96, 100, 10},
    two_line_label("Compare Source", 99, 107, 54),
    {"IDC_SLIMIT_SRC", IDC_SLIMIT_SRC, C::ComboBox, "", kCombo, 0, 155, 108, 84, 40, kSources},
    label("SL+", 250, 93, 14),
    {"IDC_SLIMIT_PLUS", IDC_SLIMIT_PLUS, C::Edit, "", kLimitEdit, 0, 266, 91, 45, 14},
    label("SL-", 250, 109, 14),
    {"IDC_SLIMIT_MINUS", IDC_SLIMIT_MINUS, C::Edit, "", kLimitEdit, 0, 266, 107, 45, 14},
    {"IDC_SERVO", IDC_SERVO, C::Button, "Servo OFF", kButton, 0, 323, 95, 60, 25},
    {"", IDC_STATIC, C::Button, "Input Signal Settings", kGroup, 0, 94, 128, 290, 42},
    {"IDC_INP_ENABLE", IDC_INP_ENABLE, C::Button, "Enable INP/RDY", kCheck, 0, 100, 140, 80, 10},
    label("Logic", 128, 152, 20),
    {"IDC_INP_LEVEL", IDC_INP_LEVEL, C::ComboBox, "", kCombo, 0, 150, 150, 38, 40, kLevels},
    {"IDC_ALM_ENABLE", IDC_ALM_ENABLE, C::Button, "Enable Servo Alarm", kCheck, 0, 255, 140, 90, 10},
    label("Logic", 283, 153, 20),
    {"IDC_ALM_LEVEL", IDC_ALM_LEVEL, C::ComboBox, "", kCombo, 0, 305, 151, 38, 40, kLevels},
    {"", 1173, C::Button, "Input Signal Filter", kGroup, 0, 95, 172, 131, 122},
    {"IDC_FILTER_EMG", IDC_FILTER_EMG, C::Button, "EMG, LMT, ORG, SD", kCheck, 0, 100, 186, 100, 10},
    {"IDC_FILTER_INDEX", IDC_FILTER_INDEX, C::Button, "INDEX", kCheck, 0, 100, 198, 100, 10},
    {"IDC_FILTER_INP", IDC_FILTER_INP, C::Button, "INP, ALM", kCheck, 0, 100, 210, 100, 10},
    {"IDC_FILTER_EXP", IDC_FILTER_EXP, C::Button, "EXP+/-", kCheck, 0, 100, 222, 100, 10},
    {"IDC_FILTER_IN3", IDC_FILTER_IN3, C::Button, "IN3", kCheck, 0, 100, 235, 100, 10},
    label("Input Signal Delay Time:", 100, 249, 122),
    {"IDC_DELAY_TIME", IDC_DELAY_TIME, C::ComboBox, "", kCombo, 0, 110, 260, 64, 80, kDelays},
    {"", 1174, C::Button, "INT Factor Settings ", kGroup, 0, 235, 172, 149, 123},
    {"IDC_INT_GE_COMPM", IDC_INT_GE_COMPM, C::Button, "Position Counter >= Comp- Register", kCheck, 0, 239, 184, 140, 10},
    {"IDC_INT_LT_COMPM", IDC_INT_LT_COMPM, C::Button, "Position Counter < Comp- Register", kCheck, 0, 239, 198, 140, 10},
    {"IDC_INT_LT_COMPP", IDC_INT_LT_COMPP, C::Button, "Position Counter < Comp+ Register", kCheck, 0, 239, 212, 140, 10},
    {"IDC_INT_GE_COMPP", IDC_INT_GE_COMPP, C::Button, "Position Counter >= Comp+ Register", kCheck, 0, 239, 226, 140, 10},
    {"IDC_INT_CONST_END", IDC_INT_CONST_END, C::Button, "End of Constant Speed Drive", kCheck, 0, 239, 240, 140, 10},
    {"IDC_INT_CONST_START", IDC_INT_CONST_START, C::Button, "Start of Constant Speed Drive", kCheck, 0, 239, 254, 140, 10},
    {"IDC_INT_DRIVE_END", IDC_INT_DRIVE_END, C::Button, "Drive Finished", kCheck, 0, 239, 268, 140, 10},
    {"IDOK", IDOK, C::Button, "To Basic Operation", kButton | BS_DEFPUSHBUTTON, 0, 5, 298, 55, 25},
    {"IDC_TO_INTERP", IDC_TO_INTERP, C::Button, "To Interplation", kButton, 0, 62, 298, 90, 25},
    {"IDC_LOAD_CONFIG", IDC_LOAD_CONFIG, C::Button, "&Load Config", kButton, 0, 166, 298, 66, 25},
    {"IDC_SAVE_CONFIG", IDC_SAVE_CONFIG, C::Button, "&Save Config", kButton, 0, 238, 298, 66, 25},
    {"IDCANCEL", IDCANCEL, C::Button, "Return", kButton, 0, 339, 298, 46, 25},
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_AXIS_CONFIG), "IDD_AXIS_CONFIG", "Axis Configuration", kDialogStyle, 0, 0, 0, kWidth,
     kHeight, kFont, 8, kControls},
};

// The card, axis and return pictures are used by the Basic Operation dialog too, through their
// axiscfg IDs, so removing one here also affects that dialog.
const PictureResource kIcons[] = {
    picture(IDI_SERVO_OFF, "IDI_SERVO_OFF", kServoOffIcon),   picture(IDI_SERVO_ON, "IDI_SERVO_ON", kServoOnIcon),
    picture(IDI_TREE_CARD, "IDI_TREE_CARD", kCardIcon),       picture(IDI_TREE_AXIS, "IDI_TREE_AXIS", kGearIcon),
    picture(IDI_TO_BASIC, "IDI_TO_BASIC", kChartIcon),        picture(IDI_TO_INTERP, "IDI_TO_INTERP", kFigureIcon),
    picture(IDI_RETURN, "IDI_RETURN", kUpArrowIcon),          picture(IDI_LOAD_CONFIG, "IDI_LOAD_CONFIG", kFolderIcon),
    picture(IDI_SAVE_CONFIG, "IDI_SAVE_CONFIG", kFloppyIcon),
};

const tavro::ui::ResourceSet kResources{kDialogs, {}, kIcons, {}, ""};

// Constructed during program start-up; it must stay below kResources, because objects in one
// source file are initialized in the order they are written. Nothing refers to it by name, so a
// linker may drop this object file if it is packed into a static library.
const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
