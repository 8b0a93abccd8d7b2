// Pop-up menus as data: loaded from registered templates, tracked without a
// screen (what was shown is recorded; a test arranges the choice).
#include "platform/ui/menu.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <set>

#include "platform/ui/core/gdi_state.h"
#include "platform/ui/wnd.h"

namespace tavro::ui {

namespace {

// Holds what all menus share: the registered templates, the menu objects alive, the answer a test
// has arranged and a record of each tracked menu. Loading copies a template into a tree of items
// and submenus. Tracking shows nothing; it asks the owner for sizes when the menu is owner-drawn,
// takes the arranged answer and returns or posts the command. The one mutex is not recursive, and
// creating, destroying or looking up a menu takes it, so no such call may be made while it is
// held.
struct MenuBook {
    std::mutex mutex;
    std::vector<std::span<const MenuTemplate>> sets;  // newest last
    std::set<const CMenu*> live;
    std::vector<MenuTrack> tracks;
    UINT answer = 0;
};

MenuBook& book() {
    // Allocated once and never freed, so menus and registrars with static lifetime can still reach
    // it while the program shuts down.
    static auto& b = *new MenuBook;
    return b;
}

const MenuTemplate* find_menu(UINT id) {
    auto& b = book();
    // Searched from the newest set back, so a later registration overrides an earlier one with the
    // same id.
    for (auto set = b.sets.rbegin(); set != b.sets.rend(); ++set) {
        for (const MenuTemplate& m : *set) {
            if (m.id == static_cast<int>(id)) return &m;
        }
    }
    return nullptr;
}

// The key '&' marks in an item's text (0: none).
char shortcut_of(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled mark is a literal ampersand, so both are skipped: "R&&D &Log" gives 'l'. A
        // lone mark at the very end marks nothing.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The characters an item shows: its text without the '&' marks ("&&" shows one).
std::size_t shown_length(const std::string& text) {
    std::size_t marks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        ++marks;
        // Stepping over the next character makes "&&" count as one mark: "A&&B" has four
        // characters less one mark, so three are shown.
        ++i;
    }
    return char_count_utf8(text) - marks;
}

}  // namespace

MenuRegistrar::MenuRegistrar(std::span<const MenuTemplate> menus) : menus_(menus) {
    std::lock_guard lock(book().mutex);
    book().sets.push_back(menus_);
}

MenuRegistrar::~MenuRegistrar() {
    auto& b = book();
    std::lock_guard lock(b.mutex);
    // The set is recognised by the address of its data, not by its contents, so equal templates
    // registered elsewhere stay.
    auto it = std::find_if(b.sets.begin(), b.sets.end(), [&](const auto& s) { return s.data() == menus_.data(); });
    if (it != b.sets.end()) b.sets.erase(it);
}

void answer_next_menu(UINT command) {
    std::lock_guard lock(book().mutex);
    book().answer = command;
}

std::vector<MenuTrack> take_menu_tracks() {
    std::lock_guard lock(book().mutex);
    return std::exchange(book().tracks, {});
}

}  // namespace tavro::ui

using tavro::ui::book;

CMenu::CMenu() {
    std::lock_guard lock(book().mutex);
    book().live.insert(this);
}

CMenu::~CMenu() {
    // Runs before the lock is taken, because clearing the items destroys the submenus, and their
    // destructors lock the same mutex.
    DestroyMenu();
    std::lock_guard lock(book().mutex);
    book().live.erase(this);
}

void CMenu::fill(std::span<const tavro::ui::MenuItemTemplate> items) {
    for (const auto& t : items) {
        Item item{t.id, std::string(t.text), nullptr};
        if (!t.popup.empty()) {
            // A submenu gets the same kind as its parent. BCMenu::MeasureItem casts submenus to
            // BCMenu without a check and relies on this.
            item.popup.reset(owner_drawn() ? new BCMenu : new CMenu);
            item.popup->fill(t.popup);
            // Submenus are filled directly and not through LoadMenu, so they are marked here;
            // without it they would have no handle and could not be tracked.
            item.popup->loaded_ = true;
        }
        items_.push_back(std::move(item));
    }
}

BOOL CMenu::LoadMenu(UINT resource_id) {
    DestroyMenu();
    const tavro::ui::MenuTemplate* menu = nullptr;
    {
        // The lock covers only the lookup. Filling creates submenus, whose constructors need the
        // mutex.
        std::lock_guard lock(book().mutex);
        menu = tavro::ui::find_menu(resource_id);
    }
    if (menu == nullptr) return FALSE;
    fill(menu->items);
    loaded_ = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!loaded_) return FALSE;
    items_.clear();
    loaded_ = false;
    return TRUE;
}

