// Random request numbers and records against the card: whatever the caller
// sends, the core answers with DRV_SUCCESS or one of its refusal codes, never
// touches the chip for a number without a request, and stays in bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model_fixture.h"

namespace tavro::core::test {
namespace {

using Fuzz = ModelCard;

bool is_known_status(std::uint16_t s) {
    return s == DRV_SUCCESS || std::find(std::begin(DRV_REFUSALS), std::end(DRV_REFUSALS), s) != std::end(DRV_REFUSALS);
}

// Words that hit the interesting values more often than uniform noise would.
std::uint32_t random_word(std::mt19937& rng) {
    static constexpr std::uint32_t kSpecial[] = {0,    1,    2,    3,    4,          0x80,       0xFD,
                                                 0xFE, 0xFF, 0x20, 0x26, 0x27,       0x32,       0x33,
                                                 8,    16,   24,   0x40, 0x1000,     4096,       8192,
                                                 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    switch (rng() % 4) {
    case 0: return kSpecial[rng() % std::size(kSpecial)];
    case 1: return rng() % 1000;
    case 2: return rng() & 0xFFFF;
    default: return rng();
    }
}

TEST_F(Fuzz, SeededRandomRequestsOnlyEverAnswerKnownStatuses) {
    std::mt19937 rng(20261219);
    for (int i = 0; i < 4000; ++i) {
        // Mostly real request numbers, sometimes anything.
        std::uint32_t n = rng() % 8 == 0 ? rng() : rng() % KORVX_REQUEST_NUMBER_LIMIT;
        MotionRequest in{};
        for (auto& w : in.w) w = random_word(rng);
        MotionRequest out = in;
        const std::uint32_t high = out.w[0] & 0xFFFF0000u;
        const std::size_t before = log().entries().size();

        const bool handled = dispatch_request(ctx, n, in, out);
        ASSERT_EQ(handled, korvx_request_info(n) != nullptr) << "number " << n;
        ASSERT_EQ(out.w[0] & 0xFFFF0000u, high) << "bytes 2-3 of w0 written by request " << n;
        ASSERT_TRUE(is_known_status(motion_request_status(out))) << "request " << n << " status " << std::hex
                                                                 << motion_request_status(out);
        if (!handled) {
            ASSERT_EQ(log().entries().size(), before) << "unknown number " << n << " touched the card";
        }
        ASSERT_LE(ctx.heldAxes, AXIS_XY);
        ASSERT_TRUE(ctx.interpBusy == 0 || ctx.interpBusy == INTERP_LINE_ARC || ctx.interpBusy == INTERP_CONTI);
        if (rng() % 16 == 0) clock().advance(hw::milliseconds(rng() % 200));
        if (rng() % 64 == 0) log().clear();
    }
}

// The reset word and drive commands reach WR0 only from the requests that
// are meant to issue them; a stop request never writes anything but a stop.
TEST_F(Fuzz, StopRequestsNeverIssueAnythingButAStop) {
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        log().clear();
        const std::uint32_t n = rng() % 2 ? KORVX_REQ_MOTION_STOP_SET : KORVX_REQ_MOTION_STOP_ALL_SET;
        MotionRequest r{};
        for (auto& w : r.w) w = random_word(rng);
        dispatch_request(ctx, n, r, r);
        // WR0 writes: high byte at offset 49, then the command at 48.
        const auto entries = log().entries();
        for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
            if (entries[k].dir != hw::Direction::Out || entries[k].offset != 49) continue;
            if (entries[k + 1].offset != 48) continue;
            EXPECT_LE(entries[k].value, AXIS_XY);
            const std::uint8_t code = entries[k + 1].value;
            EXPECT_TRUE(code == 0x0F || code == STOP_DECELERATING || code == STOP_SUDDEN)
                << "w1 " << std::hex << r.w[1] << " w2 " << r.w[2] << " issued " << int(code);
        }
    }
}

}  // namespace
}  // namespace tavro::core::test
