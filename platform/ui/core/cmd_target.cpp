// Message-map search, command routing and command-state updates.
#include "platform/ui/core/state.h"
#include "platform/ui/wnd.h"

const tavro::ui::MessageMap* CCmdTarget::GetThisMessageMap() {
    static constexpr tavro::ui::MessageEntry entries[] = {tavro::ui::MessageEntry{}};
    static constexpr tavro::ui::MessageMap map{nullptr, entries};
    return &map;
}

const tavro::ui::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const tavro::ui::MessageEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const tavro::ui::MessageMap* map = GetMessageMap(); map != nullptr;
         map = map->base == nullptr ? nullptr : map->base()) {
        for (const tavro::ui::MessageEntry* e = map->entries; e->thunk != nullptr; ++e) {
            if (e->message == message && e->code == code && id >= e->first_id && id <= e->last_id) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code, void* extra) {
    const tavro::ui::MessageEntry* e = FindEntry(WM_COMMAND, code, id);
    if (e == nullptr) return FALSE;
    bool handled = true;
    if (code == tavro::ui::CN_UPDATE_COMMAND_UI) {
        e->thunk(this, id, reinterpret_cast<LPARAM>(extra), handled);
        return TRUE;
    }
    e->thunk(this, id, 0, handled);
    return handled ? TRUE : FALSE;
}

void CCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    if (m_pOther != nullptr) m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check) {
    if (m_pOther != nullptr) ::SendMessage(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetText(tavro::ui::TextArg text) {
    if (m_pOther != nullptr) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler) {
    if (target->OnCmdMsg(m_nID, tavro::ui::CN_UPDATE_COMMAND_UI, this)) return TRUE;
    // Without a state handler a control is left alone, unless asked to
    // disable those that have no command handler either.
    if (disable_if_no_handler && target->FindEntry(WM_COMMAND, BN_CLICKED, m_nID) == nullptr) Enable(FALSE);
    return FALSE;
}
