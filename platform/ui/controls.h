#pragma once
// The control classes. They add no data of their own to CWnd (except the
// image list and the status bar), so the object the library keeps for a
// control it did not subclass is of the control's class.
#include "platform/ui/wnd.h"

class CImageList;

// The tree's messages and structures in the build's text form.
#ifdef UNICODE
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDW;
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGW;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDW;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGW;
inline constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMW;
inline constexpr UINT TVM_GETITEM = TVM_GETITEMW;
inline constexpr UINT TVM_SETITEM = TVM_SETITEMW;
typedef TVITEMW TVITEM;
typedef NMTREEVIEWW NMTREEVIEW;
#else
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
inline constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMA;
inline constexpr UINT TVM_GETITEM = TVM_GETITEMA;
inline constexpr UINT TVM_SETITEM = TVM_SETITEMA;
typedef TVITEMA TVITEM;
typedef NMTREEVIEWA NMTREEVIEW;
#endif
typedef TVITEM* LPTVITEM;
typedef NMTREEVIEW* LPNMTREEVIEW;

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    // Paints an owner-drawn button (BS_OWNERDRAW); WM_DRAWITEM is reflected here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void SetSel(DWORD selection, BOOL no_scroll = FALSE);
    DWORD GetSel() const;
    void GetSel(int& start, int& end) const;
    void ReplaceSel(tavro::ui::TextArg text, BOOL can_undo = FALSE);
    BOOL SetReadOnly(BOOL read_only = TRUE);
    void LimitText(int max_chars = 0);
    void SetLimitText(UINT max_chars) { LimitText(static_cast<int>(max_chars)); }
    void Clear();
    void Paste();
};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CComboBox : public CWnd {
public:
    void ResetContent();
    int AddString(tavro::ui::TextArg text);
    int InsertString(int index, tavro::ui::TextArg text);
    int DeleteString(UINT index);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, char* out) const;
    int GetLBText(int index, char16_t* out) const;
    void GetLBText(int index, CStringA& out) const;
    void GetLBText(int index, CStringW& out) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int start_after, tavro::ui::TextArg text) const;
    int SelectString(int start_after, tavro::ui::TextArg text);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
};

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(tavro::ui::TextArg text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(tavro::ui::TextArg text, int image, int selected_image, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, tavro::ui::TextArg text, int image, int selected_image, UINT state,
                         UINT state_mask, LPARAM data, HTREEITEM parent, HTREEITEM after);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM item, UINT code);
    // Selects the item (expanding its collapsed ancestors); notifies
    // TVN_SELCHANGED unless it is selected already.
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    CString GetItemText(HTREEITEM item) const { return CString::FromUtf8(ItemTextUtf8(item)); }
    BOOL SetItemText(HTREEITEM item, tavro::ui::TextArg text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selected_image) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selected_image);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT state_mask) const;
    BOOL EnsureVisible(HTREEITEM item);
    CImageList* SetImageList(CImageList* images, int kind);
    CImageList* GetImageList(int kind) const;
    std::string ItemTextUtf8(HTREEITEM item) const;
};

class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource: a strip of images `cx` wide; `mask` is the
    // transparent colour.
    BOOL Create(UINT bitmap_id, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    int Add(HICON icon);
    int Add(class CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    BOOL GetIconSize(int& cx, int& cy) const;
    // A new icon of image `index` (the caller destroys it).
    HICON ExtractIcon(int index) const;
};

// Control bars: the status bar, laid along its parent's edge by RepositionBars.
class CControlBar : public CWnd {};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; a pane's first text is the string resource of its id.
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    BOOL SetPaneText(int index, tavro::ui::TextArg text, BOOL update = TRUE);
    CString GetPaneText(int index) const { return CString::FromUtf8(PaneTextUtf8(index)); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    int GetCount() const;
    std::string PaneTextUtf8(int index) const;
};
