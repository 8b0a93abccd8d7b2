#include "platform/ui/fltk/view.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Tree.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/ui/core/gdi_state.h"
#include "platform/ui/core/state.h"
#include "platform/ui/core/tree.h"

namespace tavro::ui::fltk {

namespace {

// Dialog fonts of 8 pt at 96 dots per inch.
constexpr int kFontSize = 11;

// Where a text static puts its text, as the platform draws it: at the top
// (vertically centred with SS_CENTERIMAGE), left, centred or right by its
// type, wrapped at blanks unless the type says no word wrap.
Fl_Align static_text_align(DWORD style) {
    Fl_Align align = FL_ALIGN_INSIDE | ((style & SS_CENTERIMAGE) != 0 ? 0 : FL_ALIGN_TOP);
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return align | FL_ALIGN_WRAP;
    case SS_RIGHT: return align | FL_ALIGN_RIGHT | FL_ALIGN_WRAP;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: return align | FL_ALIGN_LEFT | FL_ALIGN_CLIP;
    default: return align | FL_ALIGN_LEFT | FL_ALIGN_WRAP;
    }
}

HWND handle_of(const Fl_Widget* w) { return static_cast<HWND>(w->user_data()); }

POINT local(const Fl_Widget* w) { return POINT{Fl::event_x() - w->x(), Fl::event_y() - w->y()}; }

Fl_Color colour(COLORREF c) { return fl_rgb_color(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Menu and tree paths treat '/' as a separator and '&' as a shortcut mark.
std::string menu_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '/' || c == '\\') out += '\\';
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

// What was drawn: every control widget counts its draws, every dialog
// window its flushes to the display.
long control_draws = 0;
long window_flushes = 0;

// A widget of FLTK's own that counts its draws.
template <class Base>
class Counted : public Base {
public:
    using Base::Base;
    void draw() override {
        ++control_draws;
        Base::draw();
    }
};

// A widget whose mouse input goes to the core as a person's input; it never
// changes its own state.
template <class Base>
class Mirror : public Counted<Base> {
public:
    Mirror(int x, int y, int w, int h, HWND hwnd) : Counted<Base>(x, y, w, h) { this->user_data(hwnd); }
    int handle(int event) override {
        HWND h = handle_of(this);
        switch (event) {
        case FL_PUSH: input::press(h, local(this)); return 1;
        case FL_RELEASE: input::release(h, local(this)); return 1;
        case FL_DRAG: return 1;
        case FL_ENTER:
        case FL_MOVE: input::mouse_move(h, local(this)); return 1;
        case FL_LEAVE: return 1;
        case FL_FOCUS:
        case FL_UNFOCUS: return 1;
        default: return Base::handle(event);
        }
    }
};

// An edit: its text drawn at the left, centred or at the right by its style
// (FLTK's input draws from the left only); a text wider than the field
// scrolls as FLTK scrolls it.
class Edit : public Mirror<Fl_Input> {
public:
    using Mirror<Fl_Input>::Mirror;
    void draw() override {
        ++control_draws;
        Fl_Boxtype b = box();
        if ((damage() & FL_DAMAGE_ALL) != 0) draw_box(b, color());
        int X = x() + Fl::box_dx(b), Y = y() + Fl::box_dy(b), W = w() - Fl::box_dw(b), H = h() - Fl::box_dh(b);
        Window* c = tavro::ui::window(handle_of(this));
        DWORD align = c == nullptr ? ES_LEFT : c->style & (ES_CENTER | ES_RIGHT);
        if (align != ES_LEFT) {
            fl_font(textfont(), textsize());
            int text = static_cast<int>(fl_width(value())) + kEditMargin;
            if (text < W) {
                int shift = align == ES_RIGHT ? W - text : (W - text) / 2;
                X += shift;
                W -= shift;
            }
        }
        drawtext(X, Y, W, H);
    }

private:
    // Room FLTK keeps around an input's text and caret.
    static constexpr int kEditMargin = 6;
};

// The platform's focus rectangle: a dotted frame inverting every other pixel
// of the face it is drawn on (the pattern of DrawFocusRect).
void draw_focus_rect(int left, int top, int right, int bottom) {
    if (right - left < 1 || bottom - top < 1) return;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    fl_color(colour(~face & 0xFFFFFF));
    for (int x = left; x < right; x += 2) {
        fl_point(x, top);
        fl_point(x, bottom - 1);
    }
    for (int y = top + 2; y < bottom - 1; y += 2) {
        fl_point(left, y);
        fl_point(right - 1, y);
    }
}

bool has_core_focus(const Fl_Widget* w) {
    Window* c = tavro::ui::window(handle_of(w));
    return c != nullptr && Desktop::get().focus == c;
}

// A push button, check box or radio button that shows the core's focus with
// the focus rectangle: a push button's 3 pixels inside its edge, a check box's
// or radio button's around its text. FLTK's own focus box is never drawn.
template <class Base>
class Cued : public Mirror<Base> {
public:
    Cued(int x, int y, int w, int h, HWND hwnd) : Mirror<Base>(x, y, w, h, hwnd) {
        this->clear_visible_focus();
    }
    void draw() override {
        // A check box or radio button has no box of its own: its ground is
        // filled first (in its parent's colour, enabled or not), so that a
        // redraw clears the cue it drew before.
        if constexpr (!std::is_same_v<Base, Fl_Button>) {
            fl_rectf(this->x(), this->y(), this->w(), this->h(), this->parent() != nullptr ? this->parent()->color() : this->color());
        }
        Mirror<Base>::draw();
        if constexpr (std::is_same_v<Base, Fl_Button>) {
            // The default push button's dark frame.
            Window* c = tavro::ui::window(handle_of(this));
            if (c != nullptr && c->button_type() == BS_DEFPUSHBUTTON) {
                fl_color(FL_BLACK);
                fl_rect(this->x(), this->y(), this->w(), this->h());
            }
        }
        if (!has_core_focus(this)) return;
        if constexpr (std::is_same_v<Base, Fl_Button>) {
            draw_focus_rect(this->x() + 3, this->y() + 3, this->x() + this->w() - 3, this->y() + this->h() - 3);
        } else {
            // The text stands after the check mark's square (FLTK's light
            // button layout: the frame's width and 2, the square, 2).
            const char* text = this->label();
            if (text == nullptr || *text == '\0') return;
            int left = this->x() + Fl::box_dx(this->box()) + 2 + this->labelsize() + 2;
            fl_font(this->labelfont(), this->labelsize());
            int tw = 0, th = 0;
            fl_measure(text, tw, th, 0);
            int top = this->y() + (this->h() - th) / 2;
            int right = std::min(left + tw + 2, this->x() + this->w());
            draw_focus_rect(std::max(left - 1, this->x()), std::max(top, this->y()), right,
                            std::min(top + th, this->y() + this->h()));
        }
    }
};

// A combo box. A drop-down one shows the text of its edit part also when
// that text is no entry (typed by a person, or set by the program): FLTK's
// choice shows entries only.
class Choice : public Counted<Fl_Choice> {
public:
    Choice(int x, int y, int w, int h, HWND hwnd) : Counted<Fl_Choice>(x, y, w, h) { user_data(hwnd); }
    std::string edit_text;  // the edit part's text when no entry is selected
    void draw() override {
        Counted<Fl_Choice>::draw();
        if (mvalue() != nullptr || edit_text.empty()) return;
        // Where the choice draws an entry's text: inside its box, left of the arrow.
        Fl_Boxtype b = Fl::scheme() ? FL_UP_BOX : FL_DOWN_BOX;
        int dx = Fl::box_dx(b), dy = Fl::box_dy(b);
        int inner = h() - 2 * dy;
        int arrow = inner > 20 ? 20 : inner;
        int X = x() + dx, Y = y() + dy + 1, W = w() - arrow - 2 * dx, H = inner - 2;
        fl_push_clip(X, Y, W, H);
        fl_font(textfont(), textsize());
        fl_color(active_r() ? textcolor() : fl_inactive(textcolor()));
        fl_draw(edit_text.c_str(), X + 3, Y, W > 6 ? W - 6 : 0, H, FL_ALIGN_LEFT);
        fl_pop_clip();
    }
    int handle(int event) override {
        if (event != FL_PUSH) return event == FL_RELEASE || event == FL_FOCUS || event == FL_UNFOCUS ? 1 : Fl_Choice::handle(event);
        HWND h = handle_of(this);
        input::click(h);
        if (size() <= 1) return 1;
        const Fl_Menu_Item* picked = menu()->pulldown(x(), y(), w(), h_(), mvalue(), this);
        if (picked != nullptr) input::choose(h, static_cast<int>(picked - menu()));
        return 1;
    }

private:
    int h_() const { return h(); }
};

// A group box as the platform draws it: the top edge of its frame runs
// through the middle of its title, broken behind the title, which stands a
// few pixels in from the left edge; the controls below the title's line are
// clear of it.
class Group_Box : public Fl_Box {
public:
    static constexpr int kTitleInset = 8;
    Group_Box(int x, int y, int w, int h, HWND hwnd) : Fl_Box(FL_NO_BOX, x, y, w, h, nullptr) { user_data(hwnd); }
    void draw() override {
        ++control_draws;
        fl_font(labelfont(), labelsize());
        const int line = fl_height();
        draw_box(FL_ENGRAVED_FRAME, x(), y() + line / 2, w(), h() - line / 2, color());
        const char* title = label();
        if (title == nullptr || *title == '\0') return;
        int width = 0, height = 0;
        fl_measure(title, width, height, 0);
        width = std::min(width, w() - 2 * kTitleInset);
        if (width <= 0) return;
        const Fl_Window* dialog = window();
        fl_color(dialog != nullptr ? dialog->color() : color());
        fl_rectf(x() + kTitleInset - 2, y(), width + 4, line);
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        fl_draw(title, x() + kTitleInset, y(), width, line, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
    }
};

// The owner-drawn button: the pixels the program drew, with its texts.
class Surface_Widget : public Fl_Widget {
public:
    Surface_Widget(int x, int y, int w, int h, HWND hwnd) : Fl_Widget(x, y, w, h) { user_data(hwnd); }
    void draw() override {
        ++control_draws;
        Window* w = tavro::ui::window(handle_of(this));
        if (w == nullptr || w->surface->width == 0) return;
        const Surface& s = *w->surface;
        rgb_.resize(static_cast<std::size_t>(s.width * s.height * 3));
        for (std::size_t i = 0; i < s.pixels.size(); ++i) {
            rgb_[i * 3] = GetRValue(s.pixels[i]);
            rgb_[i * 3 + 1] = GetGValue(s.pixels[i]);
            rgb_[i * 3 + 2] = GetBValue(s.pixels[i]);
        }
        fl_draw_image(rgb_.data(), x(), y(), s.width, s.height, 3);
        fl_font(FL_HELVETICA, kFontSize);
        for (const auto& t : s.texts) {
            fl_color(colour(t.colour));
            // As DrawText shows a text without DT_NOPREFIX: "&x" underlines
            // the x, "&&" shows one '&'.
            fl_draw_shortcut = (t.format & DT_NOPREFIX) != 0 ? 0 : 1;
            fl_draw(t.text.c_str(), x() + t.rect.left, y() + t.rect.top, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top,
                    FL_ALIGN_CENTER);
            fl_draw_shortcut = 0;
        }
    }
    int handle(int event) override {
        HWND h = handle_of(this);
        switch (event) {
        case FL_PUSH: input::press(h, local(this)); return 1;
        case FL_RELEASE: input::release(h, local(this)); return 1;
        case FL_ENTER:
        case FL_MOVE: input::mouse_move(h, local(this)); return 1;
        case FL_DRAG:
        case FL_LEAVE:
        case FL_FOCUS:
        case FL_UNFOCUS: return 1;
        default: return Fl_Widget::handle(event);
        }
    }

private:
    std::vector<unsigned char> rgb_;
};

// A static showing a bitmap (SS_BITMAP): the pixels of the bitmap the core
// holds (a compatible bitmap or a DIB section through its palette), read when
// drawn, from the control's top left (centred with SS_CENTERIMAGE) and cut at
// its edges.
class Bitmap_Static : public Fl_Widget {
public:
    Bitmap_Static(int x, int y, int w, int h, HWND hwnd) : Fl_Widget(x, y, w, h) {
        user_data(hwnd);
        box(FL_FLAT_BOX);
    }
    void draw() override {
        ++control_draws;
        draw_box();
        Window* w = tavro::ui::window(handle_of(this));
        BitmapObject* b = w == nullptr ? nullptr : bitmap_object(w->image_bitmap);
        if (b == nullptr || b->width <= 0 || b->height <= 0) return;
        rgb_.resize(static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height) * 3);
        std::size_t i = 0;
        for (int y = 0; y < b->height; ++y) {
            for (int x = 0; x < b->width; ++x) {
                COLORREF c = b->pixel(x, y);
                rgb_[i++] = GetRValue(c);
                rgb_[i++] = GetGValue(c);
                rgb_[i++] = GetBValue(c);
            }
        }
        int left = x(), top = y();
        if ((w->style & SS_CENTERIMAGE) != 0) {
            left += (this->w() - b->width) / 2;
            top += (h() - b->height) / 2;
        }
        fl_push_clip(x(), y(), this->w(), h());
        fl_draw_image(rgb_.data(), left, top, b->width, b->height, 3);
        fl_pop_clip();
    }

private:
    std::vector<unsigned char> rgb_;
};

// A tree whose rows never select, open or close themselves: a click goes to
// the core as the click on that item (its selection and the focus: the same
// input as TestDriver::click_item), a click on a row's button as the toggle
// of that item, and what the core then holds comes back through sync. Only
// the scroll bar is FLTK's own.
class Tree : public Counted<Fl_Tree> {
public:
    Tree(int x, int y, int w, int h, HWND hwnd) : Counted<Fl_Tree>(x, y, w, h) {
        user_data(hwnd);
        showroot(0);
    }
    // A selected row's highlight is behind its text only, as the platform
    // draws a tree: its picture stands on the tree's own ground, drawn
    // through its mask (transparent pixels show the ground, opaque ones are
    // the picture's). FLTK fills the highlight from the row's label_x, over
    // the picture's margin and the picture: those are drawn again here.
    void draw() override {
        Counted<Fl_Tree>::draw();
        fl_push_clip(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
        for (Fl_Tree_Item* item = first_selected_item(); item != nullptr; item = next_selected_item(item)) {
            Fl_Image* picture = item->usericon();
            if (picture == nullptr || !item->visible_r() || item->h() <= 0) continue;
            int left = item->label_x(), margin = usericonmarginleft();
            int top = item->y() + item->h() / 2 - picture->h() / 2;
            fl_color(color());
            fl_rectf(left, item->y(), margin + picture->w(), item->h());
            picture->draw(left + margin, top);
        }
        fl_pop_clip();
    }
    int handle(int event) override {
        switch (event) {
        case FL_PUSH:
            scrolling_ = on_scroll_bar();
            if (scrolling_) return Fl_Tree::handle(event);
            if (Fl::event_button() == FL_LEFT_MOUSE) pushed();
            return 1;
        case FL_DRAG:
        case FL_RELEASE:
            if (scrolling_) return Fl_Tree::handle(event);
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS: return 1;
        default: return Fl_Tree::handle(event);
        }
    }

private:
    bool on_scroll_bar() {
        for (int i = 0; i < children(); ++i) {
            if (child(i)->visible() && Fl::event_inside(child(i))) return true;
        }
        return false;
    }
    void pushed() {
        HWND h = handle_of(this);
        Window* w = tavro::ui::window(h);
        if (w == nullptr) return;
        Fl_Tree_Item* item = find_clicked();
        auto* core_item = item == nullptr ? nullptr : static_cast<TreeItem*>(item->user_data());
        if (core_item == nullptr) {
            // Below the last row: the tree takes the focus, no item is hit.
            auto rows = static_cast<int>(tree_visible(*w).size()) - tree_of(*w).first_visible;
            input::click_at(h, POINT{0, std::max(rows, 0) * kTreeRowHeight + 1});
            return;
        }
        if (item->event_on_collapse_icon(prefs())) {
            // The core's click on the item's button: the focus, and the
            // item opens or closes.
            input::click_button(h, tree_handle(core_item));
            return;
        }
        input::click_item(h, tree_handle(core_item));
        // A double click on an item with children opens or closes it.
        if (Fl::event_clicks() > 0 && !core_item->children.empty()) input::toggle_item(h, tree_handle(core_item));
    }
    bool scrolling_ = false;
};

class Dialog_Window : public Fl_Double_Window {
public:
    Dialog_Window(int x, int y, int w, int h, HWND hwnd) : Fl_Double_Window(x, y, w, h) {
        user_data(hwnd);
        // The callback's data is the widget's user data: the dialog's handle.
        callback([](Fl_Widget* widget, void*) { input::close(handle_of(widget)); }, hwnd);
    }
    void flush() override {
        ++window_flushes;
        Fl_Double_Window::flush();
    }
    // The caption, also as the icon name: FLTK's default icon name is the
    // text after the caption's last '/'. FLTK keeps neither text, so the
    // window holds it.
    void caption(const std::string& text) {
        auto next = std::make_unique<std::string>(text);
        label(next->c_str(), next->c_str());
        caption_ = std::move(next);
    }

private:
    std::unique_ptr<std::string> caption_;
};

// The window's icons (WM_SETICON's big and small ones), as the X window's.
void give_icons(Fl_Window* window, const Window& dialog);

struct KeyName {
    int fl;
    UINT vk;
};

constexpr KeyName kKeys[] = {
    {FL_Escape, VK_ESCAPE}, {FL_Enter, VK_RETURN}, {FL_KP_Enter, VK_RETURN}, {FL_Tab, VK_TAB},    {FL_BackSpace, VK_BACK},
    {FL_Delete, VK_DELETE}, {FL_Home, VK_HOME},    {FL_End, VK_END},         {FL_Left, VK_LEFT},  {FL_Right, VK_RIGHT},
    {FL_Up, VK_UP},         {FL_Down, VK_DOWN},    {' ', VK_SPACE},
};

// Keys go to the core's focus, not to the widget FLTK would give them, so
// that the dialog keys (Tab, Enter, Escape, arrows) work as on the platform.
int dispatch(int event, Fl_Window* w) {
    // While a menu is open (a combo box's list) it has the keys.
    bool ours = w != nullptr && dynamic_cast<Dialog_Window*>(w) != nullptr && Fl::grab() == nullptr;
    if (ours && (event == FL_KEYBOARD || event == FL_SHORTCUT)) {
        if (event == FL_SHORTCUT) return 1;
        int key = Fl::event_key();
        bool shift = (Fl::event_state() & FL_SHIFT) != 0;
        for (const auto& k : kKeys) {
            if (k.fl == key) {
                input::key(k.vk, shift);
                return 1;
            }
        }
        if (Fl::event_length() > 0 && static_cast<unsigned char>(Fl::event_text()[0]) >= 32) input::type(Fl::event_text());
        return 1;
    }
    if (ours && event == FL_KEYUP) return 1;
    return Fl::handle_(event, w);
}

}  // namespace

long View::draws() { return control_draws; }
long View::flushes() { return window_flushes; }

void View::flush_display() {
    Fl::flush();
    if (fl_display != nullptr) XSync(fl_display, False);
}

View::View() {
    Fl::event_dispatch(&dispatch);
    Fl::set_font(FL_HELVETICA, kFontFace);
    FL_NORMAL_SIZE = kFontSize;
}

View::~View() {
    for (auto& [h, w] : windows_) delete w;
    Fl::event_dispatch(nullptr);
}

Fl_Window* View::window_of(HWND dialog) const {
    auto it = windows_.find(dialog);
    return it == windows_.end() ? nullptr : it->second;
}

void View::build(HWND dialog_handle) {
    Window* dialog = window(dialog_handle);
    if (dialog == nullptr || windows_.count(dialog_handle) != 0) return;
    const RECT& r = dialog->rect;
    auto* win = new Dialog_Window(r.left, r.top, r.right - r.left, r.bottom - r.top, dialog_handle);
    win->caption(dialog->text);
    give_icons(win, *dialog);
    win->color(colour(GetSysColor(COLOR_BTNFACE)));
    for (Window* c : dialog->children) {
        HWND h = c->handle();
        int x = c->rect.left, y = c->rect.top, w = c->rect.right - c->rect.left, ht = c->rect.bottom - c->rect.top;
        Fl_Widget* widget = nullptr;
        switch (c->kind) {
        case Kind::Edit: {
            auto* input = new Edit(x, y, w, ht, h);
            input->textsize(kFontSize);
            widget = input;
            break;
        }
        case Kind::ComboBox: {
            auto* choice = new Choice(x, y, w, std::min(ht, 21), h);
            choice->textsize(kFontSize);
            widget = choice;
            break;
        }
        case Kind::TreeView: widget = new Tree(x, y, w, ht, h); break;
        case Kind::StatusBar: {
            auto* bar = new Counted<Fl_Group>(x, y, w, ht);
            bar->user_data(h);
            bar->end();
            widget = bar;
            break;
        }
        case Kind::Button:
            switch (c->button_type()) {
            case BS_AUTOCHECKBOX:
            case BS_CHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE: widget = new Cued<Fl_Check_Button>(x, y, w, ht, h); break;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON: widget = new Cued<Fl_Round_Button>(x, y, w, ht, h); break;
            case BS_GROUPBOX: widget = new Group_Box(x, y, w, ht, h); break;
            case BS_OWNERDRAW: widget = new Surface_Widget(x, y, w, ht, h); break;
            default: widget = new Cued<Fl_Button>(x, y, w, ht, h); break;
            }
            break;
        case Kind::Static:
            if ((c->style & SS_TYPEMASK) == SS_BITMAP) {
                auto* picture = new Bitmap_Static(x, y, w, ht, h);
                picture->color(colour(GetSysColor(COLOR_BTNFACE)));
                widget = picture;
                break;
            }
            [[fallthrough]];
        default: {
            auto* box = new Counted<Fl_Box>(x, y, w, ht);
            box->align(static_text_align(c->style));
            box->user_data(h);
            widget = box;
            break;
        }
        case Kind::Dialog: break;
        }
        if (widget == nullptr) continue;
        widget->labelsize(kFontSize);
        widgets_[h] = widget;
        sync(h, ~0u);
    }
    win->end();
    windows_[dialog_handle] = win;
}

namespace {

// Icons shown by statics, kept while they are shown.
std::unordered_map<HWND, std::unique_ptr<Fl_RGB_Image>>& icon_images() {
    static std::unordered_map<HWND, std::unique_ptr<Fl_RGB_Image>> images;
    return images;
}

std::unique_ptr<Fl_RGB_Image> image_of(const IconObject& icon, std::vector<unsigned char>& rgba) {
    rgba.resize(static_cast<std::size_t>(icon.width * icon.height * 4));
    for (int i = 0; i < icon.width * icon.height; ++i) {
        COLORREF c = icon.colours[static_cast<std::size_t>(i)];
        rgba[static_cast<std::size_t>(i) * 4] = GetRValue(c);
        rgba[static_cast<std::size_t>(i) * 4 + 1] = GetGValue(c);
        rgba[static_cast<std::size_t>(i) * 4 + 2] = GetBValue(c);
        rgba[static_cast<std::size_t>(i) * 4 + 3] = icon.transparent[static_cast<std::size_t>(i)] ? 0 : 255;
    }
    return std::make_unique<Fl_RGB_Image>(rgba.data(), icon.width, icon.height, 4);
}

void give_icons(Fl_Window* window, const Window& dialog) {
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    std::vector<unsigned char> rgba[2];
    int n = 0;
    for (HICON icon : {dialog.icon_big, dialog.icon_small}) {
        IconObject* source = icon_object(icon);
        if (source == nullptr || source->width <= 0 || source->height <= 0) continue;
        images.push_back(image_of(*source, rgba[n++]));
    }
    std::vector<const Fl_RGB_Image*> list;
    for (const auto& image : images) list.push_back(image.get());
    // FLTK copies the images.
    window->icons(list.data(), static_cast<int>(list.size()));
}

std::unordered_map<HWND, std::vector<unsigned char>>& icon_pixels() {
    static std::unordered_map<HWND, std::vector<unsigned char>> pixels;
    return pixels;
}

// The pictures a tree's items show, from its normal image list, kept while
// the tree shows them.
struct ItemPicture {
    std::vector<unsigned char> rgba;
    std::unique_ptr<Fl_RGB_Image> image;
};
std::unordered_map<HWND, std::vector<std::unique_ptr<ItemPicture>>>& item_pictures() {
    static std::unordered_map<HWND, std::vector<std::unique_ptr<ItemPicture>>> pictures;
    return pictures;
}

Fl_RGB_Image* item_picture(HWND hwnd, const TreeState& state, int index) {
    CImageList* images = state.normal_images;
    if (images == nullptr || index < 0 || index >= images->GetImageCount()) return nullptr;
    HICON icon = images->ExtractIcon(index);
    IconObject* source = icon_object(icon);
    if (source == nullptr) return nullptr;
    auto picture = std::make_unique<ItemPicture>();
    picture->image = image_of(*source, picture->rgba);
    ::DestroyIcon(icon);
    item_pictures()[hwnd].push_back(std::move(picture));
    return item_pictures()[hwnd].back()->image.get();
}

void add_items(HWND hwnd, Fl_Tree& tree, Fl_Tree_Item* parent, TreeItem& item, const TreeState& state) {
    for (auto& child : item.children) {
        // Added item by item: the text is a name, not a path to split at '/'.
        Fl_Tree_Item* added = tree.add(parent, child->text.c_str());
        if (added == nullptr) continue;
        added->label(child->text.c_str());
        added->user_data(child.get());
        if (Fl_RGB_Image* picture = item_picture(hwnd, state, child->image)) added->usericon(picture);
        add_items(hwnd, tree, added, *child, state);
        if (child->expanded) {
            added->open();
        } else {
            added->close();
        }
        if (child.get() == state.selected) added->select();
    }
}

// Tree rows are 13 dialog units apart, the pitch at which a template lines up
// a column of controls beside a tree's items; a row never cuts its text or
// picture, so a taller picture or font makes the rows taller.
void space_rows(Fl_Tree& tree, HWND hwnd, const Window& control) {
    const Window* dialog = control.parent;
    while (dialog != nullptr && !dialog->dialog) dialog = dialog->parent;
    const BaseUnits units = dialog != nullptr ? dialog->dialog->units : BaseUnits{6, 13};
    const int pitch = (13 * units.y + 4) / 8;
    fl_font(tree.item_labelfont(), tree.item_labelsize());
    int tallest = fl_height() + fl_descent() + 1;
    if (tree.openicon() != nullptr) tallest = std::max(tallest, tree.openicon()->h());
    for (const auto& picture : item_pictures()[hwnd]) tallest = std::max(tallest, picture->image->h());
    tree.linespacing(std::max(0, pitch - tallest));
}

template <class T>
bool set_if_changed(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void View::sync(HWND hwnd, std::uint32_t changes) {
    auto it = widgets_.find(hwnd);
    Window* c = window(hwnd);
    if (it == widgets_.end() || c == nullptr) return;
    Fl_Widget* widget = it->second;
    bool redraw = false;
    // State every widget shares.
    if (c->visible() != (widget->visible() != 0)) {
        c->visible() ? widget->show() : widget->hide();
        redraw = true;
    }
    if (c->enabled() != (widget->active() != 0)) {
        c->enabled() ? widget->activate() : widget->deactivate();
        redraw = true;
    }
    switch (c->kind) {
    case Kind::Edit: {
        auto* input = static_cast<Fl_Input*>(widget);
        if (c->text != input->value()) {
            input->value(c->text.c_str());
            redraw = true;
        }
        input->readonly((c->style & ES_READONLY) != 0);
        input->position(static_cast<int>(c->sel_end), static_cast<int>(c->sel_start));
        break;
    }
    case Kind::ComboBox: {
        auto* choice = static_cast<Fl_Choice*>(widget);
        if ((changes & ChangeItems) != 0) {
            choice->clear();
            for (const auto& item : c->items) choice->add(menu_text(item).c_str());
            redraw = true;
        }
        if (choice->value() != c->cur_sel) {
            choice->value(c->cur_sel);
            redraw = true;
        }
        std::string edit_text = c->cur_sel < 0 && (c->style & CBS_DROPDOWNLIST) == CBS_DROPDOWN ? c->text : std::string();
        if (static_cast<Choice*>(choice)->edit_text != edit_text) {
            static_cast<Choice*>(choice)->edit_text = edit_text;
            redraw = true;
        }
        break;
    }
    case Kind::TreeView: {
        if ((changes & (ChangeItems | ChangeSelection)) == 0) break;
        auto* tree = static_cast<Tree*>(widget);
        tree->clear_children(tree->root());
        item_pictures().erase(hwnd);
        add_items(hwnd, *tree, tree->root(), tree_of(*c).root, tree_of(*c));
        space_rows(*tree, hwnd, *c);
        redraw = true;
        break;
    }
    case Kind::StatusBar: {
        if ((changes & (ChangeItems | ChangeGeometry)) == 0) break;
        auto* bar = static_cast<Fl_Group*>(widget);
        bar->resize(c->rect.left, c->rect.top, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top);
        bar->clear();
        bar->begin();
        int x = bar->x();
        for (std::size_t i = 0; i < c->panes.size(); ++i) {
            const auto& pane = c->panes[i];
            bool last = i + 1 == c->panes.size() || (pane.style & SBPS_STRETCH) != 0;
            int w = last ? bar->x() + bar->w() - x : pane.width;
            auto* box = new Counted<Fl_Box>(FL_THIN_DOWN_BOX, x, bar->y() + 2, w, bar->h() - 2, nullptr);
            box->copy_label(pane.text.c_str());
            box->labelsize(kFontSize);
            box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
            x += w + 2;
        }
        bar->end();
        redraw = true;
        break;
    }
    case Kind::Button: {
        DWORD type = c->button_type();
        if (type == BS_OWNERDRAW) {
            redraw = redraw || (changes & (ChangePixels | ChangeState)) != 0;
            break;
        }
        if (widget->label() == nullptr || c->text != widget->label()) {
            widget->copy_label(c->text.c_str());
            redraw = true;
        }
        if (type != BS_GROUPBOX) {
            // The focus cue comes and goes with the core's focus, the
            // default frame with the style.
            redraw = redraw || (changes & (ChangeFocus | ChangeStyle)) != 0;
            auto* button = static_cast<Fl_Button*>(widget);
            int value = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? (c->pushed ? 1 : 0) : (c->check == BST_CHECKED ? 1 : 0);
            if (button->value() != value) {
                button->value(value);
                redraw = true;
            }
        }
        break;
    }
    case Kind::Static:
        if ((c->style & SS_TYPEMASK) == SS_BITMAP) {
            redraw = redraw || (changes & (ChangeImage | ChangePixels)) != 0;
            break;
        }
        [[fallthrough]];
    default: {
        IconObject* icon = icon_object(c->image_icon);
        if (icon != nullptr) {
            if ((changes & ChangeImage) != 0 || !widget->image()) {
                auto& image = icon_images()[hwnd];
                image = image_of(*icon, icon_pixels()[hwnd]);
                widget->image(image.get());
                widget->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
                redraw = true;
            }
        } else {
            if (widget->align() != static_text_align(c->style)) {
                widget->align(static_text_align(c->style));
                redraw = true;
            }
            if (widget->label() == nullptr || c->text != widget->label()) {
                widget->copy_label(c->text.c_str());
                redraw = true;
            }
        }
        break;
    }
    }
    if (!redraw) return;
    ++redraws_;
    widget->redraw();
}

void View::changed(HWND hwnd, std::uint32_t changes) {
    auto win = windows_.find(hwnd);
    if (win != windows_.end()) {
        Window* d = window(hwnd);
        if (d != nullptr && (changes & ChangeText) != 0) static_cast<Dialog_Window*>(win->second)->caption(d->text);
        if (d != nullptr && (changes & ChangeImage) != 0) give_icons(win->second, *d);
        return;
    }
    sync(hwnd, changes);
}

void View::destroyed(HWND hwnd) {
    icon_images().erase(hwnd);
    item_pictures().erase(hwnd);
    icon_pixels().erase(hwnd);
    widgets_.erase(hwnd);
    auto win = windows_.find(hwnd);
    if (win == windows_.end()) return;
    win->second->hide();
    // The window deletes its widgets with it.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        it = it->second->window() == win->second ? widgets_.erase(it) : std::next(it);
    }
    delete win->second;
    windows_.erase(win);
}

void View::modal_begin(HWND dialog) {
    build(dialog);
    if (Fl_Window* w = window_of(dialog)) w->show();
}

void View::modal_end(HWND dialog) {
    if (Fl_Window* w = window_of(dialog)) w->hide();
}

void View::wait() {
    Fl::flush();
    Fl::wait(0.25);
}

void View::wake() { Fl::awake(); }

void View::beep(UINT) { fl_beep(); }

}  // namespace tavro::ui::fltk
