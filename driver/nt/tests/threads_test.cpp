// Two threads sharing the one handle of a device: the device's mutex runs
// their requests one after the other, so transactions stay whole and each
// thread reads back its own axis's counter.
#include <thread>

#include "transaction_check.h"
#include "xpe_fixture.h"

namespace tavrof_test {
namespace {

TEST_F(XpeTest, TwoThreadsOnOneHandleRunWholeRequests) {
    boot("platform = \"brano-xpe\"\n[slot.1]\nmodule = \"tavrof\"\n");
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    clear_logs();
    constexpr int kRounds = 300;
    auto worker = [device](std::uint16_t axis, int& wrong) {
        for (int i = 0; i < kRounds; ++i) {
            const std::int32_t value = axis == AXIS_X ? i : -i - 7;
            MotionRequest set = korvx::record(korvx::cmd_counter_set::Request{.Axes = axis, .Position = value});
            MotionRequest filter = korvx::record(
                korvx::filter::Request{.Axes = axis, .Bits = static_cast<std::uint16_t>((i & 0xFF) << 8)});
            MotionRequest get = korvx::record(korvx::cmd_counter_get::Request{.Axis = axis});
            const bool ok = request(device, KORVX_REQ_CMD_COUNTER_SET, set) &&
                            request(device, KORVX_REQ_FILTER_SET, filter) &&
                            request(device, KORVX_REQ_CMD_COUNTER_GET, get);
            wrong += !ok || korvx::get(get, korvx::cmd_counter_get::Position) != value;
        }
    };
    int wrong_x = 0, wrong_y = 0;
    std::thread x(worker, AXIS_X, std::ref(wrong_x));
    std::thread y(worker, AXIS_Y, std::ref(wrong_y));
    x.join();
    y.join();
    CloseHandle(device);
    EXPECT_EQ(wrong_x + wrong_y, 0);
    const auto split = zev_test::first_split(machine().log(1)->entries());
    EXPECT_FALSE(split) << "transaction split at chip access " << *split;
}

}  // namespace
}  // namespace tavrof_test
