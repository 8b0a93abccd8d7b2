// Shared fixtures: a DeviceContext on the scripted chip, and request helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "core.h"
#include "scripted_chip.h"

namespace tavro::core::test {

// Request words w1, w2, ... in order; w0 is left 0.
inline MotionRequest make_request(std::initializer_list<std::uint32_t> words) {
    MotionRequest r{};
    unsigned k = 1;
    for (std::uint32_t w : words) r.w[k++] = w;
    return r;
}

inline std::uint16_t status_of(const MotionRequest& r) { return motion_request_status(r); }

// Runs request n with w1.. on one record for both directions, as the kernel
// driver's buffer is, and returns the reply.
inline MotionRequest run_request(DeviceContext& ctx, std::uint32_t n, std::initializer_list<std::uint32_t> words) {
    MotionRequest r = make_request(words);
    EXPECT_TRUE(dispatch_request(ctx, n, r, r)) << "request " << n;
    return r;
}

class ScriptedCard : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBase = 0x2800;

    void SetUp() override {
        ctx.ports = &chip;
        ctx.portBase = kBase;
        reset_chip(ctx);
        chip.clear_log();
    }

    MotionRequest call(std::uint32_t n, std::initializer_list<std::uint32_t> words) {
        return run_request(ctx, n, words);
    }
    std::uint16_t status(std::uint32_t n, std::initializer_list<std::uint32_t> words) {
        return status_of(call(n, words));
    }

    ScriptedChip chip{kBase};
    DeviceContext ctx{};
};

}  // namespace tavro::core::test
