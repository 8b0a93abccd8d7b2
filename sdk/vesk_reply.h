#pragma once
// Reading numbers out of serial-module replies. Every reader fails on text
// that holds no number where one must be, so no reply leaves a value unset
// behind a success.
#include <cstddef>
#include <cstdint>

namespace vam {

// Exactly `digits` hexadecimal digits (0 digits give 0).
bool hex_field(const char* text, std::size_t digits, std::uint32_t& value);
// One to `max_digits` hexadecimal digits, up to the first other character.
bool hex_number(const char* text, std::size_t max_digits, std::uint32_t& value);
// A decimal number with optional sign and fraction.
bool decimal(const char* text, double& value);
bool decimal_integer(const char* text, long& value);

// 2^n - 1 for 1 to 32 channels.
constexpr std::uint32_t channel_mask(int n) { return n >= 32 ? 0xFFFFFFFFu : n <= 0 ? 0 : (1u << n) - 1; }
// Bytes of n channels: one per started eight.
constexpr unsigned channel_bytes(int n) { return n <= 0 ? 0 : static_cast<unsigned>(n + 7) / 8; }

}  // namespace vam
