// Critical sections, interlocked operations, Sleep and the tick count.
#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#include "platform/boot/controller.h"
#include "platform/win32/windows.h"

namespace {

// A critical section is a std::recursive_mutex built inside the caller's own structure, so it must
// be initialised before use and deleted last, when nobody holds it. The interlocked calls act
// directly on the caller's LONG. Sleep and GetTickCount both go by the controller's machine, so a
// sleep on the manual clock shows up in the tick count.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex& lock_of(LPCRITICAL_SECTION section) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

// atomic_ref needs a plain LONG, so volatile is cast away; the atomic operations supply the
// ordering.
std::atomic_ref<LONG> atomic(LONG volatile* target) { return std::atomic_ref<LONG>(*const_cast<LONG*>(target)); }

}  // namespace

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    new (lpCriticalSection->opaque) std::recursive_mutex;
}
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { lock_of(lpCriticalSection).lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    return lock_of(lpCriticalSection).try_lock() ? TRUE : FALSE;
}
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { lock_of(lpCriticalSection).unlock(); }
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    lock_of(lpCriticalSection).~recursive_mutex();
}

LONG InterlockedIncrement(LONG volatile* Addend) { return atomic(Addend).fetch_add(1) + 1; }
LONG InterlockedDecrement(LONG volatile* Addend) { return atomic(Addend).fetch_sub(1) - 1; }
LONG InterlockedExchange(LONG volatile* Target, LONG Value) { return atomic(Target).exchange(Value); }
LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand) {
    // On a mismatch this stores the current value in Comperand, so both outcomes return the old
    // value. Target 7 with comperand 5 stays 7 and returns 7.
    atomic(Destination).compare_exchange_strong(Comperand, Exchange);
    return Comperand;
}
LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) { return atomic(Addend).fetch_add(Value); }

// On the manual clock a sleep is time passing for the machine, at once.
void Sleep(DWORD dwMilliseconds) {
    auto& machine = tavro::platform::controller().machine();
    if (auto* manual = machine.manual_clock()) {
        manual->advance(tavro::hw::milliseconds(dwMilliseconds));
        return;
    }
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetTickCount(void) {
    // The cast wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences stay right across
    // one wrap.
    return static_cast<DWORD>(tavro::platform::controller().machine().clock().now() / tavro::hw::milliseconds(1));
}

}  // extern "C"
