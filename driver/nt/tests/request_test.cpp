// Requests on the kernel driver's devices, as the motion library sends them:
// open rules, transport failures, debug lines, a move to the chip and back,
// and random buffers through the dispatch.
#include <random>

#include "search_scenario.h"
#include "xpe_fixture.h"

namespace tavrof_test {
namespace {

constexpr char kRig[] = R"(
platform = "brano-xpe"
[slot.1]
module = "tavrof"
[slot.2]
module = "quemof"
)";

// Holds slot 1 open for the whole test. A device takes one handle at a time, so tests send through
// device_ and don't open slot 1 again without closing it first.
class RequestTest : public XpeTest {
protected:
    void SetUp() override {
        // Has to come first: boot() needs the state directory that the base class creates.
        XpeTest::SetUp();
        boot(kRig);
        device_ = open_slot(1);
        ASSERT_NE(device_, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        // Runs even when SetUp stopped at its ASSERT, hence the check. The handle is closed before
        // the base class shuts the controller down.
        if (device_ != INVALID_HANDLE_VALUE) CloseHandle(device_);
        XpeTest::TearDown();
    }
    HANDLE device_ = INVALID_HANDLE_VALUE;
};

TEST_F(RequestTest, OneHandlePerDevice) {
    tavro::nt::clear_debug_output();
    EXPECT_EQ(open_slot(1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), tavro::nt::win32_error_of(STATUS_INSUFFICIENT_RESOURCES));
    EXPECT_EQ(count_lines(" pDevExt->OpenHandleCount != 0 \n"), 1);

    HANDLE other = open_slot(2);
    EXPECT_NE(other, INVALID_HANDLE_VALUE) << "each device has its own count";
    CloseHandle(other);

    ASSERT_TRUE(CloseHandle(device_));
    // Kept in device_, so TearDown closes the new handle.
    device_ = open_slot(1);
    EXPECT_NE(device_, INVALID_HANDLE_VALUE);
    // The five are the refused open, the open and close of slot 2, and the close and reopen of
    // slot 1.
    EXPECT_EQ(count_lines("\n"), 5) << "one line per create and close, refused or not";
}

TEST_F(RequestTest, ShortBuffersFailWithoutAnswer) {
    struct Case {
        DWORD in_length;
        DWORD out_length;
    };
    // A record takes 52 bytes in each direction. The cases cut one side at a time, by a single
    // byte or down to nothing, where a null pointer is passed.
    constexpr Case kCases[] = {{52, 51}, {51, 52}, {0, 52}, {52, 0}};
    tavro::nt::clear_debug_output();
    for (const auto& c : kCases) {
        unsigned char buffer[64];
        // The fill shows up any byte written back, and the 99 below shows that the call itself
        // sets the count to 0.
        std::fill(std::begin(buffer), std::end(buffer), 0xA5);
        DWORD returned = 99;
        EXPECT_FALSE(DeviceIoControl(device_, korvx::xp::KORVX_IOCTL_CARD_TYPE_GET, c.in_length ? buffer : nullptr,
                                     c.in_length, c.out_length ? buffer : nullptr, c.out_length, &returned,
                                     nullptr));
        EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
        EXPECT_EQ(returned, 0u);
        EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](unsigned char b) { return b == 0xA5; }));
    }
    EXPECT_TRUE(tavro::nt::debug_output().empty()) << "a short buffer is refused before the request is named";
}

TEST_F(RequestTest, CodesOutsideTheTableFailAndTouchNothing) {
    // The first is the Windows CE code of a request that the XP driver does know under its own
    // code. 0x222006 has 2 in its low two bits, where CTL_CODE keeps the transfer method.
    const DWORD kCodes[] = {korvx::ce::KORVX_IOCTL_CARD_TYPE_GET, 0x222030 /* n = 11 */, 0x222006, 0};
    for (DWORD code : kCodes) {
        tavro::nt::clear_debug_output();
        clear_logs();
        MotionRequest r{};
        r.w[0] = 0x12345678;
        DWORD returned = 99;
        // Both buffers are whole records, so the code alone can be the cause of the refusal.
        EXPECT_FALSE(DeviceIoControl(device_, code, &r, sizeof r, &r, sizeof r, &returned, nullptr)) << code;
        EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
        EXPECT_EQ(returned, 0u);
        EXPECT_EQ(r.w[0], 0x12345678u) << "nothing comes back";
        EXPECT_EQ(debug_output_tail(), "korvxf: Unsupported IOCTL Call\n");
        EXPECT_TRUE(machine().log(1)->entries().empty());
    }
}

