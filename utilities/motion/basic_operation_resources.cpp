// The Basic Operation dialog's resources, one set per build: its template,
// the lamp and button pictures. Sizes are dialog units of the
// build's font.
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "utilities/motion/basic_operation_pictures.h"
#include "utilities/motion/basic_operation_resource.h"

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::not_visible;
using tavro::ui::PictureResource;

#ifdef UNICODE
// Dialog units are scaled by the average character size of this font, so changing the face or its
// size rescales the whole dialog and may clip labels whose room was measured for it.
constexpr std::string_view kFont = "Tahoma";
// Both builds share the one control table, which must therefore fit the smaller value of each
// dimension, 393 wide and 314 high. The Return button reaches furthest right, 343 + 48 = 391, and
// the bottom button row ends at 277 + 25 = 302, so a control that moves past 393 or 314 is cut off
// in at least one build.
constexpr short kWidth = 393, kHeight = 320;
#else
// A logical face name that Windows maps to a real font of the system, so the look of this build
// depends on that mapping.
constexpr std::string_view kFont = "MS Shell Dlg";
// One unit wider and six lower than the other build, which leaves 314 - 302 = 12 units below the
// bottom buttons instead of 18.
constexpr short kWidth = 394, kHeight = 314;
#endif

// The table gives this style to nine push buttons, as many as the dialog class has elements in
// buttons_; a tenth button needs a larger array if it is to be shaded too. None is marked as the
// default button, so the choice of Enter's target is left to the dialog manager, which falls back
// to IDOK, here "To Config".
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// An automatic radio button clears the others of its group when clicked, and a group runs from one
// WS_GROUP to the next. Only the first button of each set adds that flag; without it, choosing a
// speed profile would clear the driving mode. The order in each set matches the values in
// MotionParams: Point-to-Point, Conti Output and MPG are driveMode 0, 1 and 2, the profiles are
// speedProfile 0 to 2, and Sym and Asym are accDecMode 0 and 1.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// For SV, V, A, D, K and L, which take no sign. ES_NUMBER only filters what is typed, not pasted
// text or text set by code, so it does not replace a range check on the value read. K and L add
// WS_DISABLED in the table and stay closed to input until code enables them.
constexpr DWORD kDigits = ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// For the output and offset pulses, which may be negative: ES_NUMBER would refuse the minus sign,
// so it is left out and these edits accept any character.
constexpr DWORD kSignedEdit = ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The two MPG settings, maximum frequency and pulse ratio. They differ from the pulse edits only
// in alignment, and likewise accept any character, so whoever reads them has to deal with text
// that is not a number.
constexpr DWORD kLeftEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Position, speed and acceleration displays. ES_READONLY stops the user's typing but not text set
// by the program, and the missing WS_TABSTOP keeps the Tab key on the controls that take input.
constexpr DWORD kReadout = ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
// With SS_ICON the control's text is the name of an icon resource, not a caption, so the strings
// in the table must match the names given to the pictures exactly. SS_CENTERIMAGE puts the icon in
// the middle of its 20 by 20 place, which keeps both lamps of a pair aligned.
constexpr DWORD kLamp = SS_ICON | SS_CENTERIMAGE;
// A label or unit beside an edit: centred on the edit's height, wrapped at
// blanks when the text is longer than the room before the edit.
constexpr DWORD kRowLabel = SS_LEFT | SS_CENTERIMAGE;
// TVS_SHOWSELALWAYS keeps the chosen axis marked while the focus is on a button or an edit, so the
// user can still see which axis a move will go to. There are no expand buttons, since
// TVS_HASBUTTONS is absent; the axis items are in view because CardTree::Fill expands each card as
// it adds it.
constexpr DWORD kTree = TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_TABSTOP;

