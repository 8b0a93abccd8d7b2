// Attach and detach on the XP controller. The first attach of each process
// clears and refills the present map that all processes share; the card
// table and counts are the process's own. Nothing is closed at detach: the
// system closes what a process leaves open when it ends.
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

void process_detach() { --attach_count; }

}  // namespace tavro::lib
