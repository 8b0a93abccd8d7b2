// Open and save dialogs on the controller's file system: a dialog made at
// run time with the file name, the file types of the filter, and the
// platform's checks (a file to open must exist; replacing one is asked).
#include <vector>

#include "platform/ui/core/dialog_create.h"
#include "platform/ui/core/message_box.h"
#include "platform/ui/core/state.h"
#include "platform/ui/dialog.h"
#include "platform/win32/paths.h"

namespace tavro::ui {

namespace {

// Builds a dialog template in memory, runs it modally and hands back a path once the user has
// confirmed one that passes the checks. The constructor turns the request into a title, type names
// and controls, and OnInitDialog selects the first type. OnOK makes a path of the typed text and
// either returns early, which keeps the dialog open, or stores the path and ends it.
// run_file_dialog is the way in and copies the path out after IDOK.
constexpr int kFileNameId = 0x0480;
constexpr int kFileTypeId = 0x0470;

// "Settings (*.ini)|*.ini|All (*.*)|*.*||" as (name, pattern) pairs.
std::vector<std::pair<std::string, std::string>> parse_filter(const std::string& filter) {
    // The example above splits into five parts, the last one empty from the doubled bar at the
    // end, and so gives two pairs.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = filter.find('|', start)) != std::string::npos; start = at + 1) {
        parts.push_back(filter.substr(start, at - start));
    }
    // Text after the last bar counts too, so a filter without closing bars keeps its last pattern.
    if (start < filter.size()) parts.push_back(filter.substr(start));
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

// "\data\a.ini" and "C:a.ini" both count as absolute, so OnOK puts no directory before them.
bool is_absolute(const std::string& path) {
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) || (path.size() > 1 && path[1] == ':');
}

class FileDialog : public CDialog {
public:
    FileDialog(const FileDialogRequest& request, CWnd* owner) : CDialog(0, owner), request_(request) {
        for (const auto& [name, pattern] : parse_filter(request.filter)) types_.push_back(name);
        // The views point into the strings of types_, so they are taken once types_ has stopped
        // growing; growth could move the strings.
        for (const auto& t : types_) type_views_.push_back(t);
        title_ = !request.title.empty() ? request.title : request.open ? "Open" : "Save As";
        controls_ = {
            {"IDC_FILE_NAME_LABEL", IDC_STATIC, ControlClass::Static, "File &name:", SS_LEFT, 0, 7, 9, 50, 8},
            {"IDC_FILE_NAME", kFileNameId, ControlClass::Edit, request_.file_name, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
             WS_EX_CLIENTEDGE, 60, 7, 140, 12},
            {"IDC_FILE_TYPE_LABEL", IDC_STATIC, ControlClass::Static, "Files of &type:", SS_LEFT, 0, 7, 27, 50, 8},
            {"IDC_FILE_TYPE", kFileTypeId, ControlClass::ComboBox, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 60,
             25, 140, 60, type_views_},
            {"IDOK", IDOK, ControlClass::Button, request_.open ? "&Open" : "&Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 207,
             7, 50, 14},
            {"IDCANCEL", IDCANCEL, ControlClass::Button, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 207, 25, 50, 14},
        };
        template_ = DialogTemplate{0, "FileDialog", title_, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                                   264, 46, "MS Shell Dlg", 8, controls_};
        InitModalIndirect(&template_);
    }

    // Set by OnOK just before it ends the dialog with IDOK.
    std::string path;

protected:
    BOOL OnInitDialog() override {
        Window* w = window(m_hWnd);
        w->dialog->level = LevelKind::FileDialog;
        if (!types_.empty()) SendDlgItemMessage(kFileTypeId, CB_SETCURSEL, 0, 0);
        return TRUE;
    }

    void OnOK() override {
        Window* edit = window(::GetDlgItem(m_hWnd, kFileNameId));
        std::string name = edit == nullptr ? std::string() : edit->text;
        if (name.empty()) return;
        // Looks for a dot after the last separator only: with the default extension "ini",
        // "v1.2\setup" becomes "v1.2\setup.ini".
        std::string file = name.substr(name.find_last_of("\\/") == std::string::npos ? 0 : name.find_last_of("\\/") + 1);
        if (!request_.default_ext.empty() && file.find('.') == std::string::npos) name += "." + request_.default_ext;
        if (!is_absolute(name) && !request_.initial_dir.empty()) {
            std::string dir = request_.initial_dir;
            if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
            name = dir + name;
        }
        DWORD error = 0;
        auto host = platform::host_path(name, error);
        std::error_code ec;
        // The error_code form answers false on a failed lookup instead of throwing. A directory
        // does not count as existing.
        bool exists = host && std::filesystem::is_regular_file(*host, ec);
        if (!host) {
            run_message_box(m_hWnd, name + "\nThe file name is not valid.", title_, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (request_.open && (request_.flags & OFN_FILEMUSTEXIST) != 0 && !exists) {
            run_message_box(m_hWnd, name + "\nFile not found.\nPlease verify the correct file name was given.", title_,
                            MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The question is asked only when the tests before it hold, and an answer other than Yes
        // goes back to the dialog with the name still in the edit.
        if (!request_.open && (request_.flags & OFN_OVERWRITEPROMPT) != 0 && exists &&
            run_message_box(m_hWnd, name + " already exists.\nDo you want to replace it?", title_,
                            MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            return;
        }
        // The caller gets the completed name, not the host path it maps to.
        path = name;
        EndDialog(IDOK);
    }

private:
    FileDialogRequest request_;
    std::string title_;
    std::vector<std::string> types_;
    std::vector<std::string_view> type_views_;
    std::vector<ControlTemplate> controls_;
    DialogTemplate template_{};
};

}  // namespace

INT_PTR run_file_dialog(const FileDialogRequest& request, HWND owner, std::string& path) {
    FileDialog dialog(request, window_of(owner));
    INT_PTR result = dialog.DoModal();
    // After a cancel the caller's string keeps its old value.
    if (result == IDOK) path = dialog.path;
    return result;
}

}  // namespace tavro::ui