// Each lamp is a pair of icon statics at one place, the unlit one first.
constexpr ControlTemplate kControls[] = {
    {"IDC_BASIC_TREE", IDC_BASIC_TREE, ControlClass::TreeView, "", kTree, WS_EX_CLIENTEDGE, 4, 9, 82, 263},
    {"", IDC_STATIC, ControlClass::Button, "Parameters", BS_GROUPBOX, 0, 92, 5, 222, 147},
    {"", IDC_STATIC, ControlClass::Static, "Start Velocity (SV)", kRowLabel, 0, 102, 14, 74, 14},
    {"IDC_EDIT_SV", IDC_EDIT_SV, ControlClass::Edit, "", kDigits, WS_EX_CLIENTEDGE, 177, 14, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS", kRowLabel, 0, 223, 14, 27, 14},
    {"", IDC_STATIC, ControlClass::Static, "Drive Velocity (V)", kRowLabel, 0, 102, 29, 74, 14},
    {"IDC_EDIT_V", IDC_EDIT_V, ControlClass::Edit, "", kDigits, WS_EX_CLIENTEDGE, 177, 29, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS", kRowLabel, 0, 223, 29, 27, 14},
    {"", IDC_STATIC, ControlClass::Static, "Acceleration (A)", kRowLabel, 0, 102, 44, 74, 14},
    {"IDC_EDIT_A", IDC_EDIT_A, ControlClass::Edit, "", kDigits, WS_EX_CLIENTEDGE, 177, 44, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS/Sec", kRowLabel, 0, 223, 44, 27, 14},
    {"", IDC_STATIC, ControlClass::Static, "Deceleration (D)", kRowLabel, 0, 102, 59, 74, 14},
    {"IDC_EDIT_D", IDC_EDIT_D, ControlClass::Edit, "", kDigits, WS_EX_CLIENTEDGE, 177, 59, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS/Sec", kRowLabel, 0, 223, 59, 27, 14},
    {"", IDC_STATIC, ControlClass::Static, "Jerk (K)", kRowLabel, 0, 102, 74, 74, 14},
    {"IDC_EDIT_K", IDC_EDIT_K, ControlClass::Edit, "", kDigits | WS_DISABLED, WS_EX_CLIENTEDGE, 177, 74, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS/Sec^2", kRowLabel, 0, 223, 74, 45, 14},
    {"", IDC_STATIC, ControlClass::Static, "Decelerating Rate (L)", kRowLabel, 0, 102, 89, 74, 14},
    {"IDC_EDIT_L", IDC_EDIT_L, ControlClass::Edit, "", kDigits | WS_DISABLED, WS_EX_CLIENTEDGE, 177, 89, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS/Sec^2", kRowLabel, 0, 223, 89, 45, 14},
    {"", IDC_STATIC, ControlClass::Static, "Output Pulse (P)", kRowLabel, 0, 102, 105, 74, 14},
    {"IDC_EDIT_P", IDC_EDIT_P, ControlClass::Edit, "", kSignedEdit, WS_EX_CLIENTEDGE, 177, 105, 42, 14},
    {"", IDC_STATIC, ControlClass::Static, "Offset Pulse (AO)", kRowLabel, 0, 102, 120, 74, 14},
    {"IDC_EDIT_AO", IDC_EDIT_AO, ControlClass::Edit, "", kSignedEdit, WS_EX_CLIENTEDGE, 177, 120, 42, 14},
    {"IDC_CHANGE_V", IDC_CHANGE_V, ControlClass::Button, "on-fly change(V)", kButton, 0, 251, 28, 59, 16},
    {"IDC_CHANGE_P", IDC_CHANGE_P, ControlClass::Button, "on-fly change(P)", kButton, 0, 251, 103, 59, 16},
    {"IDC_DRIVE_MODE", IDC_DRIVE_MODE, ControlClass::Button, "Driving Mode", BS_GROUPBOX, 0, 315, 4, 70, 52},
    {"IDC_PTP", IDC_PTP, ControlClass::Button, "Point-to-Point", kRadio | WS_GROUP, 0, 321, 16, 60, 10},
    {"IDC_CONTI", IDC_CONTI, ControlClass::Button, "Conti Output", kRadio, 0, 321, 29, 60, 10},
    {"IDC_MPG", IDC_MPG, ControlClass::Button, "MPG", kRadio, 0, 321, 42, 60, 10},
    {"IDC_SPEED_PROFILE", IDC_SPEED_PROFILE, ControlClass::Button, "Speed Profile", BS_GROUPBOX, 0, 315, 57, 70, 54},
    {"IDC_CONST_VEL", IDC_CONST_VEL, ControlClass::Button, "Const Velocity", kRadio | WS_GROUP, 0, 321, 69, 60, 10},
    {"IDC_T_PROFILE", IDC_T_PROFILE, ControlClass::Button, "T-Profile", kRadio, 0, 321, 83, 60, 10},
    {"IDC_S_CURVE", IDC_S_CURVE, ControlClass::Button, "S-Curve", kRadio, 0, 321, 97, 60, 10},
    {"IDC_ACC_DEC_SYM", IDC_ACC_DEC_SYM, ControlClass::Button, "Acc/Dec Sym", BS_GROUPBOX, 0, 315, 113, 70, 39},
    {"IDC_SYM", IDC_SYM, ControlClass::Button, "Sym", kRadio | WS_GROUP, 0, 321, 125, 60, 10},
    {"IDC_ASYM", IDC_ASYM, ControlClass::Button, "Asym", kRadio, 0, 321, 138, 60, 10},
    {"", IDC_STATIC, ControlClass::Button, "MPG (Manual Pulse Generator) Settings", BS_GROUPBOX, 0, 93, 153, 221, 33},
    {"", IDC_STATIC, ControlClass::Static, "Max. Frequency(Hz):", kRowLabel, 0, 98, 165, 68, 14},
    {"IDC_MPG_MAX_FREQ", IDC_MPG_MAX_FREQ, ControlClass::Edit, "", kLeftEdit, WS_EX_CLIENTEDGE, 168, 165, 36, 14},
    {"", IDC_STATIC, ControlClass::Static, "Output-Pulse Ratio:", kRowLabel, 0, 208, 165, 63, 14},
    {"IDC_MPG_RATIO", IDC_MPG_RATIO, ControlClass::Edit, "", kLeftEdit, WS_EX_CLIENTEDGE, 273, 165, 36, 14},
    {"", IDC_STATIC, ControlClass::Static, "Servo of/off:", kRowLabel, 0, 316, 167, 27, 20},
    not_visible({"IDC_SERVO_ON", IDC_SERVO_ON, ControlClass::Static, "IDI_SERVO_ON", kLamp, 0, 344, 167, 20, 20}),
    {"IDC_SERVO_OFF", IDC_SERVO_OFF, ControlClass::Static, "IDI_SERVO_OFF", kLamp, 0, 344, 167, 20, 20},
    {"", IDC_STATIC, ControlClass::Button, "Axis Status", BS_GROUPBOX, 0, 93, 187, 289, 41},
    // The labels longer than their column take two lines, from just under the
    // frame, ending on the line above the readouts as the one-line label does.
    {"", IDC_STATIC, ControlClass::Static, "Logic Position", SS_LEFT, 0, 97, 199, 58, 8},
    {"IDC_LOGIC_POS", IDC_LOGIC_POS, ControlClass::Edit, "", kReadout, WS_EX_CLIENTEDGE, 97, 208, 40, 14},
    {"", IDC_STATIC, ControlClass::Static, "Encoder Position", SS_LEFT, 0, 156, 192, 54, 16},
    {"IDC_ENC_POS", IDC_ENC_POS, ControlClass::Edit, "", kReadout, WS_EX_CLIENTEDGE, 153, 208, 40, 14},
    {"", IDC_STATIC, ControlClass::Static, "Current Speed", SS_LEFT, 0, 211, 192, 56, 16},
    {"IDC_CUR_SPEED", IDC_CUR_SPEED, ControlClass::Edit, "", kReadout, WS_EX_CLIENTEDGE, 211, 208, 40, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS", kRowLabel, 0, 252, 208, 16, 14},
    {"", IDC_STATIC, ControlClass::Static, "Current Acceleration", SS_LEFT, 0, 268, 192, 70, 16},
    {"IDC_CUR_ACC", IDC_CUR_ACC, ControlClass::Edit, "", kReadout, WS_EX_CLIENTEDGE, 268, 208, 40, 14},
    {"", IDC_STATIC, ControlClass::Static, "PPS/Sec", kRowLabel, 0, 309, 208, 30, 14},
    {"IDC_CLEAR", IDC_CLEAR, ControlClass::Button, "Clear", kButton, 0, 339, 197, 41, 25},
    {"", IDC_STATIC, ControlClass::Button, "Limit Switch and Homing Signals", BS_GROUPBOX, 0, 93, 231, 169, 40},
    {"", IDC_STATIC, ControlClass::Static, "LMT-", SS_CENTER, 0, 98, 241, 24, 7},
    {"IDC_LMTM_OFF", IDC_LMTM_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 100, 248, 20, 20},
    {"IDC_LMTM_ON", IDC_LMTM_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 100, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "SLMT-", SS_CENTER, 0, 125, 241, 24, 7},
    {"IDC_SLMTM_OFF", IDC_SLMTM_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 127, 248, 20, 20},
    {"IDC_SLMTM_ON", IDC_SLMTM_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 127, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "ORG", SS_CENTER, 0, 152, 241, 24, 7},
    {"IDC_ORG_OFF", IDC_ORG_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 154, 248, 20, 20},
    {"IDC_ORG_ON", IDC_ORG_ON, ControlClass::Static, "IDI_LAMP_AMBER", kLamp, 0, 154, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "NORG", SS_CENTER, 0, 179, 241, 24, 7},
    {"IDC_NORG_OFF", IDC_NORG_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 181, 248, 20, 20},
    {"IDC_NORG_ON", IDC_NORG_ON, ControlClass::Static, "IDI_LAMP_GREEN", kLamp, 0, 181, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "SLMT+", SS_CENTER, 0, 206, 241, 24, 7},
    {"IDC_SLMTP_OFF", IDC_SLMTP_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 208, 248, 20, 20},
    {"IDC_SLMTP_ON", IDC_SLMTP_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 208, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "LMT+", SS_CENTER, 0, 233, 241, 24, 7},
    {"IDC_LMTP_OFF", IDC_LMTP_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 235, 248, 20, 20},
    {"IDC_LMTP_ON", IDC_LMTP_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 235, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Button, "Servo Input Signals", BS_GROUPBOX, 0, 275, 232, 107, 39},
    {"", IDC_STATIC, ControlClass::Static, "DRV", SS_CENTER, 0, 280, 241, 24, 7},
    {"IDC_DRV_OFF", IDC_DRV_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 282, 248, 20, 20},
    {"IDC_DRV_ON", IDC_DRV_ON, ControlClass::Static, "IDI_LAMP_AMBER", kLamp, 0, 282, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "INP", SS_CENTER, 0, 305, 241, 24, 7},
    {"IDC_INP_OFF", IDC_INP_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 307, 248, 20, 20},
    {"IDC_INP_ON", IDC_INP_ON, ControlClass::Static, "IDI_LAMP_GREEN", kLamp, 0, 307, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "ALM", SS_CENTER, 0, 330, 241, 24, 7},
    {"IDC_ALM_OFF", IDC_ALM_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 332, 248, 20, 20},
    {"IDC_ALM_ON", IDC_ALM_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 332, 248, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "EMG", SS_CENTER, 0, 355, 241, 24, 7},
    {"IDC_EMG_OFF", IDC_EMG_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 357, 248, 20, 20},
    {"IDC_EMG_ON", IDC_EMG_ON, ControlClass::Static, "IDI_LAMP_RED", kLamp, 0, 357, 248, 20, 20},
    {"IDOK", IDOK, ControlClass::Button, "To Config", kButton, 0, 5, 277, 62, 25},
    {"IDC_RESET", IDC_RESET, ControlClass::Button, "Reset", kButton, 0, 71, 277, 60, 25},
    {"IDC_REVERSE", IDC_REVERSE, ControlClass::Button, "Reverse", kButton, 0, 192, 277, 50, 25},
    {"IDC_STOP", IDC_STOP, ControlClass::Button, "Stop", kButton, 0, 244, 277, 41, 25},
    {"IDC_FORWARD", IDC_FORWARD, ControlClass::Button, "Forward", kButton, 0, 287, 277, 54, 25},
    {"IDCANCEL", IDCANCEL, ControlClass::Button, "Return", kButton, 0, 343, 277, 48, 25},
};

// The template number differs per build while the name and the controls stay the same.
// DS_SHELLFONT includes the flag that makes the font name and the size of 8 points take effect.
// The frame cannot be resized, so the fixed coordinates need no layout code, and the close box
// from WS_SYSMENU sends IDCANCEL, the same command as the Return button.
constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_BASIC_OPERATION), "IDD_BASIC_OPERATION", "Basic Operation",
     DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, kWidth, kHeight, kFont, 8, kControls},
};

using utility::picture;

// The numbers are the build's base plus a fixed offset, so IDI_STOP is 240 + 6 = 246 in the
// Unicode build and 200 + 6 = 206 in the other. A new picture needs an offset that is still free,
// from 10 up. The servo lamps named in the control table are not listed here, because they belong
// to the Axis Configuration dialog; its pictures have to be present in the program as well.
const PictureResource kIcons[] = {
    picture(IDI_LAMP_DARK, "IDI_LAMP_DARK", movra::kLampDark),
    picture(IDI_LAMP_GREEN, "IDI_LAMP_GREEN", movra::kLampGreen),
    picture(IDI_LAMP_RED, "IDI_LAMP_RED", movra::kLampRed),
    picture(IDI_LAMP_AMBER, "IDI_LAMP_AMBER", movra::kLampAmber),
    picture(IDI_FORWARD, "IDI_FORWARD", movra::kForwardIcon),
    picture(IDI_REVERSE, "IDI_REVERSE", movra::kReverseIcon),
    picture(IDI_STOP, "IDI_STOP", movra::kStopIcon),
    picture(IDI_RESET, "IDI_RESET", movra::kResetIcon),
    picture(IDI_CLEAR, "IDI_CLEAR", movra::kClearIcon),
    picture(IDI_TO_CONFIG, "IDI_TO_CONFIG", movra::kToConfigIcon),
};

// Must stay below the tables it gathers and above the registrar: objects in one source file are
// initialised in the order of their definition, so kIcons is filled before the set is built and
// the set before it is registered.
const tavro::ui::ResourceSet kResources{kDialogs, {}, kIcons, {}, "tavro_Movra"};

// Nothing uses this object by name; constructing it at program start is what registers the set. As
// everything here has internal linkage, no other code can refer to this object file, and a linker
// that takes it from a static library would leave it out unless told to keep it.
const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
