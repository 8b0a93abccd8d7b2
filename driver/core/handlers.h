// Request handlers: one per request of korvx_requests.def, reading the
// request words from `in` and writing the reply words into `out` by their
// names (korvx_words.h). Each returns DRV_SUCCESS or its refusal; the
// dispatcher puts that into the status word.
#pragma once

#include <cstdint>

#include "core.h"

namespace tavro::core {

using Handler = std::uint16_t (*)(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out);

#define KORVX_REQUEST(name, n, words, handler) \
    std::uint16_t handler(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out);
#include "korvx_requests.def"

}  // namespace tavro::core
