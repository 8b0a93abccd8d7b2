// Vorpan's resources, one set per build: the dialog template, the status-pane
// strings and the icons. Sizes are dialog units of the build's font.
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "utilities/remote_io/vorpan_pictures.h"
#include "utilities/remote_io/vorpan_resource.h"

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::PictureResource;

#ifdef UNICODE
// Describes the dialog as constant tables and hands them over when the program starts. The build's
// constants and the coordinate arrays feed a macro that makes five controls for each of the 16
// bits; these join the fixed controls in one list, which the dialog template refers to. Dialog,
// strings and icons are then gathered in one resource set, and a static registrar passes that set
// on during static initialization.
constexpr std::string_view kCaption = "TavroF Vorpan";
constexpr std::string_view kFont = "Tahoma";
constexpr short kWidth = 318, kHeight = 228, kTreeHeight = 202;
constexpr short kOutputRowsDown = 1;  // the check boxes and their labels
#else
constexpr std::string_view kCaption = "Vorpan";
constexpr std::string_view kFont = "MS Shell Dlg";
constexpr short kWidth = 314, kHeight = 225, kTreeHeight = 205;
constexpr short kOutputRowsDown = 0;
#endif

// Indexes 0 to 7 are groups and index 8 is "None". The two blanks before SA8 and SA9 are part of
// the text, so a search or comparison by text has to include them.
constexpr std::string_view kDiGroups[] = {"  SA8", "  SA9", "SA10", "SA11", "SA12", "SA13", "SA14", "SA15", "None"};
constexpr std::string_view kDoGroups[] = {"RA0", "RA1", "RA2", "RA3", "RA4", "RA5", "RA6", "RA7", "None"};

// Bits 0 to 7 in the first row, 8 to 15 in the second, at these columns.
constexpr short kLampX[] = {118, 140, 162, 183, 204, 225, 246, 269};
// Each box lies five or six units right of its lamp's left edge, which puts the 9 wide box under
// the middle of the 20 wide lamp.
constexpr short kBoxX[] = {124, 146, 168, 189, 210, 231, 252, 274};
constexpr short kLampY[] = {45, 81}, kLampLabelY[] = {37, 71};
// Only the boxes and their labels take the shift; the frame and the button stay put. With a shift
// of 1 the lower boxes end at 178 + 9 = 187, two units above the button at 189.
constexpr short kBoxY[] = {151 + kOutputRowsDown, 177 + kOutputRowsDown};
constexpr short kBoxLabelY[] = {138 + kOutputRowsDown, 164 + kOutputRowsDown};

// The lit and unlit lamps of a bit share one rectangle, so the bit's state shows by which of the
// two is visible.
constexpr DWORD kLamp = SS_ICON | SS_CENTERIMAGE;
// CBS_DROPDOWN leaves the text editable, so it may match no list entry. Without CBS_SORT, entries
// keep the order in which they are added.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;

// The controls of input bit n and of output bit n (n is a literal, for the names).
// Each bit's number stands centred over its lamp or its check box.
#define VORPAN_BIT_CONTROLS(n)                                                                                     \
    ControlTemplate{"IDC_DI_BIT_LABEL" #n, IDC_DI_BIT_LABEL0 + n, ControlClass::Static, #n, SS_CENTER, 0,         \
                    kLampX[n % 8], kLampLabelY[n / 8], 20, 8},                                                     \
        ControlTemplate{"IDC_DI_LAMP_ON" #n, IDC_DI_LAMP_ON0 + n, ControlClass::Static, "IDI_LAMP_ON", kLamp, 0,  \
                        kLampX[n % 8], kLampY[n / 8], 20, 20},                                                     \
        ControlTemplate{"IDC_DI_LAMP_OFF" #n, IDC_DI_LAMP_OFF0 + n, ControlClass::Static, "IDI_LAMP_OFF", kLamp,  \
                        0, kLampX[n % 8], kLampY[n / 8], 20, 20},                                                  \
        ControlTemplate{"IDC_DO_BIT" #n, IDC_DO_BIT0 + n, ControlClass::Button, "", BS_AUTOCHECKBOX | WS_TABSTOP, \
                        0, kBoxX[n % 8], kBoxY[n / 8], 9, 9},                                                      \
        ControlTemplate{"", IDC_STATIC, ControlClass::Static, #n, SS_CENTER, 0, kBoxX[n % 8] - 3, kBoxLabelY[n / 8], \
                        15, 8}

