// The thread message queue: posting by thread id, filters, translation and
// the dispatch of timer procedures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/boot/test_controller.h"
#include "platform/win32/thread_messages.h"

namespace {

namespace platform = tavro::platform;

// A global, because a timer procedure has no parameter for the caller's own data.
UINT_PTR last_timer = 0;
void on_timer(HWND, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(message, WM_TIMER);
    last_timer = id;
}

TEST(ThreadMessagesTest, PostedByThreadIdTakenInOrderThroughTheFilter) {
    platform::TestController controller;
    MSG msg{};
    // Besides finding nothing, this first call gives the thread its queue, which posting to it
    // requires.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "empty";
    const DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(PostThreadMessageA(self, WM_USER + 1, 10, 20));
    ASSERT_TRUE(PostThreadMessageA(self, WM_USER + 2, 11, 21));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2) << "the filter passes over the first";
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.lParam, 21);
    EXPECT_EQ(msg.hwnd, nullptr);
    // A window handle of -1 selects messages that belong to no window, which is what thread
    // messages are.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&msg, reinterpret_cast<HWND>(0x1234), 0, 0, PM_NOREMOVE)) << "no such window's";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1) << "kept by the look without removing";
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // Another thread's queue: there once that thread has called a message function.
    std::atomic<DWORD> id{0};
    std::atomic<bool> probed{false}, ready{false}, posted{false};
    std::atomic<UINT> seen{0};
    // The flags force the order: the id is published, the main thread's post fails for want of a
    // queue, the peek creates the queue, and only then does the second post succeed. The other
    // thread must not call a message function of its own before `probed` is set.
    std::thread other([&] {
        id = GetCurrentThreadId();
        while (!probed) std::this_thread::yield();
        EXPECT_TRUE(PostThreadMessageA(self, WM_NULL, 0, 0));
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        ready = true;
        while (!posted) std::this_thread::yield();
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) seen = m.message;
    });
    while (id == 0) std::this_thread::yield();
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0)) << "no queue yet";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    probed = true;
    while (!ready) std::this_thread::yield();
    EXPECT_TRUE(PostThreadMessageA(id, WM_USER + 5, 0, 0));
    posted = true;
    other.join();
    EXPECT_EQ(seen.load(), WM_USER + 5);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0)) << "gone with its thread";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    // The other thread's post to this one arrived.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_NULL);
}

TEST(ThreadMessagesTest, TranslateAndDispatch) {
    platform::TestController controller;
    MSG key{nullptr, WM_KEYDOWN, VK_SPACE, 0x39, 0, {0, 0}};
    // Translation leaves the key message alone and posts a WM_CHAR to the calling thread's queue,
    // with the same lParam.
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(' '));
    EXPECT_EQ(msg.lParam, 0x39);
    // An arrow key has no character, so nothing may be posted.
    key.wParam = VK_LEFT;
    EXPECT_FALSE(TranslateMessage(&key)) << "no character";
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // For a timer message without a window, lParam holds the procedure and wParam the timer id.
    // Dispatching calls the procedure directly.
    MSG tick{nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(on_timer), 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&tick), 0);
    EXPECT_EQ(last_timer, 5u);
}

}  // namespace
