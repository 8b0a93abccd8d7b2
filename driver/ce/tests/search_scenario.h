#pragma once
// A near-home search then a home search on X of slot 1, each run to its end,
// through whichever driver `request` reaches. Both frames use it to show which
// build of the core their done query carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "platform/hw/machine.h"
#include "platform/hw/mcx31x.h"
#include "korvx_ioctl.h"

namespace driver_test {

// The rig: near-home input on the minus side, home input on the plus side.
inline constexpr char kSearchRigSlots[] = R"(
[slot.1]
module = "tavrof"
[slot.1.x]
near_home = -20000
home = -18000
)";

// Returns X's WR1 search stop enables (bits 1, 3, 5) after both searches.
// `request(number, record)` sends one request on the card's open device.
template <typename Request>
std::uint16_t search_enables_after_searches(Request request, tavro::hw::Machine& machine, tavro::hw::Mcx31x& chip) {
    auto send = [&](std::uint32_t number, std::initializer_list<std::uint32_t> words) {
        MotionRequest r{};
        std::copy(words.begin(), words.end(), r.w + 1);
        EXPECT_TRUE(request(number, r));
        return r;
    };
    auto wait_done = [&] {
        for (int step = 0; step < 12000; ++step) {
            const MotionRequest r = send(KORVX_REQ_MOTION_DONE_GET, {AXIS_X});
            if (r.w[1] == 1) return r.w[2];
            machine.manual_clock()->advance(tavro::hw::milliseconds(10));
        }
        return 0u;
    };
    EXPECT_EQ(send(KORVX_REQ_HOME_CFG_SET, {AXIS_X, 0, 0x17}).w[0] & 0xFFFF, DRV_SUCCESS);
    EXPECT_EQ(send(KORVX_REQ_NEAR_HOME_SEARCH, {AXIS_X, 10, 16, 8, 200}).w[0] & 0xFFFF, DRV_SUCCESS);
    EXPECT_EQ(wait_done(), END_NEAR_HOME);
    EXPECT_EQ(send(KORVX_REQ_HOME_SEARCH, {AXIS_X, 20}).w[0] & 0xFFFF, DRV_SUCCESS);
    EXPECT_EQ(wait_done(), END_HOME);
    return chip.registers(tavro::hw::kAxisX).wr1 & 0x2A;
}

}  // namespace driver_test
