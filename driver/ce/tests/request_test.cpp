// Handles and requests on a loaded instance, through the device calls an
// application makes and, where the device manager cannot go, through the
// entry points themselves.
#include <algorithm>
#include <random>

#include "platform/boot/controller.h"
#include "platform/ce/device_manager.h"
#include "ce_fixture.h"
#include "search_scenario.h"
#include "zev_context.h"

namespace zev_test {
namespace {

constexpr char kRig[] = R"(
[slot.1]
module = "tavrof"
)";

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Boots the one-card rig before each test, so a test body starts with the device manager's
// instance of slot 1 already loaded. Tests that need another rig derive from CeTest and call boot
// themselves.
class RequestTest : public CeTest {
protected:
    void SetUp() override {
        CeTest::SetUp();
        boot(kRig);
    }
};

// Exclusivity is settled by the first open and lasts until the last handle closes. In
// ReadWriteFirst, step 0 makes the instance exclusive, step 1 is refused, and step 2 gets in
// because it asks for no access. Step 3 closes the first handle, yet step 4 is still refused while
// the handle of step 2 is open. Step 5 closes that one, and step 6 is admitted.
TEST_P(RequestTest, FirstOpenerWithAccessMakesTheInstanceExclusive) {
    struct Step {
        bool open;     // open with `access`, or close the handle opened at step `handle`
        DWORD access;
        // An index into the steps, not a count of opens: the value 2 means the handle opened at
        // step 2.
        int handle;
        bool admitted;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case kCases[] = {
        {"QueryFirstNeverExclusive", {{true, 0, 0, true}, {true, kReadWrite, 0, true}, {true, kReadWrite, 0, true}}},
        {"ReadWriteFirst",
         {{true, kReadWrite, 0, true},
          {true, GENERIC_READ, 0, false},
          {true, 0, 0, true},
          {false, 0, 0, true},
          {true, GENERIC_READ, 0, false},
          {false, 0, 2, true},
          {true, GENERIC_READ, 0, true}}},
        {"WriteOnlyCounts", {{true, GENERIC_WRITE, 0, true}, {true, GENERIC_WRITE, 0, false}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<HANDLE> handles;
        for (const auto& s : c.steps) {
            if (!s.open) {
                EXPECT_TRUE(CloseHandle(handles[s.handle]));
                // Marks the handle as closed for the cleanup loop below, which would otherwise
                // close it a second time.
                handles[s.handle] = INVALID_HANDLE_VALUE;
                // A closing step adds a placeholder, which keeps the position in handles equal to
                // the step number.
                handles.push_back(INVALID_HANDLE_VALUE);
                continue;
            }
            HANDLE h = open_slot(1, s.access);
            EXPECT_EQ(h != INVALID_HANDLE_VALUE, s.admitted);
            if (!s.admitted) {
                EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCESS);
            }
            handles.push_back(h);
        }
        for (HANDLE h : handles)
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
}

TEST_P(RequestTest, CardTypeIs82AndStatusFillsTheLowHalf) {
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    MotionRequest r{};
    // All bits start set, so the reply shows which ones the driver wrote: the low half becomes
    // 0x8000 and the high half keeps its ones.
    r.w[0] = 0xFFFFFFFF;
    DWORD returned = 0;
    ASSERT_TRUE(request(device, KORVX_REQ_CARD_TYPE_GET, r, &returned));
    // The whole record: 13 words of 4 bytes.
    EXPECT_EQ(returned, 52u);
    EXPECT_EQ(r.w[0], 0xFFFF8000u);
    EXPECT_EQ(get(r, korvx::card_type::ModuleId), 82u);
    CloseHandle(device);
}

TEST_P(RequestTest, TransportFailuresWriteNothing) {
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    const DWORD code = korvx::ce::KORVX_IOCTL_CARD_TYPE_GET;
    struct Case {
        const char* name;
        DWORD in_length;
        DWORD out_length;
        bool with_in;
        bool with_returned;
    };
    // Each case breaks one rule and keeps the others. A length of 51 is one byte short of the
    // record, which pins the limit at exactly 52.
    constexpr Case kCases[] = {
        {"ShortOut", 52, 51, true, true},
        {"ShortIn", 51, 52, true, true},
        {"NoIn", 52, 52, false, true},
        {"NoPlaceForLength", 52, 52, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::uint32_t in[13] = {};
        std::uint32_t out[13];
        std::fill(std::begin(out), std::end(out), 0xA5A5A5A5u);
        // A marker the driver would not return, so an unchanged 99 proves that the length was not
        // written.
        DWORD returned = 99;
        EXPECT_FALSE(DeviceIoControl(device, code, c.with_in ? in : nullptr, c.in_length, out, c.out_length,
                                     c.with_returned ? &returned : nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](auto w) { return w == 0xA5A5A5A5u; }));
        EXPECT_EQ(returned, 99u);
    }
    // A code outside the table fails after the length and status are preset.
    for (DWORD bad : {korvx::xp::KORVX_IOCTL_CARD_TYPE_GET, 0x220278u /* n = 11 */, 0x22024Du}) {
        // One buffer serves as input and output here, so what the driver leaves alone is still the
        // request's own content.
        MotionRequest r{};
        r.w[0] = 0xFFFFFFFF;
        // Differs from the real id 82, so a request that was carried out after all would show in
        // this field.
        put(r, korvx::card_type::ModuleId, 7);
        DWORD returned = 0;
        clear_logs();
        EXPECT_FALSE(DeviceIoControl(device, bad, &r, sizeof r, &r, sizeof r, &returned, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        // The call fails and still reports 52 bytes, because the length and the status are stored
        // before the code is looked up.
        EXPECT_EQ(returned, 52u);
        EXPECT_EQ(r.w[0], 0xFFFF8000u);
        EXPECT_EQ(get(r, korvx::card_type::ModuleId), 7u);
        // A refused code must end before the driver touches the card.
        EXPECT_TRUE(machine().log(1)->entries().empty());
    }
    CloseHandle(device);
}

// The handle has both read and write access, so the refusal cannot be put down to missing rights.
TEST_P(RequestTest, ReadAndWriteAreRefused) {
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char buffer[4] = {};
    DWORD done = 7;
    EXPECT_FALSE(ReadFile(device, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCESS);
    EXPECT_FALSE(WriteFile(device, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCESS);
    CloseHandle(device);
}

// What only a direct caller of the entry points can reach.
TEST_P(RequestTest, EntryPointsRefuseAMissingContextOrHandle) {
    auto e = entries();
    // A loaded instance that nobody has opened, a state an application cannot call into because it
    // needs a handle first.
    const STREAM_CONTEXT ctx = init_own_instance(e);
    ASSERT_NE(ctx, 0u);

    MotionRequest r{};
    DWORD returned = 99;
    auto* bytes = reinterpret_cast<PBYTE>(&r);
    // Clears the last error before a call, so that a code left by an earlier failure cannot
    // satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(e.io_control(ctx, korvx::ce::KORVX_IOCTL_CARD_TYPE_GET, bytes, 52, bytes, 52, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "no handle is open";
    // The missing handle is noticed before the length is stored, unlike an unknown code, which
    // leaves 52 here.
    EXPECT_EQ(returned, 99u);
    SetLastError(0);
    EXPECT_FALSE(e.close(ctx));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "nothing to close";

    // The unary plus turns each lambda into a plain function pointer. They then share one type,
    // which the braced list needs in order to be looped over.
    for (auto call : {+[](Entries& e) { return e.deinit(0) == FALSE; }, +[](Entries& e) { return e.close(0) == FALSE; },
                      +[](Entries& e) { return e.open(0, kReadWrite, 0) == 0; }}) {
        SetLastError(0);
        EXPECT_TRUE(call(e));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    SetLastError(0);
    // A refused seek is told by its return value of all ones alone; the error stays at the 0 set
    // just before.
    EXPECT_EQ(e.seek(ctx, 0, 0), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), 0u) << "seek sets no error";

    // Deinit closes what is still open and leaves the chip as it is.
    ASSERT_NE(e.open(ctx, kReadWrite, 0), 0u);
    // The first open made the instance exclusive, but an open with access 0 is still admitted, so
    // deinit meets two open handles.
    ASSERT_NE(e.open(ctx, 0, 0), 0u);
    // Clearing after the opens means that the log can only show what deinit itself does to the
    // card.
    clear_logs();
    EXPECT_TRUE(e.deinit(ctx));
    EXPECT_TRUE(machine().log(1)->entries().empty());
}

TEST_P(RequestTest, TrapezoidalMoveReachesTheChipAndReadsBack) {
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    MotionRequest move = korvx::record(korvx::t_move::Request{.Axis = AXIS_Y,
                                                              .StartSpeed = 10,
                                                              .DriveSpeed = 100,
                                                              .Acceleration = 8,
                                                              .Deceleration = 8,
                                                              .Pulses = 15000,
                                                              .Direction = DIR_NEGATIVE});
    ASSERT_TRUE(request(device, KORVX_REQ_T_MOVE_START, move));
    // A successful call only says that the record was transported and the code known. Whether the
    // driver accepted the move is in the low half of the first word.
    ASSERT_EQ(move.w[0] & 0xFFFF, DRV_SUCCESS);

    using namespace korvx::motion_done;
    // The zeroed record reads as not done, so the loop runs at least once. It is bounded at 1000
    // steps of 10 ms, or 10 s of simulated time, and a move that never ends fails the check after
    // it.
    MotionRequest done{};
    for (int step = 0; step < 1000 && get(done, Done) != 1; ++step) {
        machine().manual_clock()->advance(tavro::hw::milliseconds(10));
        // Built anew on each pass, because the reply overwrites the request in the same record.
        done = korvx::record(Request{.Axis = AXIS_Y});
        ASSERT_TRUE(request(device, KORVX_REQ_MOTION_DONE_GET, done));
    }
    ASSERT_EQ(get(done, Done), 1u);
    EXPECT_EQ(get(done, EndStatus), END_FIXED_PULSE);
    MotionRequest lp = korvx::record(korvx::cmd_counter_get::Request{.Axis = AXIS_Y});
    ASSERT_TRUE(request(device, KORVX_REQ_CMD_COUNTER_GET, lp));
    // 15000 pulses in the negative direction from 0 give -15000. The position is compared both
    // through the driver and on the chip, so a matching error in writing and reading back cannot
    // hide.
    EXPECT_EQ(get(lp, korvx::cmd_counter_get::Position), -15000);
    EXPECT_EQ(chip(1).logical_position(tavro::hw::kAxisY), -15000);
    CloseHandle(device);
}

// The context keeps what the key said; a key without Priority256 gives 103.
TEST_P(RequestTest, ContextHoldsTheKeysValues) {
    auto e = entries();
    // The order matters: the second pass deletes Priority256 and nothing puts it back, so the pass
    // with the value has to come first.
    for (const bool with_priority : {true, false}) {
        if (!with_priority) tavro::platform::registry().delete_value(driver_key(1), "Priority256");
        const STREAM_CONTEXT handle = init_own_instance(e);
        ASSERT_NE(handle, 0u);
        // The context returned by ZEV_Init is the address of the driver's own structure, which
        // lets the test read its fields directly.
        const auto* ctx = reinterpret_cast<const zev::DeviceContext*>(handle);
        EXPECT_EQ(ctx->priority256, with_priority ? 10u : 103u);
        EXPECT_EQ(ctx->slotNum, 1u);
        // The key's index is one above the slot number, so slot 1 gives 2.
        EXPECT_EQ(ctx->index, 2u);
        EXPECT_EQ(ctx->ioBase, 0x2800u);
        EXPECT_EQ(ctx->ioLen, 0x80u);
        EXPECT_EQ(ctx->moduleId, 82u);
        EXPECT_EQ(ctx->core.portBase, 0x2800u);
        EXPECT_EQ(ctx->core.stride, 1u);
        EXPECT_EQ(ctx->openCount, 0);
        EXPECT_TRUE(e.deinit(handle));
        // Brings back the device manager's instance, which init_own_instance must be able to
        // unload on the next pass; without it that call returns 0.
        ASSERT_FALSE(tavro::ce::activate_device(driver_key(1)).empty());
    }
}

// Random lengths, missing records and codes straight into ZEV_IOControl:
// only the transport failures fail, and a refused call writes nothing (a
// code outside the table only the returned length and the status preset).
TEST_P(RequestTest, RandomCallsThroughTheEntryPoint) {
    auto e = entries();
    const STREAM_CONTEXT ctx = init_own_instance(e);
    ASSERT_NE(ctx, 0u);
    // Without an open handle each call would fail with ERROR_INVALID_HANDLE before the rules under
    // test are reached.
    ASSERT_NE(e.open(ctx, kReadWrite, 0), 0u);

    // A fixed seed, so a failing call can be met again at the same step of a later run.
    std::mt19937 random(1219);
    // Lengths from 52 to 64 pass, 13 of 65 values. With both lengths and the three pointers drawn
    // independently, about 3000 x (1/5)^2 x (15/16)^3 = 99 calls satisfy the transport rules.
    std::uniform_int_distribution<int> length(0, 64);
    std::uniform_int_distribution<int> number(0, 70);
    std::uniform_int_distribution<std::uint32_t> word;
    for (int i = 0; i < 3000; ++i) {
        const int n = number(random);
        // The value 70 stands for a fully random code. The other numbers give a code of this
        // platform in seven of eight draws and one of the XP platform otherwise.
        const DWORD code = n == 70 ? word(random) : korvx_code(random() % 8 ? KorvxPlatform::Ce : KorvxPlatform::Xp, n);
        const DWORD in_length = static_cast<DWORD>(length(random));
        const DWORD out_length = static_cast<DWORD>(length(random));
        const bool with_in = random() % 16 != 0;
        const bool with_out = random() % 16 != 0;
        const bool with_returned = random() % 16 != 0;
        // 16 words are 64 bytes, the largest length drawn, so no length reaches past either
        // buffer.
        std::uint32_t in[16];
        std::uint32_t out[16];
        // Three of four words are cut to 0..255, so that small field values come up often next to
        // arbitrary ones.
        for (auto& w : in) w = random() % 4 ? word(random) & 0xFF : word(random);
        std::fill(std::begin(out), std::end(out), 0xA5A5A5A5u);
        DWORD returned = 99;
        // The expected outcome is worked out from the arguments alone, before the call, and then
        // compared with what the driver did.
        const bool transport_ok = with_in && with_out && with_returned && in_length >= 52 && out_length >= 52;
        const bool known = korvx_request_number(KorvxPlatform::Ce, code) >= 0;
        SetLastError(0);
        const BOOL ok = e.io_control(ctx, code, with_in ? reinterpret_cast<PBYTE>(in) : nullptr, in_length,
                                     with_out ? reinterpret_cast<PBYTE>(out) : nullptr, out_length,
                                     with_returned ? &returned : nullptr);
        ASSERT_EQ(ok != FALSE, transport_ok && known) << "code " << code << " in " << in_length << " out " << out_length;
        if (ok) {
            EXPECT_EQ(returned, 52u);
            continue;
        }
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        if (transport_ok) {  // the code was refused after the preset
            EXPECT_EQ(returned, 52u);
            // The status 0x8000 replaces the low half of the first word, while the high half keeps
            // the fill pattern A5A5.
            EXPECT_EQ(out[0], 0xA5A58000u);
            EXPECT_TRUE(std::all_of(out + 1, std::end(out), [](auto w) { return w == 0xA5A5A5A5u; }));
        } else {
            EXPECT_EQ(returned, 99u);
            EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](auto w) { return w == 0xA5A5A5A5u; }));
        }
        // Moves simulated time on now and then, at most 30 times 50 ms, so that requests also meet
        // a card whose state has progressed.
        if (i % 100 == 0) machine().manual_clock()->advance(tavro::hw::milliseconds(50));
    }
    EXPECT_TRUE(e.deinit(ctx));
}

// The two builds differ in the done query: after a search ended on its input,
// the Selvo build clears the axis's search stop enables, the Brano CE 6 build
// leaves them. Each library must carry its own build of the core.
using BuildTest = CeTest;

TEST_P(BuildTest, DoneQueryAfterASearchClearsTheEnablesOnlyOnSelvo) {
    // Needs the rig of the search scenario, which is why this test does not build on RequestTest
    // and its fixed rig.
    boot(driver_test::kSearchRigSlots);
    HANDLE device = open_slot(1);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    // Binds the device, so that the shared scenario only has to supply a request number and a
    // record.
    const auto send = [device](std::uint32_t number, MotionRequest& r) { return request(device, number, r); };
    const std::uint16_t enables = driver_test::search_enables_after_searches(send, machine(), chip(1));
    // The same steps leave 0 on one platform and 0x08 on the other, so a library holding the wrong
    // build of the core fails here.
    EXPECT_EQ(enables, GetParam() == PlatformKind::Selvo ? 0 : 0x08);
    CloseHandle(device);
}

// Each suite name needs its own instantiation; this one runs the build test once per platform.
INSTANTIATE_TEST_SUITE_P(Platforms, BuildTest, ::testing::Values(PlatformKind::Selvo, PlatformKind::BranoCe6),
                         kind_name);

INSTANTIATE_TEST_SUITE_P(Platforms, RequestTest, ::testing::Values(PlatformKind::Selvo, PlatformKind::BranoCe6),
                         kind_name);

}  // namespace
}  // namespace zev_test
