// The two text forms and their conversions, formatting and number parsing.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/cstring.h"
#include "platform/win32/text.h"

namespace tavro::ui {

// The input view may hold embedded nulls or lack a terminator, since the length travels with it;
// the two overloads differ only in the unit type.
std::string utf8_of_text(std::string_view latin1) { return platform::utf8_from_ansi(latin1); }
std::string utf8_of_text(std::u16string_view utf16) { return platform::utf8_from_utf16(utf16); }
// The second parameter is unnamed and unread. Its pointer type alone picks the result form, so a
// template can pass a null pointer of its character type and reach the right conversion.
std::string text_of_utf8(std::string_view utf8, const char*) { return platform::ansi_from_utf8(utf8); }
std::u16string text_of_utf8(std::string_view utf8, const char16_t*) { return platform::utf16_from_utf8(utf8); }

// Formats in two passes, the first to measure and the second to write. A va_list can be walked
// only once, so the measuring pass uses a copy and leaves args for the second.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty result and a negative count is a formatting error; both come back as an
    // empty string.
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    // The size passed counts the terminator, which lands on the null that std::string already
    // keeps just past its last character.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

namespace {

// One conversion of a UTF-16 format: the directive's characters narrowed (they
// are ASCII), the argument taken by its length and conversion.
std::string format_one(const std::string& directive, char conversion, char length, va_list& args) {
    char buffer[512];
    auto print = [&](auto value) {
        std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
        return std::string(buffer);
    };
    switch (conversion) {
    case 'd': case 'i':
        // The type read must match the length letters in the directive: 'l' stands for one l and
        // 'L' for two. With no length the argument is an int, which is also how variadic calls
        // pass short values.
        if (length == 'l') return print(va_arg(args, long));
        if (length == 'L') return print(va_arg(args, long long));
        return print(va_arg(args, int));
    case 'u': case 'x': case 'X': case 'o':
        if (length == 'l') return print(va_arg(args, unsigned long));
        if (length == 'L') return print(va_arg(args, unsigned long long));
        return print(va_arg(args, unsigned));
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        return print(va_arg(args, double));
    case 'p':
        return print(va_arg(args, void*));
    default:
        // An unlisted conversion prints nothing and takes no argument.
        return {};
    }
}

}  // namespace

// Walks the format by hand, since the C library's formatter reads char formats. Plain units are
// copied, text directives are built here in UTF-16, and numbers go through format_one as ASCII and
// are widened again.
std::u16string vformat(const char16_t* format, va_list args) {
    va_list ap;
    // Where va_list is an array type, a parameter of that type is really a pointer and would not
    // bind to the va_list& of format_one. The local copy does, and it is the one that va_end
    // closes.
    va_copy(ap, args);
    std::u16string out;
    for (const char16_t* p = format; *p != 0; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        std::string directive = "%";
        ++p;
        while (*p != 0 && std::u16string_view(u"-+ #0123456789.*").find(*p) != std::u16string_view::npos) {
            if (*p == '*') {
                // A width or precision given as an argument is written into the directive as
                // digits. With -8 the text becomes "%-8", so a negative width turns into left
                // alignment without further work.
                directive += std::to_string(va_arg(ap, int));
            } else {
                directive += static_cast<char>(*p);
            }
            ++p;
        }
        char length = 0;
        while (*p == 'l' || *p == 'h' || *p == 'I' || *p == '6' || *p == '4') {
            if (*p == 'l') length = length == 'l' ? 'L' : 'l';
            if (*p == '4') length = 'L';  // %I64d
            ++p;
        }
        if (length == 'l') directive += 'l';
        if (length == 'L') directive += "ll";
        char16_t c = *p;
        // The format ended inside a directive. Leaving here matters because the loop's own
        // increment would step past the terminator.
        if (c == 0) break;
        if (c == '%') {
            out += u'%';
        } else if (c == 's' || c == 'S' || c == 'c' || c == 'C') {
            std::u16string text;
            if (c == 's') {
                const char16_t* s = va_arg(ap, const char16_t*);
                // A null pointer prints a placeholder, as assigning it to the string would read
                // through null.
                text = s == nullptr ? u"(null)" : s;
            } else if (c == 'S') {
                const char* s = va_arg(ap, const char*);
                text = platform::utf16_from_utf8(platform::utf8_from_ansi(s == nullptr ? "(null)" : s));
            } else {
                // A character passed through a variadic call arrives promoted to int, so it is
                // read as int and narrowed.
                text = std::u16string(1, static_cast<char16_t>(va_arg(ap, int)));
            }
            // Width and precision count UTF-16 units: pad the text ourselves.
            std::string narrow = directive.substr(1);
            bool left = narrow.find('-') != std::string::npos;
            std::size_t dot = narrow.find('.');
            std::string width_part = narrow.substr(0, dot);
            // Flags go first so that strtoul starts at the digits. If only flags are present the
            // whole part is erased and the width is 0; a trailing length letter ends the number by
            // itself.
            width_part.erase(0, width_part.find_first_not_of("-+ #0"));
            std::size_t width = width_part.empty() ? 0 : std::strtoul(width_part.c_str(), nullptr, 10);
            if (dot != std::string::npos && (c == 's' || c == 'S')) {
                // A dot with no digits gives precision 0 and so an empty text. Characters from %c
                // are not cut.
                text = text.substr(0, std::strtoul(narrow.c_str() + dot + 1, nullptr, 10));
            }
            // The subtraction is unsigned, so it is made only when the width exceeds the text; a
            // longer text is kept whole.
            std::u16string pad(width > text.size() ? width - text.size() : 0, u' ');
            out += left ? text + pad : pad + text;
        } else {
            std::string piece = format_one(directive + static_cast<char>(c), static_cast<char>(c), length, ap);
            out.append(piece.begin(), piece.end());
        }
    }
    va_end(ap);
    return out;
}

namespace {

template <class C>
std::string narrow_number(const C* text, std::size_t& consumed_prefix) {
    std::string s;
    consumed_prefix = 0;
    // One source unit becomes one char, with nothing skipped or merged. parse relies on this to
    // turn an offset in the copy into an offset in the source.
    for (const C* p = text; *p != 0 && *p < 128; ++p) s += static_cast<char>(*p);
    return s;
}

template <class C, class F>
auto parse(const C* text, const C** end, F convert) {
    if (text == nullptr) {
        if (end != nullptr) *end = text;
        // An empty string gives the converter's own zero in its own type, which keeps the deduced
        // return type the same on both paths.
        return convert("", nullptr);
    }
    std::size_t unused = 0;
    std::string narrow = narrow_number(text, unused);
    char* stop = nullptr;
    auto value = convert(narrow.c_str(), &stop);
    // The offset counts units, so it holds for both character types. For " 42px" strtol stops at
    // offset 3 and *end points at the p; without any number it stays at the start of the text.
    if (end != nullptr) *end = text + (stop - narrow.c_str());
    return value;
}

}  // namespace

long parse_long(const char* text, const char** end, int base) {
    return parse(text, end, [base](const char* s, char** stop) { return std::strtol(s, stop, base); });
}
long parse_long(const char16_t* text, const char16_t** end, int base) {
    return parse(text, end, [base](const char* s, char** stop) { return std::strtol(s, stop, base); });
}
unsigned long parse_ulong(const char* text, const char** end, int base) {
    return parse(text, end, [base](const char* s, char** stop) { return std::strtoul(s, stop, base); });
}
unsigned long parse_ulong(const char16_t* text, const char16_t** end, int base) {
    return parse(text, end, [base](const char* s, char** stop) { return std::strtoul(s, stop, base); });
}
double parse_double(const char* text, const char** end) {
    return parse(text, end, [](const char* s, char** stop) { return std::strtod(s, stop); });
}
double parse_double(const char16_t* text, const char16_t** end) {
    return parse(text, end, [](const char* s, char** stop) { return std::strtod(s, stop); });
}

int copy_out(const std::string& utf8, char* out, int capacity) {
    // Besides refusing empty buffers, this keeps a negative capacity from becoming a huge size_t
    // below.
    if (capacity <= 0) return 0;
    std::string text = platform::ansi_from_utf8(utf8);
    return static_cast<int>(text_copy<char>(out, static_cast<std::size_t>(capacity), text));
}

// The capacity counts UTF-16 units, not bytes, and a character outside the basic plane takes two
// of them.
int copy_out(const std::string& utf8, char16_t* out, int capacity) {
    if (capacity <= 0) return 0;
    std::u16string text = platform::utf16_from_utf8(utf8);
    return static_cast<int>(text_copy<char16_t>(out, static_cast<std::size_t>(capacity), text));
}

}  // namespace tavro::ui
