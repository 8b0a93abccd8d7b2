// Dispatch of one request by its request number.
#include <array>

#include "handlers.h"

namespace tavro::core {
namespace {

struct Route {
    KorvxRequest number;
    Handler handler;
};

constexpr Route kRoutes[] = {
#define KORVX_REQUEST(name, n, words, handler) {KORVX_REQ_##name, handler},
#include "korvx_requests.def"
};
static_assert(std::size(kRoutes) == KORVX_REQUEST_COUNT);

// Builds the table at compile time, indexed by request number. The braces set every slot to
// nullptr first, so a number in range without a route stays null, which dispatch_request tests. As
// kHandlers is constexpr, a route numbered at or past KORVX_REQUEST_NUMBER_LIMIT fails to compile.
constexpr std::array<Handler, KORVX_REQUEST_NUMBER_LIMIT> make_handler_table() {
    std::array<Handler, KORVX_REQUEST_NUMBER_LIMIT> table{};
    for (const Route& r : kRoutes) table[r.number] = r.handler;
    return table;
}
constexpr auto kHandlers = make_handler_table();

// Replaces bytes 0-1 only: with w[0] at 0x12340000, status 0x8002 gives 0x12348002.
void write_status(MotionRequest& out, std::uint16_t status) {
    out.w[0] = (out.w[0] & 0xFFFF0000u) | status;
}

}  // namespace

bool dispatch_request(DeviceContext& ctx, std::uint32_t number, const MotionRequest& in, MotionRequest& out) {
    // The handlers read the request words after writing reply words; with one
    // buffer for both directions they must read a copy.
    const MotionRequest request = in;
    write_status(out, DRV_SUCCESS);
    // The range test must come first, since it guards the index into the table.
    if (number >= kHandlers.size() || kHandlers[number] == nullptr) return false;
    const std::uint16_t status = kHandlers[number](ctx, request, out);
    if (status != DRV_SUCCESS) write_status(out, status);
    return true;
}

bool dispatch_code(DeviceContext& ctx, KorvxPlatform platform, std::uint32_t code, const MotionRequest& in,
                   MotionRequest& out) {
    const int number = korvx_request_number(platform, code);
    // Writes the same success status here, so that an unknown code gets the same reply as a number
    // without a request.
    if (number < 0) {
        write_status(out, DRV_SUCCESS);
        return false;
    }
    return dispatch_request(ctx, static_cast<std::uint32_t>(number), in, out);
}

const char* request_name(std::uint32_t number) {
    const KorvxRequestInfo* info = korvx_request_info(number);
    return info ? info->name.data() : nullptr;
}

}  // namespace tavro::core
