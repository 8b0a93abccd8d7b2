// The utility's resources, one set per build: the main window's template,
// the status-pane strings of the working dialogs, the icons and the banner.
// Sizes are dialog units of the build's font.
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "utilities/motion/movra_pictures.h"
#include "utilities/motion/movra_resource.h"

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::PictureResource;

#ifdef UNICODE
constexpr std::string_view kCaption = "TavroF Movra Utility";
constexpr std::string_view kFont = "Tahoma";
#else
constexpr std::string_view kCaption = "tavro_Movra";
constexpr std::string_view kFont = "MS Shell Dlg";
#endif

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The banner across the top, the three navigation buttons in a row below it,
// each wide enough for its icon and caption with a margin on both sides.
constexpr ControlTemplate kMainControls[] = {
    {"IDC_PICTURE", IDC_PICTURE, ControlClass::Static, "", SS_BITMAP, 0, 52, 7, 187, 69},
    {"IDC_CONFIGURATION", IDC_CONFIGURATION, ControlClass::Button, "Configuration", kButton, 0, 7, 84, 90, 30},
    {"IDC_BASIC_OPERATION", IDC_BASIC_OPERATION, ControlClass::Button, "Basic Operation", kButton, 0, 101, 84, 90, 30},
    {"IDC_INTERPOLATION", IDC_INTERPOLATION, ControlClass::Button, "Interpolation", kButton, 0, 195, 84, 90, 30},
};

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_TAVRO_MOVRA_DIALOG), "IDD_TAVRO_MOVRA_DIALOG", kCaption, kDialogStyle, 0, 0, 0, 292, 121,
     kFont, 8, kMainControls},
};

constexpr tavro::ui::StringResource kStrings[] = {
    {IDS_PANE_FIRST, " "}, {IDS_PANE_SECOND, " "}, {IDS_PANE_THIRD, " "}};

using utility::picture;

const PictureResource kIcons[] = {
    picture(IDR_MAINFRAME, "IDR_MAINFRAME", movra::kAppIcon),
    picture(IDI_CONFIGURATION, "IDI_CONFIGURATION", movra::kConfigIcon),
    picture(IDI_BASIC_OPERATION, "IDI_BASIC_OPERATION", movra::kBasicIcon),
    picture(IDI_INTERPOLATION, "IDI_INTERPOLATION", movra::kInterpIcon),
};

const PictureResource kBitmaps[] = {picture(IDB_MOVRA_PICTURE, "IDB_MOVRA_PICTURE", movra::kBanner)};

const tavro::ui::ResourceSet kResources{kDialogs, kStrings, kIcons, kBitmaps, "tavro_Movra"};

const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
