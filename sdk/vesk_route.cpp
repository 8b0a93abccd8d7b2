// Routing an I/O export's slot and exchanging its one command.
#include "sdk/vesk_route.h"

#include <cstdarg>
#include <cstdio>

#include "sdk/last_error.h"
#include "sdk/ports.h"
#include "vam_sdk.h"

namespace vam {
namespace {

constexpr std::uint8_t kSerialModuleId = 0xFF;
constexpr unsigned kMaxAddress = 0xFF;

}  // namespace

bool route_of(int slot, bool parallel_ok, Target& target) {
    if (slot >= VAM_REMOTE_SLOT) {
        // An address beyond two hexadecimal digits would print a longer
        // command that names another module.
        const unsigned address = static_cast<unsigned>(slot - VAM_REMOTE_SLOT);
        if (address > kMaxAddress) return fail(VAM_ERR_SLOT_RANGE);
        target = {Route::Remote, address, 0};
        return true;
    }
    if (!vam_ModuleExists(nullptr, slot)) return fail(VAM_ERR_MODULE_NOT_EXIST);
    const auto s = static_cast<std::uint8_t>(slot);
    if (in(slot_port(s, 0)) == kSerialModuleId) {
        target = {Route::Local, 0, s};
        return true;
    }
    if (!parallel_ok) return fail(VAM_ERR_UNKNOWN_MODULE);
    target = {Route::Parallel, 0, s};
    return true;
}

bool exchange(HANDLE port, const Target& target, const std::string& command, char* reply, ReplyRule rule) {
    const bool remote = target.route == Route::Remote;
    if (!remote) vam_ChangeSlot(target.slot);
    if (!uart_SendCmd(port, command.c_str(), reply)) return remote ? fail(VAM_ERR_UART_RESPONSE) : false;
    const char first = reply[0];
    if (first != '>' && first != '!') return fail(VAM_ERR_UART_RESPONSE);
    const char want = remote ? rule.remote : rule.local;
    if (want != 0 && first != want) return fail(VAM_ERR_UART_RESPONSE);
    return true;
}

std::string format(const char* pattern, ...) {
    char text[64];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

}  // namespace vam
