// Attach and detach on the CE controllers: the last detach of a process
// closes every card it left open.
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
    if (--attach_count == 0) tavro_close_all();
}

}  // namespace tavro::lib
