// The performance counter and the calling thread's recorded priority.
#include <array>

#include "platform/boot/controller.h"
#include "platform/win32/windows.h"

namespace {

constexpr LONGLONG kCounterFrequency = 10'000'000;
constexpr tavro::hw::Nanos kNanosPerTick = 1'000'000'000 / kCounterFrequency;
constexpr tavro::hw::Nanos kManualStepPerQuery = 1'000;
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

constexpr std::array kPriorities = {
    THREAD_PRIORITY_IDLE,   THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
    THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL,
};

thread_local int current_priority = THREAD_PRIORITY_NORMAL;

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

HANDLE GetCurrentThread(void) { return kCurrentThread; }

int GetThreadPriority(HANDLE hThread) {
    if (hThread != kCurrentThread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return current_priority;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (hThread != kCurrentThread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (int p : kPriorities) {
        if (p != nPriority) continue;
        current_priority = nPriority;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