// The handle is the object's own address, and it is null until the menu is loaded.
HMENU CMenu::GetSafeHmenu() const { return loaded_ ? reinterpret_cast<HMENU>(const_cast<CMenu*>(this)) : nullptr; }

CMenu* CMenu::FromHandle(HMENU menu) {
    auto* m = reinterpret_cast<CMenu*>(menu);
    std::lock_guard lock(book().mutex);
    // The pointer is looked up among the live menus before it is followed, so the handle of a
    // destroyed menu gives null.
    return book().live.count(m) != 0 && m->loaded_ ? m : nullptr;
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(items_.size()); }

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= static_cast<int>(items_.size())) return 0;
    const Item& item = items_[static_cast<std::size_t>(position)];
    // A submenu has no command, so it reports -1 as Windows does; 0 is for a position out of
    // range.
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0 || position >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(position)].popup.get();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    if (!loaded_ || owner == nullptr) return FALSE;
    tavro::ui::MenuTrack track{{}, POINT{x, y}, flags, owner->GetSafeHwnd(), {}, 0};
    for (const Item& item : items_) {
        track.items.push_back(item.text);
        if (!owner_drawn()) continue;
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, reinterpret_cast<ULONG_PTR>(this)};
        // Sent synchronously, so the owner has filled in the sizes by the next line. The mutex is
        // not yet held, so the handler is free to look menus up.
        owner->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        track.measured.push_back(SIZE{static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)});
    }
    {
        std::lock_guard lock(book().mutex);
        // Taking the answer resets it to 0, so it serves one tracking only.
        track.chosen = std::exchange(book().answer, 0);
        book().tracks.push_back(track);
    }
    // The record keeps the answer as arranged, but it takes effect only if it is the id of a
    // command directly in this menu. Submenu entries and id 0 do not count.
    const bool known = std::any_of(items_.begin(), items_.end(),
                                   [&](const Item& i) { return !i.popup && i.id != 0 && i.id == track.chosen; });
    const UINT chosen = known ? track.chosen : 0;
    // With TPM_RETURNCMD the result is the command, or 0 for no choice, and nothing is posted.
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
    if (chosen != 0) owner->PostMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL BCMenu::IsMenu(HMENU menu) { return dynamic_cast<BCMenu*>(CMenu::FromHandle(menu)) != nullptr ? TRUE : FALSE; }

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT item) const {
    if (item == nullptr) return;
    constexpr int kCheckRoom = 16, kMargin = 8;
    for (const Item& i : items()) {
        if (i.popup) {
            static_cast<const BCMenu*>(i.popup.get())->MeasureItem(item);
            continue;
        }
        if (i.id != item->itemID) continue;
        if (i.id == 0) {
            item->itemWidth = 0;
            item->itemHeight = tavro::ui::kLineHeight / 2;
        } else {
            const auto shown = static_cast<int>(tavro::ui::shown_length(i.text));
            // "&Open" shows four characters: 16 + 8 + 4 * 6 = 48 wide, and 13 + 4 = 17 high. An
            // entry with id 0 gets no width and half a line, 6.
            item->itemWidth = static_cast<UINT>(kCheckRoom + kMargin + shown * tavro::ui::kCharWidth);
            item->itemHeight = static_cast<UINT>(tavro::ui::kLineHeight + 4);
        }
        return;
    }
}

LRESULT BCMenu::FindKeyboardShortcut(UINT ch, UINT, CMenu* menu) {
    auto* bc = dynamic_cast<BCMenu*>(menu);
    // Only ASCII keys are matched, since shortcut_of looks at a single byte of UTF-8 text.
    if (bc == nullptr || ch > 0x7F) return MAKELONG(0, MNC_IGNORE);
    const char key = static_cast<char>(std::tolower(static_cast<int>(ch)));
    const auto& items = bc->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The low word is the item's position, not its id, as a WM_MENUCHAR reply needs. When two
        // items share a key, the first wins.
        if (tavro::ui::shortcut_of(items[i].text) == key) return MAKELONG(static_cast<WORD>(i), MNC_EXECUTE);
    }
    return MAKELONG(0, MNC_IGNORE);
}
