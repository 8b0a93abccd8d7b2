// Tool-tip controls as state (see tooltip.h).
#include "platform/ui/tooltip.h"

#include <algorithm>
#include <utility>

#include "platform/ui/wnd.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // A second call fails until DestroyWindow has run, so tools already added are not lost by
    // accident.
    if (created_ || parent == nullptr) return FALSE;
    created_ = true;
    active_ = true;
    style_ = style;
    return TRUE;
}

void CToolTipCtrl::DestroyWindow() {
    created_ = false;
    // Tools and the relay count go, while the width limit stays for a later Create.
    tools_.clear();
    relayed_ = 0;
}

void CToolTipCtrl::Activate(BOOL active) {
    if (created_) active_ = active != FALSE;
}

int CToolTipCtrl::SetMaxTipWidth(int width) { return std::exchange(maxWidth_, width); }

BOOL CToolTipCtrl::AddTool(CWnd* wnd, tavro::ui::TextArg text, LPCRECT rect, UINT id) {
    if (!created_ || wnd == nullptr) return FALSE;
    RECT area{};
    if (rect != nullptr) {
        area = *rect;
    } else {
        // Without a rectangle the tool covers the client area as it is now; the stored copy does
        // not follow later resizing.
        wnd->GetClientRect(&area);
    }
    tools_.push_back(Tool{wnd->GetSafeHwnd(), id, text.str(), area});
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(tavro::ui::TextArg text, CWnd* wnd, UINT id) {
    if (wnd == nullptr) return;
    // AddTool accepts duplicates of window and id, so each match is updated, whereas text()
    // reports the first.
    for (Tool& tool : tools_) {
        if (tool.window == wnd->GetSafeHwnd() && tool.id == id) tool.text = text.str();
    }
}

void CToolTipCtrl::RelayEvent(LPMSG msg) {
    if (created_ && msg != nullptr) ++relayed_;
}

std::string CToolTipCtrl::text(CWnd* wnd, UINT id) const {
    if (wnd == nullptr) return {};
    auto it = std::find_if(tools_.begin(), tools_.end(),
                           [&](const Tool& t) { return t.window == wnd->GetSafeHwnd() && t.id == id; });
    return it != tools_.end() ? it->text : std::string();
}
