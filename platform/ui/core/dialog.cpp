// CDialog, the dialog's default handling, the dialog keys and data exchange.
#include "platform/ui/app.h"
#include "platform/ui/core/dialog_create.h"
#include "platform/ui/core/state.h"

using tavro::ui::Desktop;
using tavro::ui::Kind;
using tavro::ui::Window;
using tavro::ui::window;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (Window* w = window(m_hWnd)) {
        Detach();
        Desktop::get().destroy(*w);
    }
}

INT_PTR CDialog::DoModal() {
    const tavro::ui::DialogTemplate* t = indirect_ != nullptr ? indirect_ : tavro::ui::find_dialog(static_cast<int>(m_nIDTemplate));
    if (t == nullptr || m_hWnd != nullptr) return -1;
    Window* owner = tavro::ui::modal_owner(m_pParentWnd == nullptr ? nullptr : m_pParentWnd->m_hWnd);
    Window& w = tavro::ui::create_dialog(*t, owner, *this);
    if (w.dialog->level_name.empty()) w.dialog->level_name = std::string(t->name);
    return tavro::ui::run_dialog(w, owner);
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = window(dialog);
    if (w == nullptr || !w->dialog) return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
    if (Desktop::get().view != nullptr) Desktop::get().view->wake();
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
    CDataExchange dx(this, save_and_validate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control == nullptr) return;
    Window* w = window(control->m_hWnd);
    if (w == nullptr) return;
    Desktop::get().set_focus(w);
    if (w->kind == Kind::Edit) control->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const {
    CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE);
    if (next != nullptr) const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const {
    CWnd* next = GetNextDlgTabItem(GetFocus(), TRUE);
    if (next != nullptr) const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT rect) const {
    Window* w = window(m_hWnd);
    if (w == nullptr || !w->dialog || rect == nullptr) return;
    *rect = tavro::ui::pixels_of(w->dialog->units, static_cast<short>(rect->left), static_cast<short>(rect->top),
                                 static_cast<short>(rect->right - rect->left), static_cast<short>(rect->bottom - rect->top));
}

BOOL CDialog::OnCmdMsg(UINT id, UINT code, void* extra) {
    if (CWnd::OnCmdMsg(id, code, extra)) return TRUE;
    if (code != 0) return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code, extra);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) { return IsDialogMessage(m_hWnd, msg); }

