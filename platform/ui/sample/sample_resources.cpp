// The sample program's resources: its two dialog templates, its strings and
// its pictures. Sizes are in dialog units of 8 pt "MS Shell Dlg".
#include <array>
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/sample/resource.h"
#include "platform/ui/styles.h"

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::not_visible;
using tavro::ui::DialogTemplate;
using tavro::ui::PaletteKey;
using tavro::ui::PictureResource;

constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// SS_CENTERIMAGE keeps the static at its template size and centres the icon in it, instead of
// resizing the static to the icon.
constexpr DWORD kLamp = SS_ICON | SS_CENTERIMAGE;

// The leading spaces belong to the first entry: OnSelchangeMode copies the text to the status pane
// as it stands.
constexpr std::string_view kModes[] = {"  SA8", "1/1 AB phase", "Pulse/Dir"};

// Lays the read-outs out in rows of four, 28 units apart across and 12 down: read-out 6 is in
// column 2, row 1, at x 200 + 56 = 256 and y 112 + 12 = 124. The argument must be a plain number,
// because #n also builds the name by which tests find the control.
#define READOUT(n) \
    ControlTemplate{"IDC_READOUT" #n, IDC_READOUT0 + n, ControlClass::Static, "0", SS_RIGHT, 0, \
                    static_cast<short>(200 + (n % 4) * 28), static_cast<short>(112 + (n / 4) * 12), 24, 10}

// The order of the rows matters: it is the tab order, and it bounds the radio group. WS_GROUP on
// IDC_RADIO_A opens the group and WS_GROUP on IDC_LAMP_ON, the row after IDC_RADIO_C, closes it,
// so a control inserted between them would join the group. IDC_NAME starts disabled to match the
// unchecked Enable box. The combo box's height of 60 includes its dropped list.
constexpr ControlTemplate kSampleControls[] = {
    {"", IDC_STATIC, ControlClass::Static, "Count:", SS_LEFT, 0, 7, 9, 40, 8},
    {"IDC_COUNT", IDC_COUNT, ControlClass::Edit, "", kEdit | ES_NUMBER | ES_RIGHT, WS_EX_CLIENTEDGE, 50, 7, 60, 12},
    {"", IDC_STATIC, ControlClass::Static, "Name:", SS_LEFT, 0, 7, 25, 40, 8},
    {"IDC_NAME", IDC_NAME, ControlClass::Edit, "", kEdit | WS_DISABLED, WS_EX_CLIENTEDGE, 50, 23, 60, 12},
    {"IDC_READBACK", IDC_READBACK, ControlClass::Edit, "", kEdit | ES_READONLY, WS_EX_CLIENTEDGE, 50, 39, 60, 12},
    {"IDC_MODE", IDC_MODE, ControlClass::ComboBox, "", CBS_DROPDOWN | WS_VSCROLL | kTab, 0, 50, 55, 60, 60, kModes},
    {"IDC_ENABLE", IDC_ENABLE, ControlClass::Button, "Enable", BS_AUTOCHECKBOX | kTab, 0, 7, 73, 60, 10},
    {"IDC_GROUP", IDC_GROUP, ControlClass::Button, "Direction", BS_GROUPBOX, 0, 120, 4, 70, 58},
    {"IDC_RADIO_A", IDC_RADIO_A, ControlClass::Button, "Forward", BS_AUTORADIOBUTTON | WS_GROUP | kTab, 0, 127, 16, 55, 10},
    {"IDC_RADIO_B", IDC_RADIO_B, ControlClass::Button, "Reverse", BS_AUTORADIOBUTTON, 0, 127, 30, 55, 10},
    {"IDC_RADIO_C", IDC_RADIO_C, ControlClass::Button, "Both", BS_AUTORADIOBUTTON, 0, 127, 44, 55, 10},
    // The lit lamp starts hidden, the unlit one at its place shown.
    not_visible({"IDC_LAMP_ON", IDC_LAMP_ON, ControlClass::Static, "IDI_LAMP_GREEN", kLamp | WS_GROUP, 0, 200, 8, 20, 20}),
    {"IDC_LAMP_OFF", IDC_LAMP_OFF, ControlClass::Static, "IDI_LAMP_DARK", kLamp, 0, 200, 8, 20, 20},
    {"IDC_TREE", IDC_TREE, ControlClass::TreeView, "",
     TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER | kTab,
     WS_EX_CLIENTEDGE, 7, 88, 110, 80},
    {"IDC_START", IDC_START, ControlClass::Button, "Start", BS_DEFPUSHBUTTON | kTab, 0, 230, 8, 60, 14},
    {"IDC_ASK", IDC_ASK, ControlClass::Button, "Ask...", BS_PUSHBUTTON | kTab, 0, 230, 26, 60, 14},
    {"IDC_OPEN", IDC_OPEN, ControlClass::Button, "Open...", BS_PUSHBUTTON | kTab, 0, 230, 44, 60, 14},
    {"IDC_WORK", IDC_WORK, ControlClass::Button, "Work...", BS_PUSHBUTTON | kTab, 0, 230, 62, 60, 14},
    {"IDC_DRAWN", IDC_DRAWN, ControlClass::Button, "&Drawn", BS_OWNERDRAW | kTab, 0, 230, 80, 60, 20},
    {"IDC_PICTURE", IDC_PICTURE, ControlClass::Static, "", SS_BITMAP, 0, 125, 70, 60, 40},
    {"IDC_TICKS", IDC_TICKS, ControlClass::Static, "Read-outs:", SS_LEFT, 0, 200, 100, 80, 8},
    READOUT(0), READOUT(1), READOUT(2), READOUT(3), READOUT(4), READOUT(5), READOUT(6),
    READOUT(7), READOUT(8), READOUT(9), READOUT(10), READOUT(11), READOUT(12), READOUT(13),
    READOUT(14), READOUT(15), READOUT(16), READOUT(17), READOUT(18), READOUT(19),
};
#undef READOUT

