// The Basic Operation dialog's edit checks as pure rules: what a text typed
// or written into a parameter edit stores, and what the edit must show
// instead when the text is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "utilities/motion/card_params.h"

enum class EditRule { StartSpeed, DriveSpeed, Acceleration, Deceleration, Jerk, DecelerationRate, Pulse, Offset,
                      MpgFrequency, MpgRatio };

struct EditVerdict {
    // The value the edit's field takes; nothing when the field keeps its value.
    std::optional<std::int32_t> store;
    // The text the edit must show instead (refused: beep); nothing when accepted.
    std::optional<std::int64_t> rewrite;
    bool rewriteSigned = false;
};

// A decimal number after leading blanks, with a '-' only where `allowSign`;
// beyond 32 bits it saturates (edit_number.h), so an out-of-range number
// takes the nearer bound instead of wrapping.
std::optional<std::int64_t> read_edit_number(std::string_view text, bool allowSign);

EditVerdict check_edit(EditRule rule, std::string_view text, const MotionParams& m);
// Puts an accepted value into its field (and, for the MPG settings, the
// least MPG speed that follows from them).
void store_edit(EditRule rule, std::int32_t value, MotionParams& m);
