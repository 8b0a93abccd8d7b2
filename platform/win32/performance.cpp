// The performance counter.
#include "platform/boot/controller.h"
#include "platform/win32/windows.h"

namespace {

constexpr LONGLONG kCounterFrequency = 10'000'000;
constexpr tavro::hw::Nanos kNanosPerTick = 1'000'000'000 / kCounterFrequency;
constexpr tavro::hw::Nanos kManualStepPerQuery = 1'000;

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    lpFrequency->QuadPart = kCounterFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    auto& machine = tavro::platform::controller().machine();
    if (auto* manual = machine.manual_clock()) manual->advance(kManualStepPerQuery);
    lpPerformanceCount->QuadPart = machine.clock().now() / kNanosPerTick;
    return TRUE;
}