// The first tick replaces "Working: 0" with "Working: 1". The Close button carries IDOK, so
// CDialog's own OK handling ends the dialog without a map entry.
constexpr ControlTemplate kWorkingControls[] = {
    {"IDC_WORK_TEXT", IDC_WORK_TEXT, ControlClass::Static, "Working: 0", SS_LEFT, 0, 10, 10, 120, 8},
    {"IDC_WORK_ASK", IDC_WORK_ASK, ControlClass::Button, "Ask...", BS_PUSHBUTTON | WS_TABSTOP, 0, 10, 30, 50, 14},
    {"IDOK", IDOK, ControlClass::Button, "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 80, 30, 50, 14},
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The sample's lowest controls end at y 170 of 190, which leaves a strip at the bottom for the
// status bar that OnInitDialog creates.
constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_SAMPLE), "IDD_SAMPLE", "Sample dialog", kDialogStyle, 0, 0, 0, 300, 190, "MS Shell Dlg", 8,
     kSampleControls},
    {static_cast<int>(IDD_WORKING), "IDD_WORKING", "Working", kDialogStyle, 0, 0, 0, 140, 52, "MS Shell Dlg", 8,
     kWorkingControls},
};

// SetIndicators loads a string for each pane, so this one has to exist although SetPaneText later
// replaces what the panes show.
constexpr tavro::ui::StringResource kStrings[] = {{IDS_PANE_BLANK, " "}};

// One palette serves both lamps. A '.' in the pictures has no entry here and stands for a
// transparent pixel.
constexpr PaletteKey kLampColours[] = {{'k', RGB(0, 0, 0)}, {'g', RGB(0, 200, 0)}, {'G', RGB(160, 255, 160)},
                                       {'d', RGB(0, 64, 0)}, {'D', RGB(40, 96, 40)}};
constexpr std::string_view kLampGreen[] = {
    "......kkkk......", "....kkggggkk....", "...kgggGGgggk...", "..kggGGGGggggk..", ".kgGGGGgggggggk.",
    "kggGGggggggggggk", "kggGGggggggggggk", "kggggggggggggggk", "kggggggggggggggk", "kggggggggggggggk",
    ".kggggggggggggk.", ".kggggggggggggk.", "..kggggggggggk..", "...kggggggggk...", "....kkggggkk....",
    "......kkkk......"};
// Letter for letter the green lamp with g and G turned into d and D, so that swapping the two
// statics changes the colour but not the outline.
constexpr std::string_view kLampDark[] = {
    "......kkkk......", "....kkddddkk....", "...kdddDDdddk...", "..kddDDDDddddk..", ".kdDDDDdddddddk.",
    "kddDDddddddddddk", "kddDDddddddddddk", "kddddddddddddddk", "kddddddddddddddk", "kddddddddddddddk",
    ".kddddddddddddk.", ".kddddddddddddk.", "..kddddddddddk..", "...kddddddddk...", "....kkddddkk....",
    "......kkkk......"};

constexpr PaletteKey kCardColours[] = {{'k', RGB(0, 0, 0)}, {'b', RGB(0, 96, 160)}, {'y', RGB(224, 192, 0)}};
// The icon test reads pixels of rows 0, 2 and 3 (transparent, black, and blue inside a black
// edge), so a change to those rows has to be made there too.
constexpr std::string_view kCard[] = {
    "................", "................", "kkkkkkkkkkkkkkkk", "kbbbbbbbbbbbbbbk", "kbyybbbbbbbbbbbk",
    "kbyybbbkkkkbbbbk", "kbbbbbbkkkkbbbbk", "kbbbbbbbbbbbbbbk", "kbyybbbbbbbbbbbk", "kbyybbbbbbbbbbbk",
    "kbbbbbbbbbbbbbbk", "kkkkkkkkkkkkkkkk", "..y.y.y.y.y.y...", "..y.y.y.y.y.y...", "................",
    "................"};
// Draws with 'k' alone from the card's palette. The tree test expects transparent corners at (0,0)
// and (15,15) and black at (7,1) and (7,9).
constexpr std::string_view kAxis[] = {
    "................", ".......k........", "......kkk.......", ".....k.k.k......", ".......k........",
    ".......k........", ".......k........", ".......k.....k..", ".......k......k.", ".......kkkkkkkkk",
    ".......k......k.", ".......k.....k..", ".......k........", "................", "................",
    "................"};

// The lamp statics name their icon by its text, so the names here must match the texts in
// kSampleControls; the tree's pictures are loaded by number. Each picture has to have as many rows
// and columns as its stated size, 16 by 16.
constexpr PictureResource kIcons[] = {
    {IDI_LAMP_GREEN, "IDI_LAMP_GREEN", 16, 16, kLampColours, kLampGreen},
    {IDI_LAMP_DARK, "IDI_LAMP_DARK", 16, 16, kLampColours, kLampDark},
    {IDI_CARD, "IDI_CARD", 16, 16, kCardColours, kCard},
    {IDI_AXIS, "IDI_AXIS", 16, 16, kCardColours, kAxis},
};

constexpr tavro::ui::ResourceSet kResources{kDialogs, kStrings, kIcons, {}, "Sample"};

// Nothing refers to this object by name: constructing it at program start is what hands the
// resources over, before InitInstance creates a dialog. In a static library a linker may leave
// such a file out unless it is told to keep it.
const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
