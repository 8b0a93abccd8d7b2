#pragma once
// Text forms of the platform calls: 8-bit (A) text is one byte per character
// (Latin-1, the controllers' single-byte code page for the names used here),
// wide (W) text is UTF-16; the stand-in holds names as UTF-8.
#include <string>
#include <string_view>

#include "platform/win32/windows.h"

namespace tavro::platform {

std::string utf8_from_ansi(std::string_view ansi);
// Characters beyond Latin-1 become '?', as a code-page conversion does.
std::string ansi_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::u16string_view wide);
std::u16string utf16_from_utf8(std::string_view utf8);

// Length of a NUL-terminated wide string.
std::size_t wide_length(LPCWSTR text);
inline std::string utf8_from_wide(LPCWSTR text) {
    return text == nullptr ? std::string() : utf8_from_utf16(std::u16string_view(text, wide_length(text)));
}

// A caller's 8-bit or wide text as UTF-8; NULL is empty.
inline std::string utf8_of(LPCSTR text) { return text == nullptr ? std::string() : utf8_from_ansi(text); }
inline std::string utf8_of(LPCWSTR text) { return utf8_from_wide(text); }

// ASCII letters fold; everything else compares as is.
std::string fold_case(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

}  // namespace tavro::platform
