// Time, locks and shared sections of the controller.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/boot/shared_section.h"
#include "platform/boot/test_controller.h"
#include "platform/win32/windows.h"

namespace tavro::platform {
namespace {

// Checks the Win32 calls for time, errors and locks, and the shared sections, against a controller
// on the manual clock where one is needed. Exclusion and per-thread state are tested with real
// threads, which are joined before their results are read. The shared section is tested through a
// second mapping of its file.
TEST(Time, SleepAdvancesTheManualClock) {
    TestController c;
    const DWORD before = GetTickCount();
    Sleep(250);
    EXPECT_EQ(GetTickCount() - before, 250u);
    EXPECT_EQ(c->machine().clock().now(), hw::milliseconds(250));
}

TEST(LastError, EachThreadHasItsOwn) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1 so that the later check for ERROR_SUCCESS holds only if the thread has really
    // stored its own value.
    DWORD seen = 1;
    std::thread([&] {
        seen = GetLastError();
        SetLastError(ERROR_INVALID_HANDLE);
    }).join();
    EXPECT_EQ(seen, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Locks, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    bool other_entered = true;
    // The attempt needs another thread, because the owner's own call would succeed by recursion.
    std::thread([&] { other_entered = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(other_entered);
    // Two enters need two leaves; the section is free for others only after the second.
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread([&] {
        other_entered = TryEnterCriticalSection(&section);
        if (other_entered) LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(other_entered);
    DeleteCriticalSection(&section);
}

// Increment and decrement return the new value, while the exchange, compare and add calls return
// the value from before.
TEST(Locks, InterlockedOperationsReturnWhatThePlatformReturns) {
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9) << "no exchange when the comparand differs";
    EXPECT_EQ(v, 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 4), 1);
    EXPECT_EQ(v, 5);

    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    // Four threads of 10000 increments must give exactly 40000; any lost update would lower the
    // sum.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(SharedSection, OneFileBackedSectionPerName) {
    TestController c;
    auto* map = static_cast<BYTE*>(tavro_shared_section("tavrof_DLL-Shared", 7));
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(map[i], 0) << "a new section starts zero-filled";
    EXPECT_EQ(tavro_shared_section("tavrof_DLL-Shared", 7), map);
    // The recorded size of 7 decides, although 4096 bytes would fit in the page that backs the
    // mapping.
    EXPECT_EQ(tavro_shared_section("tavrof_DLL-Shared", 4096), nullptr) << "larger than the section";
    EXPECT_EQ(tavro_shared_section("../escape", 7), nullptr);
    map[2] = 1;

    // What another process mapping the same file sees.
    const auto file = c->state_dir() / "shared" / "tavrof_DLL-Shared.section";
    // The file is mapped by hand because a second call by name would return the first address and
    // prove nothing about sharing.
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    auto* other = static_cast<BYTE*>(::mmap(nullptr, 7, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    ASSERT_NE(other, MAP_FAILED);
    EXPECT_EQ(other[2], 1);
    other[6] = 1;
    EXPECT_EQ(map[6], 1);
    ::munmap(other, 7);
}

}  // namespace
}  // namespace tavro::platform
