// What each build's discovery gives the shared device access: the registry
// walk that finds the cards, the open of a card's device and the handling of
// the process's attach and detach.
#pragma once

#include "command.h"

namespace tavro::lib {

// Records every card the registry shows: 0, -375 or -376.
ResultCode scan_registry();

// Opens the card's device for reading and writing, unshared.
HANDLE open_card_device(const CardTableEntry& entry);

// The process's attach and detach notifications; false refuses the attach.
bool process_attach();
void process_detach();

}  // namespace tavro::lib
