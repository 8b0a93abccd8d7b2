// The command layer without a driver: argument checks, conversions and
// profile checks at their boundaries, the status mapping and the name table.
// Compiled once per library build; expectations that differ name the build.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/boot/test_controller.h"
#include "command.h"
#include "tavro_result_names.h"
#include "platform/win32/devices.h"

using namespace tavro::lib;

namespace {

// The XP build's present map lives in the controller's state directory: a
// controller of this test's own keeps it out of every shared place.
class ControllerEnvironment : public ::testing::Environment {
public:
    // The controller is built here and not when the environment object is created, because that
    // object is created during static initialisation, before any test runs.
    void SetUp() override { controller_ = std::make_unique<tavro::platform::TestController>(); }
    // Destroying the controller here ends its life while the test program is still running
    // normally, not at some point during static destruction.
    void TearDown() override { controller_.reset(); }

private:
    std::unique_ptr<tavro::platform::TestController> controller_;
};

// GoogleTest takes ownership of the environment and deletes it, so the raw new has no matching
// delete here. The initialiser runs before main, so the environment is registered before
// RUN_ALL_TESTS and its SetUp comes ahead of the first test.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ControllerEnvironment);

// Slot 3 is valid in both builds, unlike slot 0, which one of them refuses. Slot 4 is left closed,
// so it can stand for a slot in range without an open card.
constexpr unsigned kSlot = 3;

// A card in kSlot that counts as open, with both axes at `range`.
class OpenCard : public ::testing::Test {
protected:
    // The table is cleared first so that the fake handle is its one open card. The handle belongs
    // to no device, so tests on this fixture must keep to calls that check and convert and never
    // reach a driver. Both axes start at kResetRange, which is 16,000 as EachAxisKeepsItsOwnRange
    // shows.
    void SetUp() override {
        ASSERT_NE(present_map(), nullptr);
        clear_card_table();
        card_entry(kSlot)->deviceHandle = reinterpret_cast<HANDLE>(0x1234);
        store_ranges(kSlot, kResetRange, kResetRange);
    }
    // The card table outlives the fixture object. Without this, the made-up handle would still
    // look like an open card to whatever test runs next.
    void TearDown() override { clear_card_table(); }
    // Replaces the range of both axes, so a test may convert on either axis and meet the same
    // limits.
    void set_range(DWORD range) { store_ranges(kSlot, range, range); }
};

TEST_F(OpenCard, SlotRangeFollowsTheBuild) {
    // Slot 0 gets a handle too, so that a refusal there comes from the slot rule and not from a
    // closed card. On the CE build the same handle is what lets the check succeed. The entry may
    // be null, hence the guard.
    if (CardTableEntry* slot0 = card_entry(0)) slot0->deviceHandle = reinterpret_cast<HANDLE>(0x99);
    EXPECT_EQ(check_slot_axis(0, AXIS_X, AXIS_SKIP), kCeBuild ? SUCCESS_NO_ERROR : ERROR_INVALID_CARD_ID);
    EXPECT_EQ(check_slot_axis(8, AXIS_X, AXIS_SKIP), ERROR_INVALID_CARD_ID);
    // Both masks are skipped here, so nothing but the slot number can cause the refusal.
    EXPECT_EQ(check_slot_axis(255, AXIS_SKIP, AXIS_SKIP), ERROR_INVALID_CARD_ID);
    // A slot in range whose card is not open is refused before the masks.
    EXPECT_EQ(check_slot_axis(4, 3, 0), ERROR_INVALID_CARD_ID);
}

TEST_F(OpenCard, MasksNameExactlyOneAxis) {
    struct Case {
        std::uint32_t mask;
        ResultCode expected;
    };
    constexpr Case cases[] = {
        {1, SUCCESS_NO_ERROR},           {2, SUCCESS_NO_ERROR},          {3, ERROR_MULTI_AXES_ASSIGNED},
        {5, ERROR_MULTI_AXES_ASSIGNED},  {6, ERROR_MULTI_AXES_ASSIGNED}, {0x81, ERROR_MULTI_AXES_ASSIGNED},
        {0, ERROR_NO_VALID_AXIS_ASSIGNED}, {4, ERROR_NO_VALID_AXIS_ASSIGNED},
        {0x100, ERROR_NO_VALID_AXIS_ASSIGNED},
        // A caller's 0x80 is the skip marker and passes the check.
        {0x80, SUCCESS_NO_ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_slot_axis(kSlot, c.mask, AXIS_SKIP), c.expected) << "first mask " << c.mask;
        EXPECT_EQ(check_slot_axis(kSlot, AXIS_X, c.mask), c.expected) << "second mask " << c.mask;
        // Where the axis indexes its own data, the marker names no axis.
        const ResultCode indexed = c.mask == AXIS_SKIP ? ERROR_NO_VALID_AXIS_ASSIGNED : c.expected;
        EXPECT_EQ(check_slot_indexed_axis(kSlot, c.mask), indexed) << "indexed mask " << c.mask;
    }
}

// One call to check_request_params: the four words go in by position, and expected is the single
// code that comes back even if several words are bad.
struct ParamCase {
    KorvxRequest request;
    WORD p[4];
    ResultCode expected;
};

// The order of the checks is part of the expectation: mode 0x41 with level 0x81 reports the mode.
// Some words count only when an earlier one switches them on. The pulse direction 0x1234 passes
// with mode 0 but not with 0x40, and the filter, in-position and software limit rows accept odd
// later words while the first word is 0. For the interrupt factor the rows allow bits 9 to 15, so
// 0xFE00 passes while 0x0100 and 0x0201 fail.
TEST(RequestParams, FirstRefusalOfTheRequestsRule) {
    constexpr ParamCase cases[] = {
        {KORVX_REQ_PULSE_MODE_SET, {0, 0x80, 0x1234, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_PULSE_MODE_SET, {0x40, 0x80, 0x1234, 0}, ERROR_INVALID_PULSE_DIRECTION},
        {KORVX_REQ_PULSE_MODE_SET, {0x40, 0x80, 0x100, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_PULSE_MODE_SET, {0x41, 0x81, 0, 0}, ERROR_INVALID_PULSE_MODE},
        {KORVX_REQ_PULSE_MODE_SET, {0, 0x81, 0, 0}, ERROR_INVALID_PULSE_LEVEL},
        {KORVX_REQ_ENCODER_MODE_SET, {0x800, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_ENCODER_MODE_SET, {0x600, 0, 0, 0}, ERROR_INVALID_ENCODER_MODE},
        {KORVX_REQ_LIMIT_SENSOR_SET, {0x18, 4, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_LIMIT_SENSOR_SET, {0x10, 4, 0, 0}, ERROR_INVALID_LIMIT_LOGIC},
        {KORVX_REQ_LIMIT_SENSOR_SET, {0, 5, 0, 0}, ERROR_INVALID_STOP_MODE},
        {KORVX_REQ_INP_SET, {0, 0x1234, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_INP_SET, {0x8000, 0x1234, 0, 0}, ERROR_INVALID_INP_LOGIC_LEVEL},
        {KORVX_REQ_INP_SET, {1, 0, 0, 0}, ERROR_INVALID_INP_ENABLE},
        {KORVX_REQ_ALARM_SET, {0x2000, 0x1000, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_ALARM_SET, {0x2000, 0x2000, 0, 0}, ERROR_INVALID_ALARM_LOGIC_LEVEL},
        {KORVX_REQ_ALARM_SET, {0x1000, 0, 0, 0}, ERROR_INVALID_ALARM_ENABLE},
        {KORVX_REQ_FILTER_SET, {0, 0xFFFF, 0x1234, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_FILTER_SET, {1, 0x1F00, 0xE000, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_FILTER_SET, {1, 0x2000, 0, 0}, ERROR_INVALID_FILTER_CONFIGURATION},
        {KORVX_REQ_FILTER_SET, {1, 0x0100, 0x1000, 0}, ERROR_INVALID_FILTER_DELAY_TIME},
        {KORVX_REQ_FILTER_SET, {2, 0, 0, 0}, ERROR_INVALID_FILTER_ENABLE},
        {KORVX_REQ_SW_LIMIT_SET, {0, 0x99, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_SW_LIMIT_SET, {3, 0x99, 0, 0}, ERROR_INVALID_SOFTWARE_LIMIT_COMPARATOR_SOURCE},
        {KORVX_REQ_SW_LIMIT_SET, {1, 0, 0, 0}, ERROR_INVALID_SOFTWARE_LIMIT_ENABLE},
        {KORVX_REQ_HOME_CFG_SET, {4, 1, 16, 0x0D}, SUCCESS_NO_ERROR},
        {KORVX_REQ_HOME_CFG_SET, {4, 1, 16, 0x0007}, SUCCESS_NO_ERROR},
        {KORVX_REQ_HOME_CFG_SET, {0, 0, 0, 0x0104}, ERROR_INVALID_AUTO_HOME_STEP},
        {KORVX_REQ_HOME_CFG_SET, {0, 0, 0, 0x0003}, ERROR_INVALID_HOME_MODE},
        {KORVX_REQ_HOME_CFG_SET, {1, 0, 0, 0}, ERROR_INVALID_HOME_LOGIC_LEVEL},
        {KORVX_REQ_HOME_CFG_SET, {0, 2, 0, 0}, ERROR_INVALID_NEAR_HOME_LOGIC_LEVEL},
        {KORVX_REQ_HOME_CFG_SET, {0, 0, 8, 0}, ERROR_INVALID_INDEX_LOGIC_LEVEL},
        {KORVX_REQ_VRING_SET, {16, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_VRING_SET, {1, 0, 0, 0}, ERROR_INVALID_FILTER_ENABLE},
        {KORVX_REQ_INT_FACTOR_SET, {0, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_INT_FACTOR_SET, {0x0200, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_INT_FACTOR_SET, {0xFE00, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_INT_FACTOR_SET, {0x0100, 0, 0, 0}, ERROR_INVALID_INT_FACTOR},
        {KORVX_REQ_INT_FACTOR_SET, {0x0201, 0, 0, 0}, ERROR_INVALID_INT_FACTOR},
        {KORVX_REQ_T_LINE2_START, {0, 0, 0, 0}, SUCCESS_NO_ERROR},
        {KORVX_REQ_S_LINE2_START, {2, 0, 0, 0}, ERROR_INVALID_BLOCK_OPEARTION_MODE},
        // Requests without a rule accept every word.
        {KORVX_REQ_T_MOVE_START, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, SUCCESS_NO_ERROR},
    };
    // The words are printed with the request because many rows share a request and would otherwise
    // look alike in a failure message.
    for (const ParamCase& c : cases) {
        EXPECT_EQ(check_request_params(c.request, c.p[0], c.p[1], c.p[2], c.p[3]), c.expected)
            << "request " << c.request << " words " << c.p[0] << ' ' << c.p[1] << ' ' << c.p[2] << ' ' << c.p[3];
    }
}

TEST(RequestParams, BlockFlagOneOnlyOnXp) {
    // All three block starts share the rule for the first word. The value 0 passes in either build
    // and 2 is refused in either, as the rows above show, so 1 is the value that tells the builds
    // apart.
    for (KorvxRequest r : {KORVX_REQ_T_LINE2_START, KORVX_REQ_S_LINE2_START, KORVX_REQ_T_ARC2_START}) {
        EXPECT_EQ(check_request_params(r, 1, 0, 0, 0), kCeBuild ? ERROR_INVALID_BLOCK_OPEARTION_MODE : SUCCESS_NO_ERROR);
    }
}

TEST(RequestParams, KeyedByTheBuildsFunctionNumber) {
    EXPECT_EQ(request_key(KORVX_REQ_PULSE_MODE_SET), kCeBuild ? 0x8097u : 0x805u);
    // The other build's key for the same request names no rule here.
    const std::uint32_t other = kCeBuild ? 0x805u : 0x8097u;
    // The word 0x41 is one the pulse mode rule refuses, as the next check proves, so success here
    // shows that no rule was found. A key without a rule lets every word through, which means a
    // wrong key switches checking off without any error.
    EXPECT_EQ(check_request_params_key(other, 0x41, 0, 0, 0), SUCCESS_NO_ERROR);
    EXPECT_EQ(check_request_params_key(request_key(KORVX_REQ_PULSE_MODE_SET), 0x41, 0, 0, 0), ERROR_INVALID_PULSE_MODE);
}

// The mapping cannot be turned back: 0x8001, 0x800F, 0x8025 and 0x8026 all become -324, and 0x8010
// and 0x8013 both become -334. For 0x800C the result is -300 minus w1 in 16 bits, so w1 = 2 gives
// -302. With 0xFFFFFFFF the low word reads as -1 and gives -299; with 0x80000000 the low word is 0
// and gives -300. The unlisted word 0x8004 comes back as -32764.
TEST(StatusMap, EveryRefusalAndTheFailingAxes) {
    struct Case {
        WORD status;
        DWORD w1;
        ResultCode expected;
    };
    constexpr Case cases[] = {
        {0x8001, 0, -324}, {0x8002, 0, -325}, {0x8003, 0, -326}, {0x8005, 0, -328}, {0x800C, 1, -301},
        {0x800C, 2, -302}, {0x800C, 3, -303}, {0x800E, 0, -333}, {0x800F, 0, -324}, {0x8010, 0, -334},
        {0x8012, 0, -336}, {0x8013, 0, -334}, {0x8014, 0, -339}, {0x8015, 0, -338}, {0x8016, 0, -337},
        {0x8017, 0, -340}, {0x8018, 0, -341}, {0x801C, 0, -342}, {0x801F, 0, -344}, {0x8021, 0, -345},
        {0x8025, 0, -324}, {0x8026, 0, -324},
        // Unlisted words come back as they are, read as signed 16 bits.
        {0x8004, 0, static_cast<ResultCode>(0x8004)}, {0x1234, 0, 0x1234},
        // The failing-axes code is kept to 16 bits whatever w1 holds.
        {0x800C, 0xFFFFFFFFu, -299}, {0x800C, 0x80000000u, -300},
    };
    // Only 0x800C depends on w1 in these rows; the others pass 0.
    for (const Case& c : cases) EXPECT_EQ(map_driver_status(c.status, c.w1), c.expected) << std::hex << c.status;
}

TEST(ResultNames, TableRowsAndGaps) {
    // The fixed count catches a row added or lost anywhere in the table, including codes that are
    // not looked up below.
    EXPECT_EQ(RESULT_CODE_NAMES.size(), 164u);
    // Names are compared letter for letter, so their spelling is part of what this test holds
    // fixed.
    EXPECT_EQ(result_code_name(-380), "ERROR_UNSUPPORTED_FUNCTION");
    EXPECT_EQ(result_code_name(-228), "ERROR_INVALID_BLOCK_OPEARTION_MODE");
    EXPECT_EQ(result_code_name(-322), "ERROR_INT_EVENT_DETTACH");
    EXPECT_EQ(result_code_name(0), "SUCCESS_NO_ERROR");
    // An empty name does not mean that a code cannot occur. The status map above returns -342,
    // -344 and -345, and the loader tests expect -370, -371 and -372, so a caller that prints
    // names needs a fallback to the number.
    for (int unnamed : {-113, -130, -163, -164, -165, -238, -259, -260, -270, -272, -342, -344, -345, -362, -370,
                        -371, -372, -375, -376})
        EXPECT_TRUE(result_code_name(unnamed).empty()) << unnamed;
    for (int v = -199; v <= -162; ++v) EXPECT_TRUE(result_code_name(v).empty()) << v;
    // This gap also covers -299 and -300, the two results the status map gives for the extreme w1
    // values.
    for (int v = -300; v <= -262; ++v) EXPECT_TRUE(result_code_name(v).empty()) << v;
    for (int v = -359; v <= -342; ++v) EXPECT_TRUE(result_code_name(v).empty()) << v;
}

// Expected limits for one range, in the units a caller passes. Minimums are rounded up and
// maximums down, so that a value on a limit is still within it.
struct Limits {
    DWORD range;
    DWORD Kmax, Kmin, Amin, Amax, Vmin, Vmax;
};

// All limits scale with m = 8,000,000 / range. For 16,000, m is 500: speeds run from 500 to 8000 x
// 500 = 4,000,000 and accelerations from 125 x 500 = 62,500 to 1,000,000 x 500. The smallest jerk
// is 62,500,000 x 500 / 65,535, rounded up to 476,845. The largest would be 31,250,000,000, which
// does not fit 32 bits and is held at 0xFFFFFFFF. For 16,001, m is about 499.968752; single
// precision keeps 499.96875, which moves Amax from 499,968,751 to 499,968,750.
TEST(Ranges, LimitsAtTheEndsOfTheRange) {
    constexpr Limits cases[] = {
        {16'000, 0xFFFFFFFFu, 476'845, 62'500, 500'000'000, 500, 4'000'000},
        {8'000'000, 62'500'000, 954, 125, 1'000'000, 1, 8000},
        // A multiplier single precision cannot hold exactly.
        {16'001, 0xFFFFFFFFu, 476'815, 62'497, kSinglePrecision ? 499'968'750u : 499'968'751u, 500, 3'999'750},
    };
    for (const Limits& c : cases) {
        const AxisRangeRecord r = range_record(c.range);
        EXPECT_EQ(r.range, static_cast<LONG>(c.range));
        EXPECT_EQ(r.Kmax, c.Kmax) << c.range;
        EXPECT_EQ(r.Kmin, c.Kmin) << c.range;
        EXPECT_EQ(r.Amin, c.Amin) << c.range;
        EXPECT_EQ(r.Amax, c.Amax) << c.range;
        EXPECT_EQ(r.Vmin, c.Vmin) << c.range;
        EXPECT_EQ(r.Vmax, c.Vmax) << c.range;
    }
}

enum class Conv { Speed, Acc, Jerk };

// The reg field matters only when accepted is true. For a refused value the test expects the
// output to keep its old content instead.
struct ConvCase {
    DWORD range;
    Conv kind;
    DWORD value;
    bool accepted;
    WORD reg;
};

// With m = 8,000,000 / range, speed divides by m and acceleration by 125 x m, so at 16,000 a speed
// of 100,000 gives 200 and an acceleration of 1,000,000 gives 16. Jerk is inverse: 62,500,000 x m
// / value, so 3,000,000,000 gives 10.4, cut to 10, and a smaller jerk gives a larger register. In
// the last row 100,124,999 / 62,500 is just under 1602 and is cut to 1601, but single precision
// first rounds the value to 100,125,000, which gives exactly 1602.
TEST_F(OpenCard, ConvertersAtTheirLimits) {
    constexpr ConvCase cases[] = {
        {16'000, Conv::Speed, 499, false, 0},          {16'000, Conv::Speed, 500, true, 1},
        {16'000, Conv::Speed, 100'000, true, 200},     {16'000, Conv::Speed, 4'000'000, true, 8000},
        {16'000, Conv::Speed, 4'000'001, false, 0},    {16'000, Conv::Acc, 62'499, false, 0},
        {16'000, Conv::Acc, 62'500, true, 1},          {16'000, Conv::Acc, 1'000'000, true, 16},
        {16'000, Conv::Acc, 500'000'000, true, 8000},  {16'000, Conv::Acc, 500'000'001, false, 0},
        {16'000, Conv::Jerk, 3'000'000'000u, true, 10}, {16'000, Conv::Jerk, 476'844, false, 0},
        {8'000'000, Conv::Speed, 0, false, 0},         {8'000'000, Conv::Speed, 1, true, 1},
        {8'000'000, Conv::Speed, 8000, true, 8000},    {8'000'000, Conv::Speed, 8001, false, 0},
        {8'000'000, Conv::Acc, 124, false, 0},         {8'000'000, Conv::Acc, 1'000'000, true, 8000},
        {8'000'000, Conv::Jerk, 953, false, 0},        {8'000'000, Conv::Jerk, 954, true, 65'513},
        {8'000'000, Conv::Jerk, 62'500'000, true, 1},  {8'000'000, Conv::Jerk, 62'500'001, false, 0},
        // The Selvo build rounds the value to single precision before it divides.
        {16'000, Conv::Acc, 100'124'999, true, static_cast<WORD>(kSinglePrecision ? 1602 : 1601)},
    };
    for (const ConvCase& c : cases) {
        set_range(c.range);
        // The marker differs from every register value in the table, so an output written in spite
        // of a refusal shows up.
        WORD reg = 0xBEEF;
        bool ok = false;
        switch (c.kind) {
            case Conv::Speed: ok = speed_to_register(kSlot, AXIS_Y, c.value, reg); break;
            case Conv::Acc: ok = acc_to_register(kSlot, AXIS_Y, c.value, reg); break;
            case Conv::Jerk: ok = jerk_to_register(kSlot, AXIS_Y, c.value, reg); break;
        }
        EXPECT_EQ(ok, c.accepted) << "range " << c.range << " value " << c.value;
        EXPECT_EQ(reg, c.accepted ? c.reg : WORD{0xBEEF}) << "range " << c.range << " value " << c.value;
    }
}

TEST_F(OpenCard, ConverterOnAMaskWithoutAxisWritesNothing) {
    WORD reg = 0xBEEF;
    // True means only that nothing was refused, not that a register was written. The speed 1 is
    // below the minimum of 500 at this range, so success also shows that no limit is applied when
    // the mask names no axis. Callers have to check the mask beforehand, as check_slot_axis does
    // with its refusal of 4.
    EXPECT_TRUE(speed_to_register(kSlot, 4, 1, reg));
    EXPECT_EQ(reg, 0xBEEF);
}

TEST_F(OpenCard, EachAxisKeepsItsOwnRange) {
    // Only Y changes, and X must keep the 16,000 from SetUp. The speed 4,000,000 is then the very
    // top for X but far above the 8000 that Y allows, so mixing up the two records would flip one
    // of the last two results.
    store_range(kSlot, axis_index(AXIS_Y), 8'000'000);
    EXPECT_EQ(axis_range(kSlot, AXIS_X).range, 16'000);
    EXPECT_EQ(axis_range(kSlot, AXIS_Y).range, 8'000'000);
    EXPECT_EQ(axis_range(kSlot, AXIS_Y).Vmax, 8000u);
    WORD reg = 0;
    EXPECT_TRUE(speed_to_register(kSlot, AXIS_X, 4'000'000, reg));
    EXPECT_FALSE(speed_to_register(kSlot, AXIS_Y, 4'000'000, reg));
}

// Inputs are in caller units and regs holds the converted words. For a refused profile regs is
// left empty and is not compared.
struct ProfileCase {
    DWORD range;
    WORD kind;
    DWORD sv, v, a, d, k;
    ResultCode expected;
    WORD regs[5];  // SV, V, A, D, K
};

// For the first rows the deceleration bound is 1,000,000 x 8000 x 2.5e-7 = 2000: 2000 passes and
// converts to 2000 / 125 = 16, and 1999 is refused. Fields a kind does not use are neither checked
// nor converted, and their registers become 0. An S-curve thus accepts acceleration 0, and a
// speed-only profile accepts start speed 0. The unknown kind 9 also succeeds, with every register
// 0, so success alone does not prove that a motion was described.
TEST_F(OpenCard, ProfileChecksByKind) {
    constexpr ProfileCase cases[] = {
        // Trapezoid: a deceleration below the acceleration must exceed A x V x 2.5e-7.
        {8'000'000, PROFILE_TRAPEZOID, 1, 8000, 1'000'000, 2000, 0, SUCCESS_NO_ERROR, {1, 8000, 8000, 16, 0}},
        {8'000'000, PROFILE_TRAPEZOID, 1, 8000, 1'000'000, 1999, 0, ERROR_INVALID_DECELERATION, {}},
        {8'000'000, PROFILE_TRAPEZOID, 1, 8000, 1'000'000, 1000, 0, ERROR_INVALID_DECELERATION, {}},
        {8'000'000, PROFILE_TRAPEZOID, 1, 8000, 1'000'000, 1'000'000, 0, SUCCESS_NO_ERROR, {1, 8000, 8000, 8000, 0}},
        {16'000, PROFILE_TRAPEZOID, 500, 100'000, 1'000'000, 1'000'000, 0, SUCCESS_NO_ERROR, {1, 200, 16, 16, 0}},
        {16'000, PROFILE_TRAPEZOID, 1000, 1000, 62'500, 62'500, 0, SUCCESS_NO_ERROR, {2, 2, 1, 1, 0}},
        {16'000, PROFILE_TRAPEZOID, 1001, 1000, 62'500, 62'500, 0, ERROR_START_SPEED_EXCEED_DRIVING_SPEED, {}},
        {16'000, PROFILE_TRAPEZOID, 499, 1000, 62'500, 62'500, 0, ERROR_INVALID_START_SPEED, {}},
        {16'000, PROFILE_TRAPEZOID, 500, 4'000'001, 62'500, 62'500, 0, ERROR_INVALID_DRIVING_SPEED, {}},
        {16'000, PROFILE_TRAPEZOID, 500, 1000, 62'499, 62'500, 0, ERROR_INVALID_ACCELERATION, {}},
        {16'000, PROFILE_TRAPEZOID, 500, 1000, 62'500, 500'000'001, 0, ERROR_INVALID_DECELERATION, {}},
        // S-curve: equal speeds are refused, jerk 0 is refused before the limits.
        {16'000, PROFILE_S_CURVE, 1000, 1000, 0, 0, 3'000'000'000u, ERROR_START_SPEED_EXCEED_DRIVING_SPEED, {}},
        {16'000, PROFILE_S_CURVE, 500, 1000, 0, 0, 0, ERROR_INVALID_JERK, {}},
        {8'000'000, PROFILE_S_CURVE, 1, 8000, 0, 0, 953, ERROR_INVALID_JERK, {}},
        {8'000'000, PROFILE_S_CURVE, 1, 8000, 0, 0, 954, SUCCESS_NO_ERROR, {1, 8000, 0, 0, 65'513}},
        {16'000, PROFILE_S_CURVE, 500, 100'000, 0, 0, 3'000'000'000u, SUCCESS_NO_ERROR, {1, 200, 0, 0, 10}},
        // Velocity: the start speed above the drive speed passes.
        {16'000, PROFILE_VELOCITY, 100'000, 500, 1'000'000, 0, 0, SUCCESS_NO_ERROR, {200, 1, 16, 0, 0}},
        {16'000, PROFILE_VELOCITY, 500, 499, 1'000'000, 0, 0, ERROR_INVALID_DRIVING_SPEED, {}},
        {16'000, PROFILE_SPEED_ONLY, 0, 4'000'000, 0, 0, 0, SUCCESS_NO_ERROR, {0, 8000, 0, 0, 0}},
        {16'000, PROFILE_SPEED_ONLY, 0, 4'000'001, 0, 0, 0, ERROR_INVALID_DRIVING_SPEED, {}},
        {16'000, 9, 500, 500, 500, 500, 500, SUCCESS_NO_ERROR, {0, 0, 0, 0, 0}},
    };
    for (const ProfileCase& c : cases) {
        set_range(c.range);
        SpeedProfile p{};
        p.kind = c.kind;
        p.sv = c.sv;
        p.v = c.v;
        p.a = c.a;
        p.d = c.d;
        p.k = c.k;
        // All six outputs start with a marker, which makes a partly written profile visible. A bad
        // deceleration, for example, is refused although the speeds and the acceleration were
        // good, and still none of their registers may change.
        p.svRegister = p.vRegister = p.aRegister = p.dRegister = p.kRegister = p.zero = 0x5A5A;
        EXPECT_EQ(convert_profile(kSlot, AXIS_X, p), c.expected) << "kind " << c.kind << " sv " << c.sv << " v " << c.v;
        const WORD got[6] = {p.svRegister, p.vRegister, p.aRegister, p.dRegister, p.kRegister, p.zero};
        for (int i = 0; i < 6; ++i) {
            // On refusal each field must keep the marker. On success the sixth field, zero, must
            // have been set to 0, which is why it is compared apart from the five in regs.
            const WORD want = c.expected != SUCCESS_NO_ERROR ? WORD{0x5A5A} : (i < 5 ? c.regs[i] : WORD{0});
            EXPECT_EQ(got[i], want) << "kind " << c.kind << " field " << i << " sv " << c.sv << " v " << c.v;
        }
    }
}

// A device that answers every call without touching the record, as a driver
// that fails to write its status word would.
class SilentDevice final : public tavro::platform::DeviceNode {
public:
    tavro::platform::OpenToken open(DWORD, DWORD, DWORD&) override { return 1; }
    // Reports success without writing to the record, so whatever the caller finds there afterwards
    // was put there by the library itself. The first word is noted as it arrives, at the moment a
    // driver would see it.
    DWORD ioctl(tavro::platform::OpenToken, DWORD code, void* in, DWORD, void*, DWORD, DWORD*) override {
        lastCode = code;
        seenStatus = static_cast<const MotionRequest*>(in)->w[0];
        return ERROR_SUCCESS;
    }
    void close(tavro::platform::OpenToken) override {}
    DWORD lastCode = 0;
    // Starts at a value other than 0, so that the 0 expected later can only come from a call that
    // reached the device.
    std::uint32_t seenStatus = 0xFFFFFFFF;
};

TEST(Exchange, StatusWordIsClearedBeforeTheCall) {
    auto device = std::make_shared<SilentDevice>();
    ASSERT_TRUE(tavro::platform::register_device("silent-probe", device));
    const HANDLE handle =
        CreateFileA("\\\\.\\silent-probe", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    MotionRequest r{};
    r.w[0] = 0x1234'8000;  // what an earlier reply left behind
    put(r, korvx::range_change::Axes, AXIS_Y);
    ASSERT_TRUE(exchange_on(handle, KORVX_REQ_RANGE_CHANGE, r));
    EXPECT_EQ(device->seenStatus, 0u);
    EXPECT_NE(motion_request_status(r), DRV_SUCCESS);
    EXPECT_EQ(r.w[korvx::range_change::Axes.index], AXIS_Y) << "the words the export filled keep their values";
    EXPECT_EQ(device->lastCode, request_code(KORVX_REQ_RANGE_CHANGE));
    EXPECT_EQ(device->lastCode, kCeBuild ? 0x220254u : 0x22200Cu);
    CloseHandle(handle);
    tavro::platform::unregister_device("silent-probe");
}

TEST(Exchange, NoDeviceNoCall) {
    clear_card_table();
    MotionRequest r{};
    // Slot 3 lies inside the table but is closed, and slot 9 lies outside it. Both end in a plain
    // false, so a caller cannot tell the two apart from the result.
    EXPECT_FALSE(exchange(kSlot, KORVX_REQ_RANGES_GET, r));
    EXPECT_FALSE(exchange(9, KORVX_REQ_RANGES_GET, r));
}

}  // namespace
