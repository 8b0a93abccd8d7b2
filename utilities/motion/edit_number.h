// Reading a number a person typed into an edit field.
#pragma once

#include <optional>
#include <string_view>

// The signed decimal number `text` holds: an optional '-' and at least one
// digit, nothing else. A number too large for 32 bits keeps its sign and
// comes back as just beyond the 32-bit range, so that a range check sends it
// to the nearer bound. Nothing for any other text.
std::optional<long long> parse_edit_number(std::string_view text);
