// Shared fixtures: a DeviceContext on the scripted chip, and request helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core.h"
#include "scripted_chip.h"

namespace tavro::core::test {

inline std::uint16_t status_of(const MotionRequest& r) { return motion_request_status(r); }

// Runs request n on one record for both directions, as the kernel driver's
// buffer is, and returns the reply.
inline MotionRequest run_record(DeviceContext& ctx, std::uint32_t n, MotionRequest r) {
    EXPECT_TRUE(dispatch_request(ctx, n, r, r)) << "request " << n;
    return r;
}

// The same for a request given by its named words (korvx::<words>::Request).
template <class Request>
MotionRequest run_request(DeviceContext& ctx, const Request& request) {
    return run_record(ctx, Request::number, korvx::record(request));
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

    template <class Request>
    MotionRequest call(const Request& request) {
        return run_request(ctx, request);
    }
    template <class Request>
    std::uint16_t status(const Request& request) {
        return status_of(call(request));
    }

    ScriptedChip chip{kBase};
    DeviceContext ctx{};
};

// A card fixture run with each setting of the done query (TEST_P): true is
// the Selvo build's, which clears the search stop enables after a search stop.
template <class Card>
class EachDoneSetting : public Card, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Card::SetUp();
        this->ctx.doneClearsSearchEnables = this->GetParam();
    }
};

inline std::string done_setting_name(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "SelvoDoneQuery" : "BranoDoneQuery";
}

}  // namespace tavro::core::test
