#pragma once
// Text carried in message parameters (WM_SETTEXT, WM_GETTEXT, CB_ADDSTRING,
// ...) is in the program's form, as on the platform: a handler of the
// program may read it. These convert at that boundary.
#include <string>
#include <variant>

#include "platform/ui/types.h"

namespace tavro::ui {

// The program-form copy of a UTF-8 text, alive as long as this object.
class ProgramText {
public:
    explicit ProgramText(const std::string& utf8);
    LPARAM param() const;

private:
    std::string narrow_;
    std::u16string wide_;
};

std::string utf8_of_param(LPARAM text);
// Copies into a program-form buffer of `capacity` units; returns the units copied.
int copy_to_param(const std::string& utf8, LPARAM buffer, WPARAM capacity);
// The length in program units.
int program_length(const std::string& utf8);

}  // namespace tavro::ui
