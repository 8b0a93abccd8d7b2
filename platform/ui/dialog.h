#pragma once
// Dialogs: modal runs from a template, data exchange, file dialogs.
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog from its template, runs it until EndDialog and
    // returns the end code: IDOK, IDCANCEL, any EndDialog code, or -1 when
    // the template cannot be found. The owner is disabled meanwhile.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    // The base exchanges data (UpdateData(FALSE)) and returns TRUE: the focus
    // goes to the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;
    BOOL OnCmdMsg(UINT id, UINT code, void* extra) override;
    // Runs the dialog keys (Tab, arrows, Enter, Escape) of a message taken
    // from the queue.
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT HandleInitDialog(WPARAM focus, LPARAM param);
    // A dialog built from a template made at run time (message boxes, file dialogs).
    void InitModalIndirect(const tavro::ui::DialogTemplate* dialog_template) { indirect_ = dialog_template; }

private:
    const tavro::ui::DialogTemplate* indirect_ = nullptr;
};

// Data exchange with controls.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, CStringA& value);
void DDX_Text(CDataExchange* dx, int id, CStringW& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

// The file dialog's request, in the build's text form (the fields the
// programs set before DoModal).
struct OPENFILENAME_T {
    DWORD lStructSize = sizeof(OPENFILENAME_T);
    HWND hwndOwner = nullptr;
    LPCTSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCTSTR lpstrDefExt = nullptr;
};
typedef OPENFILENAME_T OPENFILENAME;

namespace tavro::ui {

// What the library needs of a file dialog, in UTF-8.
struct FileDialogRequest {
    bool open = true;
    std::string default_ext;
    std::string file_name;
    std::string filter;  // "Name|*.ini||" as given
    std::string initial_dir;
    std::string title;
    DWORD flags = 0;
};
// Runs the file dialog modally; IDOK with `path` set (a controller path), or IDCANCEL.
INT_PTR run_file_dialog(const FileDialogRequest& request, HWND owner, std::string& path);

}  // namespace tavro::ui

class CFileDialog {
public:
    CFileDialog(BOOL open, LPCTSTR default_ext = nullptr, LPCTSTR file_name = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd* parent = nullptr)
        : open_(open != FALSE), parent_(parent) {
        request_.default_ext = tavro::ui::TextArg(default_ext).str();
        request_.file_name = tavro::ui::TextArg(file_name).str();
        request_.filter = tavro::ui::TextArg(filter).str();
        m_ofn.Flags = flags | OFN_EXPLORER;
        m_ofn.lpstrFilter = filter;
        m_ofn.lpstrDefExt = default_ext;
    }
    virtual ~CFileDialog() = default;

    OPENFILENAME m_ofn;

    virtual INT_PTR DoModal() {
        request_.open = open_;
        request_.initial_dir = tavro::ui::TextArg(m_ofn.lpstrInitialDir).str();
        request_.title = tavro::ui::TextArg(m_ofn.lpstrTitle).str();
        request_.flags = m_ofn.Flags;
        HWND owner = m_ofn.hwndOwner != nullptr ? m_ofn.hwndOwner : parent_ != nullptr ? parent_->m_hWnd : nullptr;
        return tavro::ui::run_file_dialog(request_, owner, path_);
    }
    CString GetPathName() const { return CString::FromUtf8(path_); }
    CString GetFileName() const { return CString::FromUtf8(path_.substr(name_start())); }
    CString GetFileExt() const {
        std::string name = path_.substr(name_start());
        std::size_t dot = name.rfind('.');
        return CString::FromUtf8(dot == std::string::npos ? std::string() : name.substr(dot + 1));
    }
    CString GetFileTitle() const {
        std::string name = path_.substr(name_start());
        return CString::FromUtf8(name.substr(0, name.rfind('.')));
    }

private:
    std::size_t name_start() const {
        std::size_t at = path_.find_last_of("\\/");
        return at == std::string::npos ? 0 : at + 1;
    }
    bool open_;
    CWnd* parent_;
    tavro::ui::FileDialogRequest request_;
    std::string path_;
};
