#pragma once
// Pop-up menus: `CMenu`, a plain menu, and `BCMenu`, a menu whose items are
// drawn by their owner (it measures them and finds their keyboard
// shortcuts). Menus are data, as the other resources: a program registers
// its menu templates with a MenuRegistrar and loads them by number.
//
// Headless, tracking a pop-up menu shows nothing: it records what was shown
// (items, place, flags, owner) and takes the command a test arranged with
// answer_next_menu (none: the menu is dismissed). With TPM_RETURNCMD the
// command is returned; otherwise it is posted to the owner as WM_COMMAND.
// A BCMenu's items are owner-drawn: tracking one first sends the owner
// WM_MEASUREITEM for each of them, as the platform does when it shows them.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

class CWnd;

inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
inline constexpr UINT MNC_IGNORE = 0;
inline constexpr UINT MNC_EXECUTE = 2;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

namespace tavro::ui {

// An item: a command (id and text), a separator (id 0, no text) or a
// sub-menu (its items in `popup`). Texts are UTF-8; '&' marks the shortcut.
struct MenuItemTemplate {
    UINT id;
    std::string_view text;
    std::span<const MenuItemTemplate> popup = {};
};

struct MenuTemplate {
    int id;
    std::string_view name;
    std::span<const MenuItemTemplate> items;
};

struct MenuRegistrar {
    explicit MenuRegistrar(std::span<const MenuTemplate> menus);
    ~MenuRegistrar();
    MenuRegistrar(const MenuRegistrar&) = delete;
    MenuRegistrar& operator=(const MenuRegistrar&) = delete;

private:
    std::span<const MenuTemplate> menus_;
};

// One pop-up menu tracked.
struct MenuTrack {
    std::vector<std::string> items;  // texts, "" for a separator
    POINT at;
    UINT flags;
    HWND owner;
    std::vector<SIZE> measured;      // what the owner measured for each item (owner-drawn menus)
    UINT chosen;
};

// The command the next tracked menu takes (0: dismissed).
void answer_next_menu(UINT command);
std::vector<MenuTrack> take_menu_tracks();

}  // namespace tavro::ui

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT resource_id);
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const;
    operator HMENU() const { return GetSafeHmenu(); }
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // The sub-menu at `position`, owned by this menu (null: none there).
    CMenu* GetSubMenu(int position) const;
    // With TPM_RETURNCMD the chosen command (0: none); otherwise TRUE, and a
    // chosen command is posted to `owner`.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    static CMenu* FromHandle(HMENU menu);

    struct Item {
        UINT id = 0;
        std::string text;
        std::unique_ptr<CMenu> popup;
    };

protected:
    virtual bool owner_drawn() const { return false; }
    const std::vector<Item>& items() const { return items_; }
    bool loaded_ = false;

private:
    void fill(std::span<const tavro::ui::MenuItemTemplate> items);
    std::vector<Item> items_;
};

class BCMenu : public CMenu {
public:
    BCMenu* GetSubMenu(int position) const { return static_cast<BCMenu*>(CMenu::GetSubMenu(position)); }
    // Whether `menu` is one of BCMenu's menus (or their sub-menus).
    static BOOL IsMenu(HMENU menu);
    // The size of an owner-drawn item: its text in the dialog font's cell,
    // with room for a check mark and a margin.
    void MeasureItem(LPMEASUREITEMSTRUCT item) const;
    // The answer to WM_MENUCHAR: MNC_EXECUTE with the item whose '&' key is
    // `ch` (either case), else MNC_IGNORE.
    static LRESULT FindKeyboardShortcut(UINT ch, UINT flags, CMenu* menu);

protected:
    bool owner_drawn() const override { return true; }
};
