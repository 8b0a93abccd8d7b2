// The measured busy-wait on the performance counter.
#include "vam_sdk.h"

namespace {

// Time-critical for the length of the wait, so that nothing preempts it;
// the thread's own priority afterwards.
class TimeCritical {
public:
    TimeCritical() : before_(GetThreadPriority(GetCurrentThread())) {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    ~TimeCritical() {
        if (before_ != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(GetCurrentThread(), before_);
    }
    TimeCritical(const TimeCritical&) = delete;
    TimeCritical& operator=(const TimeCritical&) = delete;

private:
    int before_;
};

LONGLONG counter() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

extern "C" float _vam_delay(DWORD microseconds) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    const WORD us = static_cast<WORD>(microseconds);
    TimeCritical priority;
    const float ticks = static_cast<float>(frequency.QuadPart) * 0.000001f * static_cast<float>(us);
    Sleep(0);
    const LONGLONG start = counter();
    const LONGLONG end = start + static_cast<LONGLONG>(ticks);
    LONGLONG last = counter();
    while (last <= end) last = counter();
    return static_cast<float>(last - start) / static_cast<float>(frequency.QuadPart);
}