TEST_F(RequestTest, StatusGoesIntoTheLowHalfOfTheFirstWord) {
    MotionRequest r{};
    // All ones make both halves visible: the reply's low half becomes 0x8000 and the high half
    // stays 0xFFFF.
    r.w[0] = 0xFFFFFFFF;
    DWORD returned = 0;
    ASSERT_TRUE(request(device_, KORVX_REQ_MCX31x_RESET, r, &returned));
    EXPECT_EQ(returned, 52u);
    EXPECT_EQ(r.w[0], 0xFFFF8000u);
    EXPECT_EQ(get(r, korvx::chip_reset::XRange), 16000u);
    EXPECT_EQ(get(r, korvx::chip_reset::YRange), 16000u);
}

TEST_F(RequestTest, EachRequestPrintsItsName) {
    struct Case {
        std::uint32_t number;
        const char* line;
    };
    constexpr Case kCases[] = {
        {KORVX_REQ_T_LINE2_START, "IOControl(Korvx_IOCTL_T_LINE2_START)\r\n"},
        {KORVX_REQ_VORBUS_OUTPUT, "IOControl(Korvx_IOCTL_VORBUS_OUTPUT)\r\n"},
        {KORVX_REQ_VORBUS_INPUT, "IOControl(Korvx_IOCTL_VORBUS_INPUT)\r\n"},
        {KORVX_REQ_MCX31x_RESET, "IOControl(Korvx_IOCTL_MCX31x_RESET)\r\n"},
        {KORVX_REQ_Z_PHASE_SEARCH, "IOControl(Korvx_IOCTL_Z_PHASE_SEARCH)\r\n"},
    };
    for (const auto& c : kCases) {
        MotionRequest r{};
        // Success here means only that the call went through; the status in the zeroed record's
        // reply is not checked.
        ASSERT_TRUE(request(device_, c.number, r));
        EXPECT_EQ(debug_output_tail(), c.line);
    }
}

// A slot without its module has a device; it answers the card type from the
// registry and refuses everything that would reach its ports.
TEST_F(RequestTest, DeviceOfASlotWithoutItsModuleTouchesNoPort) {
    HANDLE quemo = open_slot(2);
    ASSERT_NE(quemo, INVALID_HANDLE_VALUE);
    clear_logs();
    MotionRequest r{};
    ASSERT_TRUE(request(quemo, KORVX_REQ_CARD_TYPE_GET, r));
    // 82 is the registered ModuleID, although the slot holds a QuemoF.
    EXPECT_EQ(get(r, korvx::card_type::ModuleId), 82u);

    MotionRequest move = korvx::record(
        korvx::t_move::Request{.Axis = AXIS_X, .DriveSpeed = 100, .Pulses = 1000, .Direction = DIR_POSITIVE});
    DWORD returned = 99;
    // The call itself fails, with no status in the record. The request's name is printed all the
    // same, so the refusal comes after the dispatch has recognised the code.
    EXPECT_FALSE(request(quemo, KORVX_REQ_T_MOVE_START, move, &returned));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(debug_output_tail(), "IOControl(Korvx_IOCTL_T_MOVE_START)\r\n");
    EXPECT_TRUE(machine().log(2)->entries().empty());
    CloseHandle(quemo);
}

