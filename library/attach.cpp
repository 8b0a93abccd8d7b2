// The process's attach and detach notifications. The first attach clears the
// card table and scans; on XP this also clears and refills the present map
// that every process shares, while the table and counts stay the process's
// own. At the last detach the CE builds close every card the process left
// open; the XP build closes nothing, the system closes what a process leaves
// open when it ends.
#include "discovery.h"

namespace tavro::lib {

namespace {
LONG attach_count = 0;
}

bool process_attach() {
    if (present_map() == nullptr) return false;
    if (++attach_count != 1) return true;
    clear_card_table();
    WORD count = 0;
    tavro_scan(&count, nullptr);
    return true;
}

void process_detach() {
    if (--attach_count == 0 && kCeBuild) tavro_close_all();
}

}  // namespace tavro::lib
