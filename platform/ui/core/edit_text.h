#pragma once
// Single-line text editing, shared by edits and the combo box's edit part:
// caret, selection, characters, Backspace, Delete, Home, End, arrows, paste.
// Positions count characters.
#include <string>

#include "platform/ui/core/state.h"

namespace tavro::ui {

struct EditResult {
    bool changed = false;  // the text changed
    bool refused = false;  // a character the edit does not take (beeps)
};

std::size_t char_count(const std::string& utf8);
std::u32string utf32_of(const std::string& utf8);
EditResult edit_char(Window& w, char32_t c, bool digits_only);
EditResult edit_key(Window& w, UINT vk, bool shift);
EditResult edit_replace_selection(Window& w, const std::string& utf8);
void edit_set_selection(Window& w, long start, long end);
// After a program's write the caret is at the start and nothing is selected.
void edit_reset_caret(Window& w);

}  // namespace tavro::ui
