#pragma once
// A near-home search then a home search on X of slot 1, each run to its end,
// through whichever driver `request` reaches. Both frames use it to show which
// build of the core their done query carries.
#include <gtest/gtest.h>

#include <cstdint>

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
    auto send = [&]<class Words>(const Words& words) {
        MotionRequest r = korvx::record(words);
        EXPECT_TRUE(request(Words::number, r));
        return r;
    };
    auto wait_done = [&] {
        for (int step = 0; step < 12000; ++step) {
            const MotionRequest r = send(korvx::motion_done::Request{.Axis = AXIS_X});
            if (get(r, korvx::motion_done::Done) == 1) return get(r, korvx::motion_done::EndStatus);
            machine.manual_clock()->advance(tavro::hw::milliseconds(10));
        }
        return std::uint16_t{0};
    };
    EXPECT_EQ(motion_request_status(send(korvx::home_cfg::Request{.Axes = AXIS_X, .Levels = 0, .SearchFlags = 0x17})),
              DRV_SUCCESS);
    EXPECT_EQ(motion_request_status(send(korvx::near_home_search::Request{
                  .Axis = AXIS_X, .StartSpeed = 10, .Acceleration = 16, .Deceleration = 8, .DriveSpeed = 200})),
              DRV_SUCCESS);
    EXPECT_EQ(wait_done(), END_NEAR_HOME);
    EXPECT_EQ(motion_request_status(send(korvx::home_search::Request{.Axis = AXIS_X, .DriveSpeed = 20})), DRV_SUCCESS);
    EXPECT_EQ(wait_done(), END_HOME);
    return chip.registers(tavro::hw::kAxisX).wr1 & 0x2A;
}

}  // namespace driver_test
