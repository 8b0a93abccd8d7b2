// The registered resource sets and lookups in them.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/ui/cstring.h"
#include "platform/ui/resources.h"
#include "platform/win32/text.h"

namespace tavro::ui {

namespace {

// Keeps the process-wide list of registered resource sets, looks up items in them by id or name,
// and converts dialog units to pixels. The list holds pointers, so a set must stay alive and in
// place until it is unregistered. Lookups go through find_in, which starts at the newest set. The
// list is a function static, so it exists even when a set is registered during static
// initialisation.
std::vector<const ResourceSet*>& sets() {
    static std::vector<const ResourceSet*> all;
    return all;
}

// The member pointer chooses which span of each set to search. If two sets both hold string 100,
// the one registered last answers; within a set the first match does. The result points into the
// set's own data, or is null.
template <class T, class F>
const T* find_in(std::span<const T> ResourceSet::*field, F match) {
    auto& all = sets();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        for (const T& item : (*it)->*field) {
            if (match(item)) return &item;
        }
    }
    return nullptr;
}

// Rows must give every pixel: a picture of the wrong shape is a programming
// error found at start-up.
void check_pictures(std::span<const PictureResource> pictures) {
    for (const auto& p : pictures) {
        if (static_cast<int>(p.rows.size()) != p.height) throw std::logic_error("picture rows: " + std::string(p.name));
        for (auto row : p.rows) {
            if (static_cast<int>(row.size()) != p.width) throw std::logic_error("picture row width: " + std::string(p.name));
        }
    }
}

}  // namespace

// Both checks come before the push, so a set that throws is not left in the list.
void register_resources(const ResourceSet& set) {
    check_pictures(set.icons);
    check_pictures(set.bitmaps);
    sets().push_back(&set);
}

// Sets are matched by address, not by content. A set registered twice is removed entirely by one
// call, and an unknown one changes nothing.
void unregister_resources(const ResourceSet& set) {
    auto& all = sets();
    all.erase(std::remove(all.begin(), all.end(), &set), all.end());
}

const DialogTemplate* find_dialog(int id) {
    return find_in(&ResourceSet::dialogs, [id](const DialogTemplate& d) { return d.id == id; });
}

const DialogTemplate* find_dialog(std::string_view name) {
    return find_in(&ResourceSet::dialogs, [name](const DialogTemplate& d) { return d.name == name; });
}

const StringResource* find_string(UINT id) {
    return find_in(&ResourceSet::strings, [id](const StringResource& s) { return s.id == id; });
}

const PictureResource* find_icon(int id) {
    return find_in(&ResourceSet::icons, [id](const PictureResource& p) { return p.id == id; });
}

const PictureResource* find_icon(std::string_view name) {
    return find_in(&ResourceSet::icons, [name](const PictureResource& p) { return p.name == name; });
}

const PictureResource* find_bitmap(int id) {
    return find_in(&ResourceSet::bitmaps, [id](const PictureResource& p) { return p.id == id; });
}

std::string_view app_title() {
    auto& all = sets();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->app_title.empty()) return (*it)->app_title;
    }
    return {};
}

std::string string_resource_utf8(UINT id, bool* found) {
    const StringResource* s = find_string(id);
    // Lets a caller tell a missing string from one whose text is empty, as both return "".
    if (found != nullptr) *found = s != nullptr;
    return s == nullptr ? std::string() : std::string(s->text);
}

int control_id(const DialogTemplate& dialog, std::string_view name) {
    for (const auto& c : dialog.controls) {
        if (c.name == name) return c.id;
    }
    return -1;
}

std::string_view control_name(const DialogTemplate& dialog, int id) {
    for (const auto& c : dialog.controls) {
        if (c.id == id) return c.name;
    }
    return {};
}

namespace {

struct FontUnits {
    std::string_view face;
    int point_size;
    BaseUnits units;
};

// The base units of the dialog fonts at 96 dots per inch.
constexpr FontUnits kFontUnits[] = {
    {"MS Shell Dlg", 8, {6, 13}},
    {"MS Shell Dlg 2", 8, {6, 13}},
    {"MS Sans Serif", 8, {6, 13}},
    {"Tahoma", 8, {6, 13}},
};

// Rounds to the nearest, halves away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and
// -7 gives -11. The denominator must be positive.
int mul_div(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product >= 0 ? product + denominator / 2 : product - denominator / 2) / denominator);
}

}  // namespace

BaseUnits base_units(std::string_view font_face, int point_size) {
    for (const auto& f : kFontUnits) {
        // The face is compared without regard to case, but the size must match exactly.
        if (platform::iequals(f.face, font_face) && f.point_size == point_size) return f.units;
    }
    // Other fonts: an average character about 3/4 of the point size wide.
    return BaseUnits{std::max(1, point_size * 3 / 4), std::max(1, point_size * 13 / 8)};
}

RECT pixels_of(const BaseUnits& units, short x, short y, short cx, short cy) {
    // The right and bottom edges are converted, not the width and height, so adjoining controls
    // meet without a gap. With x = 1, cx = 1 and a base width of 6, the edges are 2 and 3; a
    // neighbour at x = 2 also starts at pixel 3.
    return RECT{mul_div(x, units.x, 4), mul_div(y, units.y, 8), mul_div(x + cx, units.x, 4), mul_div(y + cy, units.y, 8)};
}

}  // namespace tavro::ui
