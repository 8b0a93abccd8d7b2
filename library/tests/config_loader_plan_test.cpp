/*
 * Checks how one axis entry of the configuration file is turned into a list of setter calls,
 * without a library, card or file. Each test starts from an entry that yields all eight calls,
 * changes a few fields and looks at the call of the one setter concerned. A field value without a
 * translation shows up as a missing call, not as an error. The order of the calls is checked
 * separately, because the lookup by setter would not notice a change in it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "config_loader.h"

namespace {

using tavro::config::AxisConfigEntry;
using tavro::config::plan_axis;
using tavro::config::Setter;
using tavro::config::SetterCall;

// An entry every field of which is in its list: one call per setter.
AxisConfigEntry plain() {
    // Zero initialisation switches the soft limits, in-position, alarm and filter off. Their
    // setters are still called, with the off words, which is why this entry gives eight calls.
    AxisConfigEntry e{};
    e.pulseMode = 2;
    e.encMode = 0;
    e.lmtLevel = 0;
    return e;
}

std::optional<SetterCall> find(const AxisConfigEntry& e, Setter s) {
    const auto plan = plan_axis(e);
    // Only the first plan.count entries are searched, as those beyond it are not part of the plan.
    for (std::size_t i = 0; i < plan.count; ++i)
        if (plan.calls[i].setter == s) return plan.calls[i];
    return std::nullopt;
}

TEST(ConfigLoaderPlan, CallsInApplyOrder) {
    const auto plan = plan_axis(plain());
    const Setter order[] = {Setter::PulseMode, Setter::EncoderMode, Setter::Limit, Setter::HomeCfg,
                            Setter::SoftLimit, Setter::Inp,         Setter::Alarm, Setter::Filter};
    // An assertion, so that the loop below does not read past the planned calls when there are
    // fewer.
    ASSERT_EQ(plan.count, 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(plan.calls[i].setter, order[i]) << i;
}

// One change to the plain entry and the words it must produce. The other setters are not looked
// at, so a row says nothing about side effects on them.
struct FieldCase {
    const char* what;
    void (*set)(AxisConfigEntry&);
    Setter setter;
    std::optional<std::array<std::uint16_t, 4>> words;  // nullopt: no call
};

// The filter rows show the packing: groups 0x05 move up eight bits to 0x0500, and delay 3 becomes
// code 2, shifted by 13 to 0x4000. Delays 1 to 8 thus give codes 0 to 7, and 9 drops the call.
// With no groups selected the delay is not examined, so 9 is harmless there.
const FieldCase kFields[] = {
    {"pulse mode 0", [](AxisConfigEntry& e) { e.pulseMode = 0; }, Setter::PulseMode, {{0, 0x80, 0x100, 0}}},
    {"pulse mode 1", [](AxisConfigEntry& e) { e.pulseMode = 1; }, Setter::PulseMode, {{0, 0, 0x100, 0}}},
    {"pulse mode 5", [](AxisConfigEntry& e) { e.pulseMode = 5; }, Setter::PulseMode, {{0x40, 0x80, 0x100, 0}}},
    {"pulse mode 6", [](AxisConfigEntry& e) { e.pulseMode = 6; }, Setter::PulseMode, std::nullopt},
    {"encoder CW/CCW", [](AxisConfigEntry& e) { e.encMode = 3; }, Setter::EncoderMode, {{0x200, 0, 0, 0}}},
    {"encoder 4", [](AxisConfigEntry& e) { e.encMode = 4; }, Setter::EncoderMode, std::nullopt},
    {"limit high", [](AxisConfigEntry& e) { e.lmtLevel = 1; }, Setter::Limit, {{0x18, 4, 0, 0}}},
    {"limit 2", [](AxisConfigEntry& e) { e.lmtLevel = 2; }, Setter::Limit, std::nullopt},
    {"home and index high",
     [](AxisConfigEntry& e) { e.homeLevel = 1; e.nrHomeLevel = 0; e.indexLevel = 1; },
     Setter::HomeCfg, {{4, 0, 16, 0}}},
    {"levels other than 1 are low",
     [](AxisConfigEntry& e) { e.homeLevel = 2; e.nrHomeLevel = 255; e.indexLevel = 3; },
     Setter::HomeCfg, {{0, 0, 0, 0}}},
    {"soft limits on, encoder source",
     [](AxisConfigEntry& e) { e.slimitEnable = 1; e.slimitSrc = 7; },
     Setter::SoftLimit, {{3, 0x20, 0, 0}}},
    {"soft limit enable 2 is off",
     [](AxisConfigEntry& e) { e.slimitEnable = 2; e.slimitSrc = 1; },
     Setter::SoftLimit, {{0, 0, 0, 0}}},
    {"in-position on, level high",
     [](AxisConfigEntry& e) { e.inpEnable = 1; e.inpLevel = 9; },
     Setter::Inp, {{0x8000, 0x4000, 0, 0}}},
    {"alarm enable 2 is off",
     [](AxisConfigEntry& e) { e.almEnable = 2; e.almLevel = 1; },
     Setter::Alarm, {{0, 0x1000, 0, 0}}},
    {"filter groups 0 and 2, delay 3",
     [](AxisConfigEntry& e) { e.filterMode = 0x05; e.delayTime = 3; },
     Setter::Filter, {{1, 0x0500, 0x4000, 0}}},
    {"filter delay 8", [](AxisConfigEntry& e) { e.filterMode = 0x1F; e.delayTime = 8; },
     Setter::Filter, {{1, 0x1F00, 0xE000, 0}}},
    {"filter delay 9", [](AxisConfigEntry& e) { e.filterMode = 0x01; e.delayTime = 9; },
     Setter::Filter, std::nullopt},
    {"no filter groups", [](AxisConfigEntry& e) { e.filterMode = 0; e.delayTime = 9; },
     Setter::Filter, {{0, 0, 0, 0}}},
    {"high byte of the groups dropped", [](AxisConfigEntry& e) { e.filterMode = 0xFF01; e.delayTime = 1; },
     Setter::Filter, {{1, 0x0100, 0, 0}}},
};

TEST(ConfigLoaderPlan, FieldValuesToWords) {
    for (const auto& c : kFields) {
        AxisConfigEntry e = plain();
        c.set(e);
        const auto call = find(e, c.setter);
        // Stops the test on a mismatch, because the comparison below reads c.words, which is empty
        // for rows that expect no call.
        ASSERT_EQ(call.has_value(), c.words.has_value()) << c.what;
        if (call) {
            EXPECT_EQ(call->words, *c.words) << c.what;
        }
    }
}

TEST(ConfigLoaderPlan, SoftLimitsTravelOnlyWhenOn) {
    AxisConfigEntry e = plain();
    e.slimitPlus = 5000;
    e.slimitMinus = -7;
    e.slimitEnable = 1;
    auto call = find(e, Setter::SoftLimit);
    EXPECT_EQ(call->plusLimit, 5000);
    EXPECT_EQ(call->minusLimit, -7);
    // The entry still holds 5000 and -7 at this point, so the zeros expected below must come from
    // the plan and not from the input.
    e.slimitEnable = 0;
    call = find(e, Setter::SoftLimit);
    EXPECT_EQ(call->plusLimit, 0);
    EXPECT_EQ(call->minusLimit, 0);
}

}  // namespace
