#pragma once
// Tool tips. Headless, a tool-tip control is no window: it keeps its tools
// (window, id, text, rectangle), whether it is active, its style and its
// greatest tip width, and counts the messages relayed to it, for a test to
// read back. Nothing is shown.
#include <string>
#include <vector>

#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"
#include "platform/ui/types.h"

class CWnd;

class CToolTipCtrl {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() = default;
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    BOOL Create(CWnd* parent, DWORD style = 0);
    void DestroyWindow();
    BOOL IsCreated() const { return created_; }
    void Activate(BOOL active);
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return maxWidth_; }
    BOOL AddTool(CWnd* wnd, tavro::ui::TextArg text, LPCRECT rect = nullptr, UINT id = 0);
    void UpdateTipText(tavro::ui::TextArg text, CWnd* wnd, UINT id = 0);
    int GetToolCount() const { return static_cast<int>(tools_.size()); }
    void RelayEvent(LPMSG msg);

    // Read back.
    bool active() const { return active_; }
    DWORD style() const { return style_; }
    // The text of a tool ("" when there is none).
    std::string text(CWnd* wnd, UINT id = 0) const;
    int relayed() const { return relayed_; }

private:
    struct Tool {
        HWND window;
        UINT id;
        std::string text;
        RECT rect;
    };
    bool created_ = false, active_ = true;
    DWORD style_ = 0;
    int maxWidth_ = -1;
    int relayed_ = 0;
    std::vector<Tool> tools_;
};
