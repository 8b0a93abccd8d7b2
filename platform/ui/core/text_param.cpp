/*
 * Converts text between the UTF-8 kept inside and the form that message parameters carry, UTF-16
 * or ANSI. One flag on the Desktop, set by register_text_form, decides the form for each function
 * here, so it has to be set before any text crosses and stay put while a ProgramText is in use.
 */
#include "platform/ui/core/text_param.h"

#include "platform/ui/core/state.h"
#include "platform/win32/text.h"

namespace tavro::ui {

ProgramText::ProgramText(const std::string& utf8) {
    if (Desktop::get().wide) {
        wide_ = platform::utf16_from_utf8(utf8);
    } else {
        narrow_ = platform::ansi_from_utf8(utf8);
    }
}

LPARAM ProgramText::param() const {
    // Only the string chosen at construction is filled. The pointer is borrowed and ends with the
    // object.
    return Desktop::get().wide ? reinterpret_cast<LPARAM>(wide_.c_str()) : reinterpret_cast<LPARAM>(narrow_.c_str());
}

std::string utf8_of_param(LPARAM text) {
    if (text == 0) return {};
    if (Desktop::get().wide) return utf8_of_text(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
    return utf8_of_text(std::string_view(reinterpret_cast<const char*>(text)));
}

int copy_to_param(const std::string& utf8, LPARAM buffer, WPARAM capacity) {
    // Clamps before narrowing, so a huge capacity does not turn negative and get refused by
    // copy_out.
    int n = static_cast<int>(capacity > 0x7FFFFFFF ? 0x7FFFFFFF : capacity);
    if (Desktop::get().wide) return copy_out(utf8, reinterpret_cast<char16_t*>(buffer), n);
    return copy_out(utf8, reinterpret_cast<char*>(buffer), n);
}

int program_length(const std::string& utf8) {
    if (Desktop::get().wide) return static_cast<int>(platform::utf16_from_utf8(utf8).size());
    return static_cast<int>(platform::ansi_from_utf8(utf8).size());
}

bool register_text_form(bool wide) {
    Desktop::get().wide = wide;
    return wide;
}

bool wide_text() { return Desktop::get().wide; }

}  // namespace tavro::ui
