#include "platform/ui/core/dialog_create.h"

#include "platform/ui/core/tree.h"
#include "platform/ui/gdi.h"

namespace tavro::ui {

namespace {

Kind kind_of(ControlClass c) {
    switch (c) {
    case ControlClass::Button: return Kind::Button;
    case ControlClass::Edit: return Kind::Edit;
    case ControlClass::Static: return Kind::Static;
    case ControlClass::ComboBox: return Kind::ComboBox;
    case ControlClass::TreeView: return Kind::TreeView;
    case ControlClass::StatusBar: return Kind::StatusBar;
    }
    return Kind::Static;
}

// Top-level windows are placed on the controller's 1024 x 768 screen.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Caption and frame around a dialog's client area.
constexpr int kFrame = 3;
constexpr int kCaption = 19;

void create_control(Window& dialog, const ControlTemplate& c) {
    Desktop& d = Desktop::get();
    Window& w = d.create(kind_of(c.kind), &dialog, nullptr);
    w.id = c.id;
    w.name = std::string(c.name);
    w.style = c.hidden ? (c.style | WS_CHILD) & ~WS_VISIBLE : c.style | WS_CHILD | WS_VISIBLE;
    w.ex_style = c.ex_style;
    w.rect = pixels_of(dialog.dialog->units, c.x, c.y, c.cx, c.cy);
    if (w.kind == Kind::Static && (c.style & SS_TYPEMASK) == SS_ICON) {
        w.image_icon = icon_by_name(c.text);
    } else {
        w.text = std::string(c.text);
    }
    for (std::string_view item : c.items) {
        w.items.emplace_back(item);
        w.item_data.push_back(0);
    }
    if (w.kind == Kind::TreeView) tree_of(w);
    if (w.kind == Kind::Button && w.button_type() == BS_DEFPUSHBUTTON) dialog.dialog->def_id = static_cast<UINT>(w.id);
    if (d.view != nullptr) d.view->created(w.handle());
}

}  // namespace

HICON icon_by_name(std::string_view name) {
    const PictureResource* icon = find_icon(name);
    return icon == nullptr ? nullptr : LoadIcon(nullptr, icon->id);
}

Window& create_dialog(const DialogTemplate& t, Window* owner, CWnd& object) {
    Desktop& d = Desktop::get();
    Window& w = d.create(Kind::Dialog, nullptr, owner);
    w.dialog = std::make_unique<DialogState>();
    w.dialog->templ = &t;
    w.dialog->units = base_units(t.font_face, t.point_size);
    w.dialog->def_id = 0;
    w.id = t.id;
    w.name = std::string(t.name);
    w.style = t.style & ~WS_VISIBLE;
    w.ex_style = t.ex_style;
    w.text = std::string(t.caption);
    RECT client = pixels_of(w.dialog->units, 0, 0, t.cx, t.cy);
    int width = client.right, height = client.bottom;
    // Centred on the owner, else on the screen; the client area is what the
    // template sizes (the caption and frame lie outside it).
    RECT area{0, 0, kScreenWidth, kScreenHeight};
    if (owner != nullptr) ::GetWindowRect(owner->handle(), &area);
    int x = area.left + ((area.right - area.left) - width) / 2;
    int y = area.top + ((area.bottom - area.top) - height) / 2;
    x = std::max(x, kFrame);
    y = std::max(y, kFrame + kCaption);
    w.rect = RECT{x, y, x + width, y + height};
    object.Attach(w.handle());
    if (d.view != nullptr) d.view->created(w.handle());
    for (const ControlTemplate& c : t.controls) create_control(w, c);
    return w;
}

void init_dialog(Window& dialog) {
    Desktop& d = Desktop::get();
    HWND h = dialog.handle();
    Window* first = next_tab_item(dialog, nullptr, false);
    HWND first_handle = first == nullptr ? nullptr : first->handle();
    LRESULT focus_first = send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_handle), 0);
    Window* w = window(h);
    if (w == nullptr) return;
    if (focus_first != 0) {
        Window* target = window(first_handle);
        if (target == nullptr || !takes_input(*target)) target = next_tab_item(*w, nullptr, false);
        if (target != nullptr) {
            d.set_focus(target);
            if (target->kind == Kind::Edit) send(*target, EM_SETSEL, 0, -1);
        }
    }
    if ((w = window(h)) == nullptr) return;
    show(*w, true);
}

Window* modal_owner(HWND given) {
    Desktop& d = Desktop::get();
    if (Window* g = window(given)) return top_level_of(*g);
    return d.modal_stack.empty() ? nullptr : d.modal_stack.back();
}

INT_PTR run_dialog(Window& dialog, Window* owner) {
    Desktop& d = Desktop::get();
    HWND h = dialog.handle();
    HWND owner_handle = owner == nullptr ? nullptr : owner->handle();
    bool owner_was_enabled = owner != nullptr && owner->enabled();
    HWND owner_focus = owner == nullptr ? nullptr : GetFocus();
    if (owner_was_enabled) enable(*owner, false);
    dialog.dialog->modal = true;
    // On the stack of open dialogs from its creation: a message box its
    // OnInitDialog shows is owned by it.
    d.modal_stack.push_back(&dialog);
    init_dialog(dialog);
    INT_PTR result = -1;
    Window* w = window(h);
    if (w != nullptr && !w->dialog->ended) {
        result = d.run_modal(*w);
    } else if (w != nullptr) {
        result = w->dialog->result;
    }
    d.modal_stack.erase(std::remove(d.modal_stack.begin(), d.modal_stack.end(), &dialog), d.modal_stack.end());
    if ((w = window(h)) != nullptr) {
        if (d.spy != nullptr) d.spy->level_ended(w->dialog->level_name, result);
        show(*w, false);
    }
    if (Window* o = window(owner_handle); o != nullptr && owner_was_enabled) {
        enable(*o, true);
        if (Window* f = window(owner_focus); f != nullptr && takes_input(*f)) d.set_focus(f);
    }
    if ((w = window(h)) != nullptr) d.destroy(*w);
    return result;
}

}  // namespace tavro::ui
