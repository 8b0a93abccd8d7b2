#pragma once
// Resources as data: dialog templates, string tables, icons and bitmaps. A
// program describes its resources in constexpr tables, one set per build,
// and registers the set once (a ResourceRegistrar at namespace scope). Texts
// are UTF-8 in both builds; the library hands them out in the build's form.
//
// Controls carry their symbolic name beside their number, because the builds
// number their controls differently: tests address controls by name.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/types.h"

namespace tavro::ui {

// The predefined window classes a template names.
enum class ControlClass : std::uint8_t { Button, Edit, Static, ComboBox, TreeView, StatusBar };

struct ControlTemplate {
    std::string_view name;  // symbolic id ("IDC_ADD_REG0"); empty for IDC_STATIC
    int id;
    ControlClass kind;
    std::string_view text;  // caption, or the name of an icon resource for SS_ICON statics
    DWORD style;            // WS_CHILD is implied, and WS_VISIBLE unless `hidden`
    DWORD ex_style;
    short x, y, cx, cy;     // dialog units
    // Entries a combo box starts with (the template's data).
    std::span<const std::string_view> items = {};
    // Created without WS_VISIBLE (a resource script's NOT WS_VISIBLE); set with not_visible().
    bool hidden = false;
};

// A control the template creates hidden: not_visible(ControlTemplate{...}).
constexpr ControlTemplate not_visible(ControlTemplate c) {
    c.hidden = true;
    return c;
}

struct DialogTemplate {
    int id;
    std::string_view name;  // "IDD_REMOTE_IO"
    std::string_view caption;
    DWORD style;
    DWORD ex_style;
    short x, y, cx, cy;     // dialog units
    std::string_view font_face;  // "MS Shell Dlg", "Tahoma"
    int point_size;
    std::span<const ControlTemplate> controls;
};

struct StringResource {
    UINT id;
    std::string_view text;
};

// A picture drawn as rows of characters, each a key into the palette; a key
// missing from the palette (by convention '.') is transparent (the mask).
struct PaletteKey {
    char key;
    COLORREF colour;
};

struct PictureResource {
    int id;
    std::string_view name;
    int width, height;
    std::span<const PaletteKey> palette;
    std::span<const std::string_view> rows;  // `height` rows of `width` keys, top row first
};

struct ResourceSet {
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const PictureResource> icons;
    std::span<const PictureResource> bitmaps;
    // The application title: the caption of the application's message boxes.
    std::string_view app_title;
};

// Resources are looked up in the newest registered set first.
void register_resources(const ResourceSet& set);
void unregister_resources(const ResourceSet& set);

struct ResourceRegistrar {
    explicit ResourceRegistrar(const ResourceSet& set) : set_(set) { register_resources(set_); }
    ~ResourceRegistrar() { unregister_resources(set_); }
    ResourceRegistrar(const ResourceRegistrar&) = delete;
    ResourceRegistrar& operator=(const ResourceRegistrar&) = delete;

private:
    const ResourceSet& set_;
};

const DialogTemplate* find_dialog(int id);
const DialogTemplate* find_dialog(std::string_view name);
const StringResource* find_string(UINT id);
const PictureResource* find_icon(int id);
const PictureResource* find_icon(std::string_view name);
const PictureResource* find_bitmap(int id);
std::string_view app_title();

// A control's number by its symbolic name in a template (-1: none there).
int control_id(const DialogTemplate& dialog, std::string_view name);
std::string_view control_name(const DialogTemplate& dialog, int id);

// Dialog units to pixels through the font's base units (as the platform
// converts them): x * base_x / 4, y * base_y / 8.
struct BaseUnits {
    int x, y;
};
BaseUnits base_units(std::string_view font_face, int point_size);
RECT pixels_of(const BaseUnits& units, short x, short y, short cx, short cy);

}  // namespace tavro::ui
