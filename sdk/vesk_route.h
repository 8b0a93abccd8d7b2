#pragma once
// How an I/O export reaches its module: a remote module on the port's
// network, a serial module in a slot on the backplane's serial line, or a
// parallel module in a slot; and the one command and reply of a serial call.
#include <cstdint>
#include <string>

#include "platform/win32/windows.h"

namespace vam {

enum class Route { Remote, Local, Parallel };

struct Target {
    Route route = Route::Remote;
    unsigned address = 0;   // printed in the command: the remote address, 00 in a slot
    std::uint8_t slot = 0;  // the backplane slot of the two local routes
};

// The target of a slot argument, or false with the reason stored: an empty
// slot, a remote address beyond two digits, or (when `parallel_ok` is false)
// a parallel module.
bool route_of(int slot, bool parallel_ok, Target& target);

// What a reply must begin with: '>' or '!', or 0 for either.
struct ReplyRule {
    char local = 0;
    char remote = 0;
};

inline constexpr ReplyRule kEither{};
inline constexpr ReplyRule kRemoteData{0, '>'};  // the remote route wants ">"
inline constexpr ReplyRule kRemoteAck{0, '!'};    // the remote route wants "!"
inline constexpr ReplyRule kMustAck{'!', '!'};
inline constexpr ReplyRule kMustData{'>', '>'};

// Whether a channel, count or type fits its field of the command (0 to
// limit - 1): a longer number would run into the next field.
constexpr bool fits(int value, int limit) { return value >= 0 && value < limit; }

// One command and its reply. False with the reason stored when the exchange
// fails, when the reply begins with neither '>' nor '!', or when it breaks
// the rule of its route.
bool exchange(HANDLE port, const Target& target, const std::string& command, char* reply, ReplyRule rule);

// printf into a string; commands are a few characters long.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vam
