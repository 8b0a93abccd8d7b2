#include "sdk/vesk_reply.h"

#include <cerrno>
#include <cstdlib>

namespace vam {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool hex_field(const char* text, std::size_t digits, std::uint32_t& value) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int d = hex_value(text[i]);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    value = v;
    return true;
}

bool hex_number(const char* text, std::size_t max_digits, std::uint32_t& value) {
    std::size_t n = 0;
    while (n < max_digits && hex_value(text[n]) >= 0) ++n;
    return n > 0 && hex_field(text, n, value);
}

bool decimal(const char* text, double& value) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    value = v;
    return true;
}

bool decimal_integer(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    value = v;
    return true;
}

}  // namespace vam
