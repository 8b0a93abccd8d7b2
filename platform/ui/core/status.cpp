// Status bars: panes with texts (a pane's text " " is not "").
#include "platform/ui/core/state.h"

namespace tavro::ui {

LRESULT status_proc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return common_proc(w, message, wParam, lParam);
}

}  // namespace tavro::ui
