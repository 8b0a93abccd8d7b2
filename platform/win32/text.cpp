/*
 * Converts text between UTF-8, UTF-16 and one-byte "ANSI" text, and compares names without regard
 * to ASCII case. Conversions go through single code points: one helper decodes UTF-8, another
 * encodes it, and the public functions loop over them. Malformed input never stops a conversion;
 * it turns into U+FFFD, or into '?' where the target has one byte a character. No state is kept
 * between calls.
 */
#include "platform/win32/text.h"

#include <cstdint>

namespace tavro::platform {
namespace {

// Picks the shortest form for the value: U+20AC takes three bytes, E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed bytes give U+FFFD.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many bytes follow. A continuation byte (80 to BF) can't lead, so it
    // is used up alone and replaced.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return kReplacement;
    // Keeps the payload bits of the lead: mask 1F, 0F or 07 for one, two or three further bytes.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it starts the next code point: C3 41 gives U+FFFD
        // and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

}  // namespace

std::string utf8_from_ansi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    // Each byte is the code point of the same value, so E9 becomes C3 A9. The unsigned cast keeps
    // bytes from 80 up from turning negative.
    for (char ch : ansi) append_utf8(out, static_cast<unsigned char>(ch));
    return out;
}

std::string ansi_from_utf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, i);
        // Whatever lies above FF becomes '?', the replacement for malformed input included.
        out += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string utf8_from_utf16(std::u16string_view wide) {
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
            // Joins a surrogate pair and skips its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = U+1F600. An unpaired half falls to the next branch.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        append_utf8(out, c);
    }
    return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, i);
        if (c >= 0x10000) {
            // The reverse split: U+1F600 less 0x10000 is F600, whose upper bits give D83D and
            // lower ten bits DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Counts 16-bit units up to the terminating zero, which must be there; a null pointer is not
// handled.
std::size_t wide_length(LPCWSTR text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Changes A to Z only, so the bytes of longer UTF-8 sequences pass through untouched.
std::string fold_case(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Folds as fold_case does but without copying. Keep the two in step, or names that compare equal
// could fold differently.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace tavro::platform
