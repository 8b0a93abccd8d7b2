// The driver stage: when it runs within a boot, and what it sees.
#include <gtest/gtest.h>

#include "boot/seed.h"
#include "boot/test_controller.h"

namespace tavro::platform {
namespace {

struct Trace {
    std::vector<std::string> events;
    bool saw_seeded_keys = false;
};

Trace& trace() {
    static Trace t;
    return t;
}

// Two stages for Selvo only; the second was registered later and stops first.
const bool registered = [] {
    register_driver_stage({"first", {hw::PlatformKind::Selvo},
                           [](Controller& c) {
                               trace().events.push_back("start first");
                               trace().saw_seeded_keys = c.registry().key_exists("Drivers\\BuiltOut\\ZEV2");
                           },
                           [](Controller& c) {
                               trace().events.push_back("stop first");
                               c.registry().set_dword("Drivers\\BuiltOut\\ZEV2", "WrittenAtStop", 1);
                           }});
    register_driver_stage({"second", {hw::PlatformKind::Selvo},
                           [](Controller&) { trace().events.push_back("start second"); },
                           [](Controller&) { trace().events.push_back("stop second"); }});
    return true;
}();

TEST(DriverStage, RunsAfterSeedingAndStopsBeforeTheSave) {
    trace() = {};
    {
        TestController c(hw::PlatformKind::Selvo);
        EXPECT_TRUE(trace().saw_seeded_keys);
        EXPECT_EQ(trace().events, (std::vector<std::string>{"start first", "start second"}));
        c.restart();
        EXPECT_EQ(c->registry().get_dword("Drivers\\BuiltOut\\ZEV2", "WrittenAtStop"), 1u)
            << "what a driver writes as it unloads is saved";
    }
    EXPECT_EQ(trace().events, (std::vector<std::string>{"start first", "start second", "stop second", "stop first",
                                                        "start first", "start second", "stop second", "stop first"}));
}

TEST(DriverStage, StagesOfOtherKindsDoNotRun) {
    trace() = {};
    TestController c(hw::PlatformKind::BranoCe6);
    EXPECT_TRUE(trace().events.empty());
}

}  // namespace
}  // namespace tavro::platform
