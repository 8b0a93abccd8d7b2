// vam_DoEvents on the calling thread's message queue.
#include <vector>

#include "platform/win32/thread_messages.h"
#include "sdk/tests/sdk_fixture.h"

namespace sdktest {
namespace {

// A timer callback gets no context pointer, so the ids it receives are collected in a global.
std::vector<UINT_PTR> timer_ticks;
void on_timer(HWND, UINT, UINT_PTR id, DWORD) { timer_ticks.push_back(id); }

// The test thread's queue outlives each test: every test starts with it empty.
void drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    timer_ticks.clear();
}

void post(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam));
}

TEST(DoEventsTest, TakesOneMessageTranslatesAndDispatchesIt) {
    LoadedSdk sdk;
    auto* do_events = VAM(sdk, vam_DoEvents);
    drain();
    do_events();  // an empty queue: back at once
    // A timer message that carries a callback in lParam needs no window: dispatching it calls the
    // callback with wParam as the id.
    post(WM_TIMER, 7, reinterpret_cast<LPARAM>(on_timer));
    post(WM_TIMER, 8, reinterpret_cast<LPARAM>(on_timer));
    do_events();
    EXPECT_EQ(timer_ticks, (std::vector<UINT_PTR>{7})) << "one message per call";
    do_events();
    EXPECT_EQ(timer_ticks, (std::vector<UINT_PTR>{7, 8}));

    post(WM_KEYDOWN, VK_RETURN);
    do_events();
    MSG msg;
    // Translating the key press posts a WM_CHAR to the same queue. It is peeked at without being
    // removed, so that the next call has it to take.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CHAR) << "translated";
    EXPECT_EQ(msg.wParam, 13u);
    do_events();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(DoEventsTest, LeavesAQuitMessageForTheApplicationsLoop) {
    LoadedSdk sdk;
    auto* do_events = VAM(sdk, vam_DoEvents);
    drain();
    post(WM_TIMER, 1, reinterpret_cast<LPARAM>(on_timer));
    post(WM_QUIT, 3);
    post(WM_TIMER, 2, reinterpret_cast<LPARAM>(on_timer));
    // The first call delivers timer 1. The other two meet the quit message at the head of the
    // queue and leave it there, so timer 2 behind it is not reached.
    for (int i = 0; i < 3; ++i) do_events();
    EXPECT_EQ(timer_ticks, (std::vector<UINT_PTR>{1}));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u) << "the exit code kept";
}

}  // namespace
}  // namespace sdktest
