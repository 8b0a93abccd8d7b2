// Cadrel's resources: the dialog template, its pictures and icons. Sizes are
// dialog units of 8 pt "MS Shell Dlg".
#include <string_view>

#include "platform/ui/resources.h"
#include "platform/ui/styles.h"
#include "tools/slot_config/slot_config_resource.h"
#include "tools/slot_config/slot_pictures.h"

namespace {

using tavro::ui::ControlClass;
using tavro::ui::ControlTemplate;
using tavro::ui::DialogTemplate;
using tavro::ui::PictureResource;
using tavro::ui::not_visible;

// The boxes of row s stand level with the tree's item of slot s.
constexpr short kRowY[kRows] = {62, 75, 88, 101, 113, 127, 140, 153};
constexpr short kBoxHeight = 14;
constexpr DWORD kBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED;

#define CADREL_ROW_BOXES(s)                                                                                   \
    not_visible({"IDC_ADD_REG" #s, add_box(s), ControlClass::Button, "Add Reg", kBox, 0, 181, kRowY[s], 56,      \
                 kBoxHeight}),                                                                                \
        not_visible({"IDC_DELETE_REG" #s, delete_box(s), ControlClass::Button, "Delete Reg", kBox, 0, 243,      \
                     kRowY[s], 68, kBoxHeight})

constexpr ControlTemplate kControls[] = {
    {"", IDC_STATIC, ControlClass::Static, "IDI_MODULES", SS_ICON, 0, 20, 11, 20, 20},
    {"", IDC_STATIC, ControlClass::Static, "Auto-detecting the installed modules ", SS_LEFT, 0, 63, 17, 221, 12},
    {"", IDC_STATIC, ControlClass::Static, "TAVRO/QUEMO Modules", SS_LEFT, 0, 194, 42, 117, 15},
    {"IDC_SLOT_TREE", IDC_SLOT_TREE, ControlClass::TreeView, "",
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP, WS_EX_CLIENTEDGE, 9, 62, 160, 158},
    CADREL_ROW_BOXES(0), CADREL_ROW_BOXES(1), CADREL_ROW_BOXES(2), CADREL_ROW_BOXES(3),
    CADREL_ROW_BOXES(4), CADREL_ROW_BOXES(5), CADREL_ROW_BOXES(6), CADREL_ROW_BOXES(7),
    {"IDC_UPDATE_REGISTRIES", IDC_UPDATE_REGISTRIES, ControlClass::Button, "Update Registries",
     BS_PUSHBUTTON | WS_TABSTOP, 0, 181, 176, 125, 22},
    not_visible({"IDC_FLUSH_REGISTRY", IDC_FLUSH_REGISTRY, ControlClass::Button, "Flush Registry", kBox, 0, 225, 201,
                 79, 11}),
    {"IDC_EXIT", IDC_EXIT, ControlClass::Button, "Exit", BS_PUSHBUTTON | WS_TABSTOP, 0, 108, 225, 103, 26},
};
#undef CADREL_ROW_BOXES

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

constexpr DialogTemplate kDialogs[] = {
    {static_cast<int>(IDD_SLOT_CONFIG), "IDD_SLOT_CONFIG", "Tavro/Quemo Configuration Tool", kDialogStyle, 0, 0, 0,
     313, 257, "MS Shell Dlg", 8, kControls},
};

using utility::picture;

const PictureResource kIcons[] = {
    picture(IDI_MODULES, "IDI_MODULES", cadrel::kModulesIcon),
    picture(IDI_TOOL_ICON, "IDI_TOOL_ICON", cadrel::kToolIcon),
};

const PictureResource kBitmaps[] = {
    picture(IDB_SLOT_IMAGES, "IDB_SLOT_IMAGES", cadrel::slot_image_strip()),
};

const tavro::ui::ResourceSet kResources{kDialogs, {}, kIcons, kBitmaps, "Cadrel"};

const tavro::ui::ResourceRegistrar registrar(kResources);

}  // namespace