namespace tavro::ui {

namespace {

Window* control_by_id(Window& dialog, int id) {
    for (Window* c : dialog.children) {
        if (c->id == id) return c;
    }
    return nullptr;
}

void set_default(Window& dialog, UINT id) {
    // The old default push button becomes a plain one, the new one the default.
    if (Window* old = control_by_id(dialog, static_cast<int>(dialog.dialog->def_id));
        old != nullptr && old->kind == Kind::Button && old->button_type() == BS_DEFPUSHBUTTON) {
        send(*old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    dialog.dialog->def_id = id;
    if (Window* now = control_by_id(dialog, static_cast<int>(id));
        now != nullptr && now->kind == Kind::Button && now->button_type() == BS_PUSHBUTTON) {
        send(*now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

}  // namespace

LRESULT dialog_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: {
        Window* cancel = control_by_id(w, IDCANCEL);
        send(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel == nullptr ? nullptr : cancel->handle()));
        return 0;
    }
    case DM_GETDEFID:
        return w.dialog && w.dialog->def_id != 0 ? MAKELONG(w.dialog->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (w.dialog) set_default(w, static_cast<UINT>(wParam));
        return TRUE;
    case WM_SETFOCUS: {
        Window* last = w.dialog ? window(w.dialog->last_focus) : nullptr;
        if (last == nullptr || !takes_input(*last)) last = next_tab_item(w, nullptr, false);
        if (last != nullptr) Desktop::get().set_focus(last);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        Window* to = lParam != 0 ? window(reinterpret_cast<HWND>(wParam))
                                 : next_tab_item(w, Desktop::get().focus, wParam != 0);
        if (to != nullptr) Desktop::get().set_focus(to);
        return 0;
    }
    case WM_GETDLGCODE:
        return 0;
    default:
        return common_proc(w, message, wParam, lParam);
    }
}

}  // namespace tavro::ui

namespace {

bool inside(const Window& dialog, const Window* w) {
    for (; w != nullptr; w = w->parent) {
        if (w == &dialog) return true;
    }
    return false;
}

// The dialog's control that holds `w` (w itself, or its parent control).
Window* control_of(Window& dialog, Window* w) {
    while (w != nullptr && w->parent != &dialog) w = w->parent;
    return w;
}

void go_to(Window& control) {
    Desktop::get().set_focus(&control);
    if (window(control.handle()) != nullptr && control.kind == Kind::Edit) tavro::ui::send(control, EM_SETSEL, 0, -1);
}

BOOL enter(Window& dialog, Window* focus) {
    HWND dialog_handle = dialog.handle();
    Window* button = nullptr;
    if (focus != nullptr && focus->kind == Kind::Button &&
        (focus->button_type() == BS_PUSHBUTTON || focus->button_type() == BS_DEFPUSHBUTTON ||
         focus->button_type() == BS_OWNERDRAW)) {
        button = focus;
    }
    int id = IDOK;
    if (button == nullptr) {
        LRESULT def = tavro::ui::send(dialog, DM_GETDEFID);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
        Window* d = window(dialog_handle);
        if (d == nullptr) return TRUE;
        for (Window* c : d->children) {
            if (c->id == id) button = c;
        }
        if (button != nullptr && !tavro::ui::takes_input(*button)) {
            MessageBeep(0);
            return TRUE;
        }
    } else {
        id = button->id;
    }
    Window* d = window(dialog_handle);
    if (d == nullptr) return TRUE;
    tavro::ui::send(*d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button == nullptr ? nullptr : button->handle()));
    return TRUE;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog_handle, LPMSG msg) {
    Window* dialog = window(dialog_handle);
    Window* target = msg == nullptr ? nullptr : window(msg->hwnd);
    if (dialog == nullptr || target == nullptr || !inside(*dialog, target)) return FALSE;
    if (msg->message != WM_KEYDOWN) return FALSE;
    UINT code = static_cast<UINT>(tavro::ui::send(*target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if ((code & DLGC_WANTALLKEYS) != 0) return FALSE;
    bool shift = (msg->lParam & tavro::ui::kShiftFlag) != 0;
    Window* control = control_of(*dialog, target);
    switch (msg->wParam) {
    case VK_TAB: {
        if ((code & DLGC_WANTTAB) != 0) return FALSE;
        Window* next = tavro::ui::next_tab_item(*dialog, control, shift);
        if (next != nullptr) go_to(*next);
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) != 0) return FALSE;
        bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        Window* next = control == nullptr ? nullptr : tavro::ui::next_group_item(*dialog, control, previous);
        if (next == nullptr || next == control) return TRUE;
        HWND h = next->handle();
        go_to(*next);
        // Arrowing onto an auto radio button checks it and notifies.
        Window* still = window(h);
        if (still != nullptr && still->kind == Kind::Button && still->button_type() == BS_AUTORADIOBUTTON) {
            tavro::ui::send(*still, BM_CLICK);
        }
        return TRUE;
    }
    case VK_RETURN:
        return enter(*dialog, control);
    case VK_ESCAPE: {
        Window* cancel = nullptr;
        for (Window* c : dialog->children) {
            if (c->id == IDCANCEL) cancel = c;
        }
        tavro::ui::send(*dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel == nullptr ? nullptr : cancel->handle()));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- data exchange ----

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (h == nullptr) throw std::logic_error("data exchange with a control the dialog does not have");
    return h;
}

void CDataExchange::Fail() { throw CDataExchangeFailure{}; }

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd != nullptr) return;
    control.SubclassWindow(dx->PrepareCtrl(id));
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    Window* first = window(dx->PrepareCtrl(id));
    Window* dialog = first->parent;
    auto it = std::find(dialog->children.begin(), dialog->children.end(), first);
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (; it != dialog->children.end(); ++it, ++index) {
        Window* c = *it;
        if (index > 0 && (c->style & WS_GROUP) != 0) break;
        if (c->kind != Kind::Button) continue;
        if (dx->m_bSaveAndValidate) {
            if (c->check == BST_CHECKED) value = index;
        } else {
            tavro::ui::send(*c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

namespace {

template <class S>
void exchange_text(CDataExchange* dx, int id, S& value) {
    HWND h = dx->PrepareCtrl(id);
    CWnd* w = CWnd::FromHandle(h);
    if (dx->m_bSaveAndValidate) {
        w->GetWindowText(value);
    } else {
        w->SetWindowText(value);
    }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CStringA& value) { exchange_text(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, CStringW& value) { exchange_text(dx, id, value); }

void DDX_Text(CDataExchange* dx, int id, int& value) {
    dx->PrepareCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->SetDlgItemInt(id, static_cast<UINT>(value), TRUE);
        return;
    }
    BOOL ok = FALSE;
    UINT v = dx->m_pDlgWnd->GetDlgItemInt(id, &ok, TRUE);
    if (!ok) {
        AfxMessageBox(tavro::ui::TextArg::utf8("Please enter an integer."), MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = static_cast<int>(v);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    } else {
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}