TEST_F(RequestTest, TrapezoidalMoveReachesTheChipAndReadsBack) {
    // The ramp from 5000 to 50000 PPS takes 0.09 s and 2475 pulses. Two ramps leave 15050 pulses
    // at full speed, 0.30 s, so the move lasts about 0.48 s, or some 49 polls of the loop below.
    MotionRequest move = korvx::record(korvx::t_move::Request{
        .Axis = AXIS_X,
        .StartSpeed = 10,   // 5000 PPS at the reset range
        .DriveSpeed = 100,  // 50000 PPS
        .Acceleration = 8,  // 500000 PPS/s
        .Deceleration = 8,
        .ProfileMode = 0,  // A equals D
        .Pulses = 20000,
        .Direction = DIR_POSITIVE,
    });
    ASSERT_TRUE(request(device_, KORVX_REQ_T_MOVE_START, move));
    ASSERT_EQ(move.w[0] & 0xFFFF, DRV_SUCCESS);
    // The manual clock has not moved since the start, so the axis must still be driving.
    EXPECT_TRUE(chip(1).driving(tavro::hw::kAxisX));

    MotionRequest done{};
    // The move advances only with the manual clock. The bound allows 10 s of simulated time, so a
    // move that never ends fails the ASSERT below instead of hanging the test.
    for (int step = 0; step < 1000; ++step) {
        machine().manual_clock()->advance(tavro::hw::milliseconds(10));
        // Built anew for each poll, because the reply overwrites the request in the same record.
        done = korvx::record(korvx::motion_done::Request{.Axis = AXIS_X});
        ASSERT_TRUE(request(device_, KORVX_REQ_MOTION_DONE_GET, done));
        if (get(done, korvx::motion_done::Done) == 1) break;
    }
    ASSERT_EQ(get(done, korvx::motion_done::Done), 1u) << "the move ends";
    EXPECT_EQ(get(done, korvx::motion_done::EndStatus), END_FIXED_PULSE) << "it ended by its pulse count";

    MotionRequest lp = korvx::record(korvx::cmd_counter_get::Request{.Axis = AXIS_X});
    ASSERT_TRUE(request(device_, KORVX_REQ_CMD_COUNTER_GET, lp));
    EXPECT_EQ(get(lp, korvx::cmd_counter_get::Position), 20000);
    MotionRequest ep = korvx::record(korvx::pos_counter_get::Request{.Axis = AXIS_X});
    ASSERT_TRUE(request(device_, KORVX_REQ_POS_COUNTER_GET, ep));
    EXPECT_EQ(get(ep, korvx::pos_counter_get::Position), 20000);
    // Read from the simulated chip directly, to check the driver's answer against a source that
    // doesn't pass through it.
    EXPECT_EQ(chip(1).logical_position(tavro::hw::kAxisX), 20000);
}

// The kernel driver carries the Brano build of the core: its done query
// leaves the search stop enables that a finished search used.
TEST_F(XpeTest, DoneQueryAfterASearchKeepsTheEnables) {
    // Uses XpeTest and not RequestTest, because the search needs its own rig and RequestTest has
    // already booted another.
    boot(std::string("platform = \"brano-xpe\"\n") + driver_test::kSearchRigSlots);
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    // Binds the open device, so the shared scenario can send requests by number and record alone.
    const auto send = [device](std::uint32_t number, MotionRequest& r) { return request(device, number, r); };
    EXPECT_EQ(driver_test::search_enables_after_searches(send, machine(), chip(1)), 0x08);
    CloseHandle(device);
}

// Random lengths and codes: the call fails exactly when a buffer is short
// or the code is not the kernel driver's, and then nothing comes back.
TEST_F(RequestTest, RandomBuffersThroughTheDispatch) {
    // The fixed seed repeats the same sequence, so a failing round can be run again.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> number(0, 70);
    std::uniform_int_distribution<std::uint32_t> word;
    for (int i = 0; i < 3000; ++i) {
        const int n = number(random);
        // The number 70 stands for a wholly random code. For the others, about one in eight is
        // encoded for Windows CE.
        const DWORD code = n == 70 ? word(random) : korvx_code(random() % 8 ? KorvxPlatform::Xp : KorvxPlatform::Ce, n);
        // Lengths run to 64, the size of the arrays below. Only 13 of the 65 values reach 52, so
        // both buffers are long enough in about 1 round of 25, or 120 of the 3000.
        const DWORD in_length = static_cast<DWORD>(length(random));
        const DWORD out_length = static_cast<DWORD>(length(random));
        std::uint32_t in[16];
        std::uint32_t out[16];
        // Three words in four are cut to 0 to 255, so fields often hold small numbers; the rest
        // use all 32 bits.
        for (auto& w : in) w = word(random) % 4 ? word(random) & 0xFF : word(random);
        std::fill(std::begin(out), std::end(out), 0xA5A5A5A5u);
        const bool valid = korvx_request_number(KorvxPlatform::Xp, code) >= 0 && in_length >= 52 && out_length >= 52;
        DWORD returned = 99;
        const BOOL ok = DeviceIoControl(device_, code, in, in_length, out, out_length, &returned, nullptr);
        // Checks the transport only: a request with senseless fields still counts as a successful
        // call when its code and lengths are right.
        ASSERT_EQ(ok != FALSE, valid) << "code " << code << " in " << in_length << " out " << out_length;
        if (!valid) {
            EXPECT_EQ(returned, 0u);
            EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](auto w) { return w == 0xA5A5A5A5u; }));
        } else {
            EXPECT_EQ(returned, 52u);
        }
        // Gives moves started by random requests some time to run: 30 steps of 50 ms, 1.5 s in
        // all.
        if (i % 100 == 0) machine().manual_clock()->advance(tavro::hw::milliseconds(50));
    }
}

}  // namespace
}  // namespace tavrof_test
