/*
 * Turns the window messages a test driver has recorded into text lines that a test can compare as
 * one vector. record_table takes the record and passes each message except paints to describe,
 * which uses name_of_handle where a parameter is a window handle. Taking the record also clears
 * it, so successive calls in a test each show just the messages since the call before.
 */
#pragma once
// Recorded messages as lines of an expected table: "<window> <message> <parts>",
// posted messages marked. Handles in the parameters are shown by the window's
// name; WM_PAINT is left out (when a window paints is not a rule here).
#include <string>
#include <vector>

#include "platform/ui/core/state.h"
#include "platform/ui/test_driver.h"

namespace tavro::ui::testing {

// The lookup runs when the line is built, not when the message arrived. A window destroyed in
// between therefore reads "gone", a zero handle reads "null", and a window without a name shows
// its id, such as "#7".
inline std::string name_of_handle(WPARAM handle) {
    Window* w = window(reinterpret_cast<HWND>(handle));
    if (w == nullptr) return handle == 0 ? "null" : "gone";
    return w->name.empty() ? "#" + std::to_string(w->id) : w->name;
}

inline std::string describe(const MessageRecord& r) {
    struct Named {
        UINT code;
        const char* name;
    };
    static constexpr Named kCommands[] = {{BN_CLICKED, "BN_CLICKED"},     {EN_SETFOCUS, "EN_SETFOCUS"},
                                          {EN_KILLFOCUS, "EN_KILLFOCUS"}, {EN_UPDATE, "EN_UPDATE"},
                                          {EN_CHANGE, "EN_CHANGE"},       {BN_SETFOCUS, "BN_SETFOCUS"},
                                          {BN_KILLFOCUS, "BN_KILLFOCUS"}};
    std::string out = r.window + " ";
    switch (r.message) {
    case WM_ENABLE: out += "WM_ENABLE " + std::to_string(r.wParam); break;
    case WM_SHOWWINDOW: out += "WM_SHOWWINDOW " + std::to_string(r.wParam); break;
    case WM_SETFOCUS: out += "WM_SETFOCUS from " + name_of_handle(r.wParam); break;
    case WM_KILLFOCUS: out += "WM_KILLFOCUS to " + name_of_handle(r.wParam); break;
    case WM_INITDIALOG: out += "WM_INITDIALOG focus " + name_of_handle(r.wParam); break;
    case WM_TIMER: out += "WM_TIMER " + std::to_string(r.wParam); break;
    case WM_DESTROY: out += "WM_DESTROY"; break;
    case WM_NCDESTROY: out += "WM_NCDESTROY"; break;
    case WM_KEYDOWN: out += "WM_KEYDOWN " + std::to_string(r.wParam); break;
    case WM_KEYUP: out += "WM_KEYUP " + std::to_string(r.wParam); break;
    case WM_CHAR: out += "WM_CHAR " + std::to_string(r.wParam); break;
    case WM_GETDLGCODE: out += "WM_GETDLGCODE"; break;
    case WM_LBUTTONDOWN: out += "WM_LBUTTONDOWN"; break;
    case WM_LBUTTONUP: out += "WM_LBUTTONUP"; break;
    case BM_SETSTATE: out += "BM_SETSTATE " + std::to_string(r.wParam); break;
    case BM_SETCHECK: out += "BM_SETCHECK " + std::to_string(r.wParam); break;
    case WM_COMMAND: {
        // The high word of wParam holds the notification code and the low word the id. A code not
        // in kCommands keeps its number, so CBN_SELCHANGE (1) from IDC_COMBO gives "WM_COMMAND 1
        // IDC_COMBO".
        UINT code = HIWORD(r.wParam);
        std::string name = std::to_string(code);
        for (const auto& c : kCommands) {
            if (c.code == code) name = c.name;
        }
        // A zero lParam means no control window sent the command, as with a menu item, so the id
        // alone is printed.
        out += r.lParam == 0 ? "WM_COMMAND " + std::to_string(LOWORD(r.wParam)) : "WM_COMMAND " + name + " " + r.source;
        break;
    }
    default: out += "message " + std::to_string(r.message); break;
    }
    if (r.posted) out += " (posted)";
    return out;
}

inline std::vector<std::string> record_table(TestDriver& ui) {
    std::vector<std::string> out;
    for (const auto& r : ui.take_record()) {
        if (r.message != WM_PAINT) out.push_back(describe(r));
    }
    return out;
}

}  // namespace tavro::ui::testing
