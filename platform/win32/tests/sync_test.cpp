// Events, waits on several objects, threads and their priorities, and the
// slot events of the port-access service.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/boot/test_controller.h"
#include "platform/win32/threads.h"
#include "platform/win32/windows.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;
using namespace std::chrono_literals;

TEST(EventTest, AutoResetLetsOneWaitThroughManualResetAllUntilReset) {
    platform::TestController controller;
    // Created already set, so the first wait succeeds and uses up the signal.
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, "A");
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "reset by the wait it ended";
    ASSERT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    // A second create opens the same object, keeping its type and state.
    HANDLE again = CreateEventA(nullptr, TRUE, TRUE, "A");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT);
    // SYNCHRONIZE allows waiting but not setting the event.
    HANDLE waiter = OpenEventA(SYNCHRONIZE, FALSE, "A");
    ASSERT_NE(waiter, nullptr);
    EXPECT_FALSE(SetEvent(waiter));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "opened for waiting only";

    // A waiting thread blocks until the event is set.
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread other([&] { result = WaitForSingleObject(waiter, INFINITE); });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result.load(), WAIT_FAILED) << "an infinite wait ended by itself";
    // Set through one handle, waited for through another: both name the same object.
    ASSERT_TRUE(SetEvent(again));
    other.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);

    // Three of these handles refer to "A", and the name lives until the last of them is closed.
    for (HANDLE h : {automatic, manual, again, waiter}) CloseHandle(h);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "A"), nullptr) << "gone with its last handle";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetEvent(automatic));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(WaitTest, SeveralObjectsAnyOrAll) {
    platform::TestController controller;
    HANDLE a = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    const HANDLE events[2] = {a, b};
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 5), WAIT_TIMEOUT);
    SetEvent(b);
    // The return value carries the index in the array, here 1 for b.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(a);
    SetEvent(b);
    // With both set, the lowest index wins and only that event is reset.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0) << "the first signalled one";
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1) << "the other kept its signal";

    // A wait for all takes nothing until everything is ready.
    const HANDLE both[2] = {a, mutex};
    SetEvent(a);
    std::atomic<DWORD> result{0};
    // A mutex belongs to a thread, and its owner may take it again. So one thread holds it while a
    // second one tries the wait. The inner join makes sure that wait is over before the mutex is
    // released.
    std::thread([&] {
        ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        std::thread([&] { result = WaitForMultipleObjects(2, both, TRUE, 5); }).join();
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "the event was left set";
    // Set again, because the check above has just used up the signal.
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    // Only the owner can release a mutex, so success proves that the wait for all took it.
    EXPECT_TRUE(ReleaseMutex(mutex)) << "owned by the wait";

    CloseHandle(b);
    // One closed handle fails the whole wait at once, even with an infinite time-out.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(a);
    CloseHandle(mutex);
}

// Waits for "go" before reading its own priority, so the creator has time to change it. The event
// must exist before the thread starts, as it is opened by name. The return value becomes the
// thread's exit code.
DWORD report_priority(LPVOID parameter) {
    auto* seen = static_cast<std::atomic<int>*>(parameter);
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, "go");
    WaitForSingleObject(go, INFINITE);
    CloseHandle(go);
    *seen = GetThreadPriority(GetCurrentThread());
    return 42;
}

TEST(ThreadTest, HandlesSignalTheEndAndNameThePriority) {
    platform::TestController controller;
    // Manual reset, so it stays set and the thread created near the end passes straight through.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, "go");
    std::atomic<int> seen{0};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, report_priority, &seen, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // A thread that has not ended reports STILL_ACTIVE in place of an exit code.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL) << "the caller's own is apart";
    // 3 is not one of the priority levels Win32 defines, and the refused call must say so.
    EXPECT_FALSE(SetThreadPriority(thread, 3));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(seen.load(), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
    // The closed handle no longer names a thread, so the error value comes back instead of a
    // priority.
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);

    EXPECT_EQ(CreateThread(nullptr, 0, report_priority, &seen, 4 /* suspended */, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // Makes just the next creation fail; the one after it must work again.
    platform::fail_thread_creations(1);
    EXPECT_EQ(CreateThread(nullptr, 0, report_priority, &seen, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    HANDLE next = CreateThread(nullptr, 0, report_priority, &seen, 0, nullptr);
    ASSERT_NE(next, nullptr) << "only the one creation failed";
    EXPECT_EQ(WaitForSingleObject(next, INFINITE), WAIT_OBJECT_0);
    CloseHandle(next);
    CloseHandle(go);
}

// The port-access service signals a slot's event when the backplane
// interrupts; a rig can leave the events out.
TEST(SlotEventTest, TheServiceSignalsTheSlotsEvent) {
    platform::TestController controller;
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, "VAM_SLOT_EVENT_5");
    ASSERT_NE(event, nullptr);
    hw::PortBus& bus = controller->machine().bus();
    bus.out(0x700C, 0x20);
    bus.out(0x7022, 0x20);
    controller->machine().board().backplane().pulse_line(5);
    // A zero time-out: the event must already be set when pulse_line returns.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "auto-reset";
    CloseHandle(event);

    hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe);
    // The name that opened above must now be unknown, since this rig leaves the slot events out.
    rig.board.slot_events = false;
    controller.restart(rig);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "VAM_SLOT_EVENT_5"), nullptr);
}

}  // namespace
