// Two threads issuing requests on one instance: each register transaction
// runs whole under RegisterLock, so the card's port log reads as whole
// transactions and each thread reads back its own axis's values.
#include <thread>

#include "ce_fixture.h"
#include "transaction_check.h"

namespace zev_test {
namespace {

using tavro::hw::Access;
using tavro::hw::Direction;

// Read entries carry value 0 because first_split uses a value only as the command code in the low
// byte of a WR0 write.
constexpr Access W(std::uint16_t offset, std::uint8_t value = 0) { return {offset, Direction::Out, value}; }
constexpr Access R(std::uint16_t offset) { return {offset, Direction::In, 0}; }

TEST(TransactionCheck, FindsTheFirstAccessOfAnotherTransaction) {
    struct Case {
        const char* name;
        std::vector<Access> log;
        std::optional<std::size_t> split;
    };
    // Each broken log opens with a whole RR0 read, so the expected index is 2 and shows that the
    // scan moved past a good transaction first. In SelectionTakenOver the NOP for X at index 2
    // must be followed by WR1-3 or RR1-3; the word after it is another WR0 write, so the length is
    // 0 and the scan returns 2.
    const Case kCases[] = {
        {"WholeTransactions",
         {W(63), W(62), W(61), W(60), W(49, 1), W(48, 0x09),   // LP of X
          W(49, 2), W(48, 0x0F), W(55), W(54),                  // WR3 of Y
          W(49, 1), W(48, 0x10), R(61), R(60), R(63), R(62),    // read LP of X
          R(49), R(48), W(57), W(56), W(33), W(32), R(0)},      // RR0, WR4, Vorbus, id
         std::nullopt},
        {"SelectionTakenOver", {R(49), R(48), W(49, 1), W(48, 0x0F), W(49, 2), W(48, 0x0F), W(55), W(54)}, 2},
        {"DataCommandInterrupted",
         {R(49), R(48), W(61), W(60), W(49, 2), W(48, 0x0F), W(55), W(54), W(49, 1), W(48, 2)}, 2},
        {"ReadCommandInterrupted", {R(49), R(48), W(49, 1), W(48, 0x11), R(61), R(60), W(57), W(56), R(63), R(62)}, 2},
        {"HalfARegister", {R(49), R(48), W(57), W(61), W(60), W(49), W(48, 3)}, 2},
    };
    for (const auto& c : kCases) EXPECT_EQ(first_split(c.log), c.split) << c.name;
}

constexpr char kRig[] = R"(
[slot.1]
module = "tavrof"
)";

using ThreadsTest = CeTest;

// One thread works on X, the other on Y, on one shared handle: counters set
// and read back, mode fields, speed and status reads, OUT1 and Vorbus words.
TEST_P(ThreadsTest, TwoThreadsNeverSplitARegisterTransaction) {
    boot(kRig);
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    clear_logs();

    constexpr int kRounds = 300;
    auto worker = [device](std::uint16_t axis, int& mismatches, int& failures) {
        for (int i = 0; i < kRounds; ++i) {
            // The two value ranges never meet: X uses 0 to 299 and Y uses -1000 to -1299, so a
            // counter read from the wrong axis cannot match by chance.
            const std::int32_t value = axis == AXIS_X ? i : -i - 1000;
            MotionRequest set = korvx::record(korvx::cmd_counter_set::Request{.Axes = axis, .Position = value});
            MotionRequest get = korvx::record(korvx::cmd_counter_get::Request{.Axis = axis});
            // Only the low byte of the round number is used, moved to the high byte: round 299
            // gives 0x2B00. The shift yields an int, which the braces would refuse to narrow
            // without the cast.
            MotionRequest filter = korvx::record(
                korvx::filter::Request{.Axes = axis, .Bits = static_cast<std::uint16_t>((i & 0xFF) << 8)});
            MotionRequest speed = korvx::record(korvx::speed_get::Request{.Axis = axis});
            MotionRequest status = korvx::record(korvx::mdi_status::Request{.Axis = axis});
            const std::uint16_t out1_bits = (i & 1) ? (axis == AXIS_X ? 0x0002 : 0x0200) : 0;
            MotionRequest out1 = korvx::record(korvx::out1_set::Request{.Axis = axis, .Bits = out1_bits});
            MotionRequest vorbus =
                korvx::record(korvx::vorbus_output::Request{.Group = axis, .Data = static_cast<std::uint16_t>(i)});
            // Evaluation runs left to right, so five other requests lie between setting the
            // counter and reading it back. A failed request skips the rest of the round, which can
            // then count as a mismatch too.
            const bool ok = request(device, KORVX_REQ_CMD_COUNTER_SET, set) &&
                            request(device, KORVX_REQ_FILTER_SET, filter) &&
                            request(device, KORVX_REQ_SPEED_GET, speed) &&
                            request(device, KORVX_REQ_MDI_STATUS_GET, status) &&
                            request(device, KORVX_REQ_OUT1_SET, out1) &&
                            request(device, KORVX_REQ_VORBUS_OUTPUT, vorbus) &&
                            request(device, KORVX_REQ_CMD_COUNTER_GET, get);
            failures += !ok;
            // The local record named get hides the function, hence the qualified call.
            mismatches += korvx::get(get, korvx::cmd_counter_get::Position) != value;
        }
    };
    // Each thread has its own pair of counters, read only after the joins, so plain ints are
    // enough.
    int mismatches_x = 0, failures_x = 0, mismatches_y = 0, failures_y = 0;
    std::thread x(worker, AXIS_X, std::ref(mismatches_x), std::ref(failures_x));
    std::thread y(worker, AXIS_Y, std::ref(mismatches_y), std::ref(failures_y));
    // Both threads use the handle, so it may be closed only after both have ended.
    x.join();
    y.join();
    CloseHandle(device);

    EXPECT_EQ(failures_x + failures_y, 0);
    EXPECT_EQ(mismatches_x, 0) << "X read back another axis's counter";
    EXPECT_EQ(mismatches_y, 0) << "Y read back another axis's counter";
    const auto log = machine().log(1)->entries();
    // An empty log would also count as whole, so this floor of 2 * 300 * 30 = 18000 accesses
    // proves that there was traffic to check.
    EXPECT_GT(log.size(), 2u * kRounds * 30);
    const auto split = first_split(log);
    // The streamed operand is evaluated only on failure, when split holds an index.
    EXPECT_FALSE(split) << "transaction split at chip access " << *split;
}

INSTANTIATE_TEST_SUITE_P(Platforms, ThreadsTest, ::testing::Values(PlatformKind::Selvo, PlatformKind::BranoCe6),
                         kind_name);

}  // namespace
}  // namespace zev_test
