#pragma once
// The two text forms of the dialog programs. One source is built twice: 8-bit
// text (Latin-1) for Brano XP embedded, UTF-16 for the Windows CE builds,
// chosen by the compile definition UNICODE. TCHAR, _T() and the _tcs...
// helpers follow it. The host's wchar_t is 32 bits wide, so the UTF-16 form
// is char16_t throughout and needs these helpers rather than the wcs... ones.
//
// The library itself is built once and takes both forms; what depends on the
// build's form is inline here. One program binary is one build: the 8-bit and
// the UTF-16 form of a program are never linked into one executable.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/windows.h"

#ifdef UNICODE
typedef WCHAR TCHAR;
#define _T(x) u##x
#else
typedef CHAR TCHAR;
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) _T(x)
#endif
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef TCHAR* PTSTR;
typedef const TCHAR* PCTSTR;

namespace tavro::ui {

// 8-bit text of the programs is Latin-1; the library holds text as UTF-8.
std::string utf8_of_text(std::string_view latin1);
std::string utf8_of_text(std::u16string_view utf16);
std::string text_of_utf8(std::string_view utf8, const char*);
std::u16string text_of_utf8(std::string_view utf8, const char16_t*);

// printf-style formatting in either form. The UTF-16 form reads %s and %c
// arguments as UTF-16 (char16_t* and char16_t), %S and %C as 8-bit; numbers
// and their flags, width and precision as printf does.
std::string vformat(const char* format, va_list args);
std::u16string vformat(const char16_t* format, va_list args);

template <class C>
std::size_t text_length(const C* s) {
    return s == nullptr ? 0 : std::char_traits<C>::length(s);
}

template <class C>
int text_compare(const C* a, const C* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

template <class C>
C fold_char(C c) {
    return c >= 'A' && c <= 'Z' ? static_cast<C>(c - 'A' + 'a') : c;
}

template <class C>
int text_compare_nocase(const C* a, const C* b) {
    for (;; ++a, ++b) {
        C x = fold_char(*a), y = fold_char(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// Copies at most `capacity` - 1 units and terminates; returns the copied length.
template <class C>
std::size_t text_copy(C* out, std::size_t capacity, std::basic_string_view<C> text) {
    if (out == nullptr || capacity == 0) return 0;
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::char_traits<C>::copy(out, text.data(), n);
    out[n] = 0;
    return n;
}

// Parses a decimal number as strtol does (leading blanks, a sign, digits);
// `end` gets where parsing stopped. Overflow clamps to the limits.
long parse_long(const char* text, const char** end, int base);
long parse_long(const char16_t* text, const char16_t** end, int base);
unsigned long parse_ulong(const char* text, const char** end, int base);
unsigned long parse_ulong(const char16_t* text, const char16_t** end, int base);
double parse_double(const char* text, const char** end);
double parse_double(const char16_t* text, const char16_t** end);

// Which form the program's text has: the tree's notifications and the
// clipboard follow it. Set once per program binary from its own headers.
bool register_text_form(bool wide);
bool wide_text();

}  // namespace tavro::ui

#ifndef TAVRO_UI_LIBRARY
inline const bool tavro_ui_text_form = tavro::ui::register_text_form(sizeof(TCHAR) == 2);
#endif

// The runtime's string calls in the build's form.
inline std::size_t _tcslen(LPCTSTR s) { return tavro::ui::text_length(s); }
inline int _tcscmp(LPCTSTR a, LPCTSTR b) { return tavro::ui::text_compare(a, b); }
inline int _tcsicmp(LPCTSTR a, LPCTSTR b) { return tavro::ui::text_compare_nocase(a, b); }
inline LPTSTR _tcscpy(LPTSTR out, LPCTSTR in) {
    std::char_traits<TCHAR>::copy(out, in, tavro::ui::text_length(in) + 1);
    return out;
}
inline LPTSTR _tcsncpy(LPTSTR out, LPCTSTR in, std::size_t count) {
    std::size_t i = 0;
    for (; i < count && in[i] != 0; ++i) out[i] = in[i];
    for (; i < count; ++i) out[i] = 0;
    return out;
}
inline LPTSTR _tcscat(LPTSTR out, LPCTSTR in) {
    _tcscpy(out + tavro::ui::text_length(out), in);
    return out;
}
inline LPCTSTR _tcschr(LPCTSTR s, TCHAR c) {
    for (;; ++s) {
        if (*s == c) return s;
        if (*s == 0) return nullptr;
    }
}
inline LPCTSTR _tcsrchr(LPCTSTR s, TCHAR c) {
    LPCTSTR found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (*s == 0) return found;
    }
}
inline LPCTSTR _tcsstr(LPCTSTR s, LPCTSTR part) {
    std::basic_string_view<TCHAR> view(s);
    std::size_t at = view.find(part);
    return at == view.npos ? nullptr : s + at;
}
inline long _tcstol(LPCTSTR s, LPTSTR* end, int base) {
    const TCHAR* stop = nullptr;
    long v = tavro::ui::parse_long(s, &stop, base);
    if (end != nullptr) *end = const_cast<LPTSTR>(stop);
    return v;
}
inline unsigned long _tcstoul(LPCTSTR s, LPTSTR* end, int base) {
    const TCHAR* stop = nullptr;
    unsigned long v = tavro::ui::parse_ulong(s, &stop, base);
    if (end != nullptr) *end = const_cast<LPTSTR>(stop);
    return v;
}
inline double _tcstod(LPCTSTR s, LPTSTR* end) {
    const TCHAR* stop = nullptr;
    double v = tavro::ui::parse_double(s, &stop);
    if (end != nullptr) *end = const_cast<LPTSTR>(stop);
    return v;
}
inline int _ttoi(LPCTSTR s) { return static_cast<int>(tavro::ui::parse_long(s, nullptr, 10)); }
inline long _ttol(LPCTSTR s) { return tavro::ui::parse_long(s, nullptr, 10); }
inline double _tstof(LPCTSTR s) { return tavro::ui::parse_double(s, nullptr); }
// Formats into `out` of `capacity` units, always terminated; returns the
// length written, or -1 when the text did not fit (then it is cut).
inline int _stprintf_s(LPTSTR out, std::size_t capacity, LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    auto text = tavro::ui::vformat(format, args);
    va_end(args);
    std::size_t n = tavro::ui::text_copy<TCHAR>(out, capacity, text);
    return n == text.size() ? static_cast<int>(n) : -1;
}
