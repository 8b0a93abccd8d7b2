#include "utilities/motion/edit_number.h"

namespace {

constexpr long long kBeyond32 = 0x100000000LL;

}  // namespace

std::optional<long long> parse_edit_number(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value < kBeyond32) value = value * 10 + (c - '0');
    }
    if (value > kBeyond32) value = kBeyond32;
    return negative ? -value : value;
}
