// The driver stage: when it runs within a boot, and what it sees.
#include <gtest/gtest.h>

#include "platform/boot/seed.h"
#include "platform/boot/test_controller.h"
#include "platform/win32/devices.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Records the order of events around driver stages in one process-wide trace. Two stages for Selvo
// are registered while the program initializes, and each boot and shutdown then appends to the
// trace through their callbacks. Since all the tests share that trace, each one resets it at the
// point from which it wants to count.
struct Trace {
    std::vector<std::string> events;
    bool saw_seeded_keys = false;
};

// A function-local static is built on first use, so the trace is ready whenever a callback runs,
// whatever the order of static initialization.
Trace& trace() {
    static Trace t;
    return t;
}

// A device the first stage brings; its closes go into the trace.
class TracedDevice final : public DeviceNode {
public:
    OpenToken open(DWORD, DWORD, DWORD&) override { return 1; }
    DWORD ioctl(OpenToken, DWORD, void*, DWORD, void*, DWORD, DWORD*) override { return ERROR_SUCCESS; }
    void close(OpenToken) override { trace().events.push_back("close"); }
};

// Two stages for Selvo only; the second was registered later and stops first.
const bool registered = [] {
    register_driver_stage({"first", {hw::PlatformKind::Selvo},
                           [](Controller& c) {
                               trace().events.push_back("start first");
                               trace().saw_seeded_keys = c.registry().key_exists("Drivers\\BuiltOut\\ZEV2");
                               register_device("TRC1:", std::make_shared<TracedDevice>());
                           },
                           [](Controller& c) {
                               trace().events.push_back("stop first");
                               unregister_device("TRC1:");
                               // Read back after the restart in the first test: the value survives
                               // only if the registry is saved after the stages have stopped.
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
    // Checked after the scope has ended, so it covers two full cycles of four events each, one
    // closed by restart() and one by the destructor.
    EXPECT_EQ(trace().events, (std::vector<std::string>{"start first", "start second", "stop second", "stop first",
                                                        "start first", "start second", "stop second", "stop first"}));
}

TEST(DriverStage, OpenHandlesCloseBeforeTheDriversStop) {
    TestController c(hw::PlatformKind::Selvo);
    // Reset after the boot, so the two start events are not part of the expected list.
    trace() = {};
    // The handle is left open on purpose, so that the "close" in the trace can come only from the
    // shutdown.
    ASSERT_NE(CreateFileW(u"TRC1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    shutdown();
    EXPECT_EQ(trace().events, (std::vector<std::string>{"close", "stop second", "stop first"}));
}

TEST(DriverStage, StagesOfOtherKindsDoNotRun) {
    trace() = {};
    TestController c(hw::PlatformKind::BranoCe6);
    EXPECT_TRUE(trace().events.empty());
}

}  // namespace
}  // namespace tavro::platform
