#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"
#include "registers.h"

namespace tavro::core::test {
namespace {

using RegisterLayer = ScriptedCard;

// Holds the expected port offsets in access order, with writes and reads kept apart.
struct TransactionCase {
    Transaction type;
    std::vector<std::uint32_t> writes;
    std::vector<std::uint32_t> reads;
};

TEST_F(RegisterLayer, EachTransactionTypeRunsItsPortSequence) {
    // Offsets 49 and 48 are WR0. They come first where an axis must be selected, and last for
    // Data16 and Data32, whose command uses the data already written. Read32 takes the low word
    // (61, 60) before the high word (63, 62).
    const TransactionCase cases[] = {
        {Transaction::WriteWr1, {49, 48, 51, 50}, {}},
        {Transaction::WriteWr2, {49, 48, 53, 52}, {}},
        {Transaction::WriteWr3, {49, 48, 55, 54}, {}},
        {Transaction::Data16, {61, 60, 49, 48}, {}},
        {Transaction::Data32, {63, 62, 61, 60, 49, 48}, {}},
        {Transaction::ReadRr1, {49, 48}, {51, 50}},
        {Transaction::ReadRr2, {49, 48}, {53, 52}},
        {Transaction::ReadRr3, {49, 48}, {55, 54}},
        {Transaction::Read16, {49, 48}, {61, 60}},
        {Transaction::Read32, {49, 48}, {61, 60, 63, 62}},
    };
    for (const auto& c : cases) {
        chip.clear_log();
        RegisterTransaction t{&ctx, 0x0002, 0x0005, 0x1111, 0x2222};
        run_register_transaction(c.type, t);
        std::vector<std::uint32_t> writes, reads;
        // Two separate lists cannot show how reads and writes interleave, so this flag catches a
        // write that follows a read.
        bool reads_after_writes = true;
        for (const auto& a : chip.accesses) {
            (a.write ? writes : reads).push_back(a.offset);
            if (a.write && !reads.empty()) reads_after_writes = false;
        }
        EXPECT_EQ(writes, c.writes) << "type " << int(c.type);
        EXPECT_EQ(reads, c.reads) << "type " << int(c.type);
        EXPECT_TRUE(reads_after_writes) << "type " << int(c.type);
    }
}

// WR7 gets 0x1234 and WR6 gets 0x5678, each high byte first. Of the axes value 0xFFF1 only 0x01
// reaches WR0.
TEST_F(RegisterLayer, ThirtyTwoBitCommandSendsHighWordFirstAndMasksTheAxesByte) {
    write_data32(ctx, 0xFFF1, CMD_OUTPUT_PULSES, 0x12345678);
    const std::vector<PortAccessRecord> expected = {
        {63, true, 0x12}, {62, true, 0x34}, {61, true, 0x56}, {60, true, 0x78}, {49, true, 0x01}, {48, true, 0x06},
    };
    EXPECT_EQ(chip.accesses, expected);
}

// The high byte must be read first because the scripted chip latches the whole register on the odd
// offset; reading the low byte first would return it from an older latch.
TEST_F(RegisterLayer, ReadsTakeHighByteFirstAndCombineThirtyTwoBits) {
    chip.rr6 = 0xBEEF;
    chip.rr7 = 0xDEAD;
    EXPECT_EQ(read_data32(ctx, AXIS_Y, CMD_READ_LOGICAL_POSITION), 0xDEADBEEFu);
    chip.rr0 = 0x1234;
    chip.clear_log();
    // RR0 is common to both axes, so no WR0 write precedes the two reads.
    EXPECT_EQ(read_chip_register(ctx, RR0), 0x1234);
    const std::vector<PortAccessRecord> expected = {{49, false, 0x12}, {48, false, 0x34}};
    EXPECT_EQ(chip.accesses, expected);
}

// Records raw port numbers. With stride 2, offsets 49 and 48 become base + 98 and base + 96, while
// the module id at offset 0 stays on the base itself.
TEST(RegisterPorts, StrideSpreadsOffsetsFromThePortBase) {
    struct RawPorts final : PortAccess {
        std::vector<std::uint32_t> ports;
        std::uint8_t in(std::uint32_t p) override {
            ports.push_back(p);
            return 0x52;
        }
        void out(std::uint32_t p, std::uint8_t) override { ports.push_back(p); }
    } raw;
    DeviceContext c{};
    c.ports = &raw;
    c.portBase = 0x3000;
    c.stride = 2;
    EXPECT_EQ(read_module_id(c), 0x52);
    issue_command(c, AXIS_X, CMD_NOP);
    const std::vector<std::uint32_t> expected = {0x3000, 0x3000 + 98, 0x3000 + 96};
    EXPECT_EQ(raw.ports, expected);
}

// Writes go low byte first and reads high byte first. Output group 3 is at 32 + 2 * 3 = 38, and
// input group 8 is back at 32, since input groups count from 8 to 15.
TEST_F(RegisterLayer, VorbusWordsUseTheirByteOrderAndIgnoreGroupsOutOfRange) {
    write_vorbus_word(ctx, 3, 0x1234);
    const std::vector<PortAccessRecord> out = {{38, true, 0x34}, {39, true, 0x12}};
    EXPECT_EQ(chip.accesses, out);

    chip.clear_log();
    chip.vorbusInputs[8] = 0xA55A;
    EXPECT_EQ(read_vorbus_word(ctx, 8, 1), 0xA55A);
    const std::vector<PortAccessRecord> in = {{33, false, 0xA5}, {32, false, 0x5A}};
    EXPECT_EQ(chip.accesses, in);

    chip.clear_log();
    write_vorbus_word(ctx, 8, 0xFFFF);
    // Refused reads return 0 without touching a port, which also holds for a valid group when the
    // last argument is 0.
    EXPECT_EQ(read_vorbus_word(ctx, 7, 1), 0);
    EXPECT_EQ(read_vorbus_word(ctx, 16, 1), 0);
    EXPECT_EQ(read_vorbus_word(ctx, 9, 0), 0);
    EXPECT_TRUE(chip.accesses.empty());
}

// One driving axis refuses the whole request, so X keeps its range too and nothing is written. X
// alone is accepted while Y still drives.
TEST_F(RegisterLayer, SpeedRangeIsRefusedWhileANamedAxisDrives) {
    chip.rr0 = RR0_Y_DRIVING;
    EXPECT_EQ(set_speed_range(ctx, AXIS_XY, 80000), DRV_ERROR_MOTION_NOT_COMPLETE);
    EXPECT_TRUE(chip.written_offsets().empty());
    EXPECT_EQ(ctx.axis[0].speedRange, 16000u);
    EXPECT_EQ(ctx.axis[1].speedRange, 16000u);

    EXPECT_EQ(set_speed_range(ctx, AXIS_X, 80000), DRV_SUCCESS);
    EXPECT_EQ(ctx.axis[0].speedRange, 80000u);
    EXPECT_EQ(ctx.axis[1].speedRange, 16000u);
    EXPECT_EQ(chip.real_commands().back(), (IssuedCommand{AXIS_X, CMD_RANGE, 80000}));
}

// A jerk write is always paired with acceleration 8000, the same pair the S-curve start relies on.
TEST_F(RegisterLayer, JerkIsFollowedByAccelerationEightThousand) {
    set_jerk(ctx, AXIS_X, 1234);
    const std::vector<IssuedCommand> expected = {{AXIS_X, CMD_JERK, 1234}, {AXIS_X, CMD_ACCELERATION, 8000}};
    EXPECT_EQ(chip.real_commands(), expected);
}

TEST_F(RegisterLayer, ModeFieldUpdatesStartFromTheShadow) {
    ctx.axis[1].wr2Shadow = 0xFFFF;
    update_mode_field(ctx, 1, ModeField::PulseMode, 0x0040);
    EXPECT_EQ(ctx.axis[1].wr2Shadow, 0xFE7F);
    EXPECT_EQ(chip.axisWr[1][2], 0xFE7F);
    EXPECT_EQ(chip.axisWr[0][2], 0);
}

// Owner 0 means free. The conflict status names the current holder rather than the requester: 1 is
// the software limit, 2 the variable ring.
TEST(ComparatorOwner, OnlyAFreeOrOwnComparatorPasses) {
    struct Case {
        std::uint32_t owner, requester;
        std::uint16_t status;
    };
    constexpr Case cases[] = {
        {0, 1, DRV_SUCCESS},
        {0, 2, DRV_SUCCESS},
        {1, 1, DRV_SUCCESS},
        {2, 2, DRV_SUCCESS},
        {1, 2, DRV_ERROR_CONFLICT_WITH_SOFTLIMIT},
        {2, 1, DRV_ERROR_CONFLICT_WITH_VRING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_comparator_owner(c.owner, c.requester), c.status) << c.owner << "/" << c.requester;
}

// Does no real locking; it only tracks how deeply lock calls are nested.
class CountingLock final : public RegisterLock {
public:
    void lock() override {
        ++depth;
        ++locks;
        maxDepth = std::max(maxDepth, depth);
    }
    void unlock() override { --depth; }
    int depth = 0, locks = 0, maxDepth = 0;
};

TEST_F(RegisterLayer, EveryChipAccessRunsUnderTheRegisterLockAndVorbusWithout) {
    // A port access outside the lock shows up as an access while depth is 0.
    struct LockedPorts final : PortAccess {
        ScriptedChip* chip;
        CountingLock* lock;
        int unlocked = 0;
        std::uint8_t in(std::uint32_t p) override {
            unlocked += lock->depth == 0;
            return chip->in(p);
        }
        void out(std::uint32_t p, std::uint8_t v) override {
            unlocked += lock->depth == 0;
            chip->out(p, v);
        }
    };
    CountingLock lock;
    LockedPorts ports;
    ports.chip = &chip;
    ports.lock = &lock;
    ctx.ports = &ports;
    ctx.registerLock = &lock;

    reset_chip(ctx);
    MotionRequest r = korvx::record(korvx::t_move::Request{.Axis = AXIS_X,
                                                           .StartSpeed = 1,
                                                           .DriveSpeed = 200,
                                                           .Acceleration = 16,
                                                           .Deceleration = 16,
                                                           .Pulses = 1000,
                                                           .Direction = DIR_POSITIVE});
    dispatch_request(ctx, KORVX_REQ_T_MOVE_START, r, r);
    EXPECT_EQ(ports.unlocked, 0);
    EXPECT_EQ(lock.maxDepth, 1);
    EXPECT_EQ(lock.depth, 0);

    r = korvx::record(korvx::vorbus_output::Request{.Group = 3, .Data = 0x55AA});
    dispatch_request(ctx, KORVX_REQ_VORBUS_OUTPUT, r, r);
    EXPECT_EQ(ports.unlocked, 2);
}

}  // namespace
}  // namespace tavro::core::test
