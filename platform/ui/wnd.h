#pragma once
// Command targets and windows. A CWnd is the class library's object for a
// window of the core; its handle (m_hWnd) names the core's window. Messages
// reach WindowProc, which looks the message up in the class's message map and
// falls back to the window class's own behaviour (DefWindowProc).
#include <string>

#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"
#include "platform/ui/message_map.h"
#include "platform/ui/styles.h"
#include "platform/ui/values.h"

class CDC;
class CDialog;
class CWnd;

namespace tavro::ui {
struct WindowAccess;
}

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the map entry for a command (code 0), a control notification or a
    // command-state request (code CN_UPDATE_COMMAND_UI, `extra` the CCmdUI).
    virtual BOOL OnCmdMsg(UINT id, UINT code, void* extra);

protected:
    static const tavro::ui::MessageMap* GetThisMessageMap();
    virtual const tavro::ui::MessageMap* GetMessageMap() const;

    // The first entry of this object's map chain for the message, or null.
    const tavro::ui::MessageEntry* FindEntry(UINT message, UINT code, UINT id) const;
    friend class CWnd;
    friend class CCmdUI;
};

// What a command-state handler sets on the control it is called for.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CWnd* m_pOther = nullptr;  // the control
    BOOL m_bEnableChanged = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(tavro::ui::TextArg text);
    // Whether a handler was found and called for this control.
    BOOL DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler);
};

// Data exchange between a dialog's members and its controls.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int id);
    // Ends the exchange as failed (a value the user must correct).
    [[noreturn]] void Fail();
};

struct CDataExchangeFailure {};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object of a window: its own, or one the library keeps for it.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Makes this object the window's own; calls PreSubclassWindow first.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL DestroyWindow();

    // ---- messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message a control sent its parent, offered to the control first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // ---- identity and family ----
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* out) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

    // ---- text ----
    void SetWindowText(tavro::ui::TextArg text);
    int GetWindowText(char* out, int capacity) const;
    int GetWindowText(char16_t* out, int capacity) const;
    void GetWindowText(CStringA& out) const;
    void GetWindowText(CStringW& out) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, tavro::ui::TextArg text);
    int GetDlgItemText(int id, char* out, int capacity) const;
    int GetDlgItemText(int id, char16_t* out, int capacity) const;
    int GetDlgItemText(int id, CStringA& out) const;
    int GetDlgItemText(int id, CStringW& out) const;
    void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const;

    // ---- buttons of a dialog ----
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checked);
    int GetCheckedRadioButton(int first, int last) const;

    // ---- state ----
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    static CWnd* WindowFromPoint(POINT screen);
    CWnd* SetCapture();
    static CWnd* GetCapture();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swp_flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags = 0);
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;
    void SetFont(class CFont* font, BOOL redraw = TRUE);
    class CFont* GetFont() const;

    // ---- geometry (pixels; a top-level window's client origin is its screen place) ----
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternate_owner = nullptr);
    // Places the control bars with ids in [first, last] along the client
    // edges; the window with id `left_over` gets what remains.
    enum RepositionFlags : UINT { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    void RepositionBars(UINT first, UINT last, UINT left_over, UINT flags = reposDefault, LPRECT param = nullptr,
                        LPCRECT client = nullptr, BOOL stretch = TRUE);

    // ---- painting ----
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // ---- timers (on the controller's clock) ----
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, void (*callback)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR id);

    int MessageBox(tavro::ui::TextArg text, tavro::ui::TextArg caption = nullptr, UINT type = MB_OK);
    // Calls each control's command-state handler of `target`, in template order.
    void UpdateDialogControls(CCmdTarget* target, BOOL disable_if_no_handler);

protected:
    DECLARE_MESSAGE_MAP()
    friend struct tavro::ui::WindowAccess;
    // Handlers the class library itself maps.
    afx_msg void OnDestroy() {}
    afx_msg void OnTimer(UINT_PTR) {}
    afx_msg void OnClose() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnEnable(BOOL) { Default(); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
    afx_msg void OnSysColorChange() { Default(); }
    afx_msg UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
    afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
    // The default handling of the message being handled now.
    LRESULT Default();

private:
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    MSG current_{};
};

// The platform's window calls on handles, as the programs call them.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL ShowWindow(HWND hwnd, int command);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow();
HWND WindowFromPoint(POINT screen);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL SetWindowText(HWND hwnd, tavro::ui::TextArg text);
int GetWindowText(HWND hwnd, char* out, int capacity);
int GetWindowText(HWND hwnd, char16_t* out, int capacity);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, void (*callback)(HWND, UINT, UINT_PTR, DWORD));
BOOL KillTimer(HWND hwnd, UINT_PTR id);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT request);
inline BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT request) { return TrackMouseEvent(request); }
HCURSOR SetCursor(HCURSOR cursor);
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
BOOL MessageBeep(UINT type);
int MessageBox(HWND owner, tavro::ui::TextArg text, tavro::ui::TextArg caption, UINT type);
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
BOOL EndDialog(HWND dialog, INT_PTR result);

// The runtime library's generator of the controllers: 15-bit values
// (0..32767), the same sequence at every start unless seeded.
int crt_rand();
void crt_srand(unsigned seed);
// The Windows CE platform's pseudo-random function, the same generator.
DWORD Random();

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