// Template order is also the tab order: tree, input group, output group, boxes 0 to 15, button.
// For bit 10 the macro takes column 10 % 8 = 2 and row 10 / 8 = 1, giving the lit lamp number 1037
// at (162, 81) and the check box number 1021 at x 168. The combo boxes' height of 99 includes the
// dropped-down list.
constexpr ControlTemplate kControls[] = {
    {"IDC_CARD_TREE", IDC_CARD_TREE, ControlClass::TreeView, "",
     TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE, 5, 7,
     96, kTreeHeight},
    {"IDC_DI_FRAME", IDC_DI_FRAME, ControlClass::Button, "SAn (Digital Input) Status", BS_GROUPBOX, 0, 105, 7, 201,
     98},
    {"", IDC_STATIC, ControlClass::Static, "DI Module Group Address :", SS_CENTER, 0, 113, 18, 109, 12},
    {"IDC_DI_GROUP", IDC_DI_GROUP, ControlClass::ComboBox, "", kCombo, 0, 227, 16, 73, 99, kDiGroups},
    {"IDC_DO_FRAME", IDC_DO_FRAME, ControlClass::Button, "RAn (Digital Output) Set", BS_GROUPBOX, 0, 106, 105, 201,
     106},
    {"", IDC_STATIC, ControlClass::Static, "DO Module Group Address :", SS_CENTER, 0, 113, 120, 109, 12},
    {"IDC_DO_GROUP", IDC_DO_GROUP, ControlClass::ComboBox, "", kCombo, 0, 227, 119, 73, 99, kDoGroups},
    VORPAN_BIT_CONTROLS(0), VORPAN_BIT_CONTROLS(1), VORPAN_BIT_CONTROLS(2), VORPAN_BIT_CONTROLS(3),
    VORPAN_BIT_CONTROLS(4), VORPAN_BIT_CONTROLS(5), VORPAN_BIT_CONTROLS(6), VORPAN_BIT_CONTROLS(7),
    VORPAN_BIT_CONTROLS(8), VORPAN_BIT_CONTROLS(9), VORPAN_BIT_CONTROLS(10), VORPAN_BIT_CONTROLS(11),
    VORPAN_BIT_CONTROLS(12), VORPAN_BIT_CONTROLS(13), VORPAN_BIT_CONTROLS(14), VORPAN_BIT_CONTROLS(15),
    {"IDC_DO_OUTPUT", IDC_DO_OUTPUT, ControlClass::Button, "DO Output", BS_PUSHBUTTON | WS_TABSTOP, 0, 239, 189, 59,
     20},
};
#undef VORPAN_BIT_CONTROLS

// There is no sizing border, so the fixed coordinates above need no layout code for a resized
// window.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_REMOTE_IO), "IDD_REMOTE_IO", kCaption, kDialogStyle, 0, 0, 0, kWidth, kHeight, kFont, 8,
     kControls},
};

// The numbers do not rise in pane order (the third lies between the first and the second), so
// refer to panes by name and not by counting up from the first.
constexpr tavro::ui::StringResource kStrings[] = {
    {IDS_PANE_FIRST, " "}, {IDS_PANE_SECOND, " "}, {IDS_PANE_THIRD, " "}};

using utility::picture;

// The lamp controls name their icons by text, so "IDI_LAMP_ON" and "IDI_LAMP_OFF" must be spelled
// here as in the macro; the numbers differ between the builds.
const PictureResource kIcons[] = {
    picture(IDI_APP_ICON, "IDI_APP_ICON", vorpan::kAppIcon),
    picture(IDI_LAMP_ON, "IDI_LAMP_ON", vorpan::kLitLamp),
    picture(IDI_LAMP_OFF, "IDI_LAMP_OFF", vorpan::kUnlitLamp),
    picture(IDI_CARD, "IDI_CARD", vorpan::kCardIcon),
};

const tavro::ui::ResourceSet kResources{kDialogs, kStrings, kIcons, {}, "Vorpan"};

// Constructing this object does the registering; nothing here uses it by name. It must stay below
// kResources, since objects in one file are initialized in order of definition.
const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
