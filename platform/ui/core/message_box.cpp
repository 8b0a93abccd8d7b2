// Message boxes: a dialog made at run time with the text and the buttons of
// the type. Escape and the close box answer Cancel when there is a Cancel
// button, OK for an OK-only box, and do nothing otherwise.
#include "platform/ui/core/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/ui/core/dialog_create.h"
#include "platform/ui/core/state.h"
#include "platform/ui/dialog.h"

namespace tavro::ui {

namespace {

// Runs a modal message box whose template is built at run time. run_message_box creates a
// MessageBoxDialog, whose constructor picks a button set by type, measures the text and lays out
// the controls in dialog units; DoModal then runs it and gives the answer. OnInitDialog marks the
// window as a message box and focuses the default button, and OnCmdMsg turns a click into the
// answer. A spy set on the Desktop is told before the box runs and again once it is answered.
struct ButtonSet {
    UINT type;
    int ids[3];
    int escape;  // the answer of Escape and the close box (0: none)
};

constexpr ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK, 0, 0}, IDOK},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 0},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {MB_YESNO, {IDYES, IDNO, 0}, 0},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}, IDCANCEL},
};

constexpr struct {
    int id;
    std::string_view name;
    std::string_view caption;
} kButtons[] = {
    {IDOK, "IDOK", "OK"},       {IDCANCEL, "IDCANCEL", "Cancel"}, {IDABORT, "IDABORT", "&Abort"},
    {IDRETRY, "IDRETRY", "&Retry"}, {IDIGNORE, "IDIGNORE", "&Ignore"}, {IDYES, "IDYES", "&Yes"},
    {IDNO, "IDNO", "&No"},
};

// Flags outside MB_TYPEMASK, such as icons, do not affect the choice. An unknown type gets the
// first row, so that row must stay the plain OK box.
const ButtonSet& buttons_of(UINT type) {
    for (const auto& set : kButtonSets) {
        if (set.type == (type & MB_TYPEMASK)) return set;
    }
    return kButtonSets[0];
}

// Dialog units of the box's layout: one text line is 8 high; 4 units a character.
constexpr short kButtonWidth = 50, kButtonHeight = 14, kGap = 7;

class MessageBoxDialog : public CDialog {
public:
    MessageBoxDialog(const std::string& text, const std::string& caption, UINT type, CWnd* owner)
        : CDialog(0, owner), text_(text), caption_(caption), set_(buttons_of(type)) {
        int lines = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
        std::size_t longest = 0, run = 0;
        for (char c : text_) {
            run = c == '\n' ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        int count = 0;
        for (int id : set_.ids) count += id != 0 ? 1 : 0;
        // The cap of 400 comes before the cast, so a very long line cannot overflow a short. "Save
        // changes?" has 13 characters: 13 * 4 + 8 = 60. With Yes and No the buttons need 2 * 50 +
        // 4 = 104, so the box is 104 + 14 = 118 wide and the first button starts at x = 7.
        short text_width = static_cast<short>(std::min<std::size_t>(longest * 4 + 8, 400));
        short buttons_width = static_cast<short>(count * kButtonWidth + (count - 1) * 4);
        short width = static_cast<short>(std::max(text_width, buttons_width) + 2 * kGap);
        short text_height = static_cast<short>(lines * 8);
        short button_y = static_cast<short>(kGap + text_height + kGap);
        controls_.push_back(ControlTemplate{"IDC_MESSAGE_TEXT", 0xFFFF, ControlClass::Static, text_, SS_LEFT | SS_NOPREFIX, 0,
                                            kGap, kGap, static_cast<short>(width - 2 * kGap), text_height});
        // The default button's index sits in bits 8 and up: MB_DEFBUTTON2 is 0x100 and gives 1. If
        // the index is past the last button, no button is made the default and OnInitDialog
        // returns TRUE.
        UINT def_index = (type & MB_DEFMASK) >> 8;
        short x = static_cast<short>((width - buttons_width) / 2);
        int index = 0;
        for (int id : set_.ids) {
            if (id == 0) continue;
            // The result is used unchecked, so each id in kButtonSets needs a row in kButtons.
            auto b = std::find_if(std::begin(kButtons), std::end(kButtons), [id](const auto& k) { return k.id == id; });
            DWORD style = WS_TABSTOP | (static_cast<UINT>(index) == def_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                          (index == 0 ? WS_GROUP : 0);
            controls_.push_back(ControlTemplate{b->name, id, ControlClass::Button, b->caption, style, 0, x, button_y,
                                                kButtonWidth, kButtonHeight});
            x = static_cast<short>(x + kButtonWidth + 4);
            ++index;
        }
        template_ = DialogTemplate{0, "MessageBox", caption_, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                                   width, static_cast<short>(button_y + kButtonHeight + kGap), "MS Shell Dlg", 8,
                                   controls_};
        InitModalIndirect(&template_);
    }

    BOOL OnInitDialog() override {
        Window* w = window(m_hWnd);
        w->dialog->level = LevelKind::MessageBox;
        w->dialog->level_name = "MessageBox";
        // The focus starts on the default button.
        for (Window* c : w->children) {
            if (c->kind == Kind::Button && c->button_type() == BS_DEFPUSHBUTTON) {
                Desktop::get().set_focus(c);
                // FALSE tells the dialog code that the focus is already set; TRUE would let it
                // choose a control itself.
                return FALSE;
            }
        }
        return TRUE;
    }

    BOOL OnCmdMsg(UINT id, UINT code, void* extra) override {
        if (code != BN_CLICKED || extra != nullptr) return FALSE;
        bool ours = std::find(std::begin(set_.ids), std::end(set_.ids), static_cast<int>(id)) != std::end(set_.ids);
        // Cancel can arrive without a Cancel button. An OK-only box then answers IDOK; a Yes/No
        // box has escape 0, so the request is swallowed and the box stays open.
        if (id == IDCANCEL && !ours) {
            if (set_.escape != 0) EndDialog(set_.escape);
            return TRUE;
        }
        // Unused places in ids hold 0, so an id of 0 counts as ours; the second test keeps it from
        // ending the box.
        if (ours && id != 0) EndDialog(static_cast<int>(id));
        return TRUE;
    }

private:
    std::string text_, caption_;
    const ButtonSet& set_;
    std::vector<ControlTemplate> controls_;
    DialogTemplate template_{};
};

}  // namespace

int run_message_box(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    Desktop& d = Desktop::get();
    if (d.spy != nullptr) d.spy->message_box(text, caption, type);
    MessageBoxDialog box(text, caption, type, window_of(owner));
    int answer = static_cast<int>(box.DoModal());
    if (d.spy != nullptr) d.spy->message_box_answered(answer);
    return answer;
}

}  // namespace tavro::ui

int MessageBox(HWND owner, tavro::ui::TextArg text, tavro::ui::TextArg caption, UINT type) {
    std::string title = caption.str().empty() ? std::string("Error") : caption.str();
    return tavro::ui::run_message_box(owner, text.str(), title, type);
}
