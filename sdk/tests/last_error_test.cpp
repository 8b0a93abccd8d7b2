// The per-thread error code and the texts of the codes, through the exports.
#include <array>
#include <cstring>
#include <string>
#include <thread>

#include "sdk/tests/sdk_fixture.h"

namespace {

using sdktest::LoadedSdk;

// One code and the exact text expected for it. The misspellings are part of what applications
// receive, so correcting them here or in the SDK would change the interface.
struct Text {
    DWORD code;
    const char* text;
};

// Every code with its text as applications see it, spelling included.
constexpr Text kTexts[] = {
    {1, "Unknow Error!"},
    {0x10001, "Slot registered error!"},
    {0x10002, "Slot not registered error!"},
    {0x10003, "Unknown Module!"},
    {0x10004, "Module doesn't exist!"},
    {0x11001, "EEPROM accesses invalid address!"},
    {0x11002, "SRAM accesses invalid address!"},
    {0x11003, "Memory type is invalid!"},
    {0x12001, "The input value is invalid!"},
    {0x12002, "The wdt doesn't exist!"},
    {0x12003, "The wdt init error!"},
    {0x13001, "Create interrupt's event failure!"},
    {0x14001, "Uart check sum error!"},
    {0x14002, "Uart read timeout!"},
    {0x14003, "Uart response error!"},
    {0x14004, "Uart under input range!"},
    {0x14005, "Uart exceed input range!"},
    {0x14006, "Uart open filed!"},
    {0x15001, "IO card does not support this API function!"},
    {0x15002, "API unsupport this IO card!"},
    {0x15003, "Slot's value exceeds its range!"},
    {0x15004, "Channel's value exceeds its range!"},
    {0x15005, "Gain's value exceeds its range!"},
    {0x15006, "Brano unsupport the interrupt mode!"},
    {0x15007, "The input value is out of range!"},
    {0x15008, "The input channel is out of range!"},
};

TEST(LastErrorTest, EveryCodeHasItsTextAndNothingElseHasOne) {
    LoadedSdk sdk;
    auto* message = VAM(sdk, vam_GetErrorMessage);
    for (const auto& t : kTexts) {
        // Callers supply a buffer of this fixed size. The '#' filler exposes a text stored without
        // its terminator, because the comparison would then run on into the filler.
        std::array<char, VAM_ERROR_MESSAGE_SIZE> buffer;
        buffer.fill('#');
        message(t.code, buffer.data());
        EXPECT_STREQ(buffer.data(), t.text) << std::hex << t.code;
    }
    // Neighbours of the defined codes, 0 and the code one above the last.
    for (DWORD code : {0u, 2u, 0x10000u, 0x10005u, 0x11004u, 0x12004u, 0x13002u, 0x14007u, 0x15000u, 0x15009u}) {
        // For a code without a text the function stores nothing, not even a terminator, so callers
        // have to prepare the buffer themselves.
        char buffer[VAM_ERROR_MESSAGE_SIZE] = "left alone";
        message(code, buffer);
        EXPECT_STREQ(buffer, "left alone") << std::hex << code;
    }
}

TEST(LastErrorTest, SetGetClearOnOneThread) {
    LoadedSdk sdk;
    auto* get = VAM(sdk, vam_GetLastError);
    auto* set = VAM(sdk, vam_SetLastError);
    auto* clear = VAM(sdk, vam_ClearLastError);
    // Runs on a new thread because codes are kept per thread: the first read is then zero whatever
    // the test's main thread may have stored before.
    std::thread([&] {
        EXPECT_EQ(get(), 0u);
        set(5);  // no text, still stored
        EXPECT_EQ(get(), 5u);
        EXPECT_EQ(get(), 5u) << "reading does not clear";
        clear();
        EXPECT_EQ(get(), 0u);
        clear();  // a thread without a code
        EXPECT_EQ(get(), 0u);
        set(0xFFFFFFFFu);
        EXPECT_EQ(get(), 0xFFFFFFFFu);
    }).join();
}

TEST(LastErrorTest, ThreadsKeepTheirOwnCodesAndNewThreadsStartAtZero) {
    LoadedSdk sdk;
    auto* get = VAM(sdk, vam_GetLastError);
    auto* set = VAM(sdk, vam_SetLastError);
    DWORD seen_a = 0, seen_b = 0;
    std::thread a([&] {
        set(VAM_ERR_UART_TIMEOUT);
        // Gives the other thread a chance to store its code between this thread's set and get.
        // With one shared code, the later store could then show up in the wrong thread.
        std::this_thread::yield();
        seen_a = get();
    });
    std::thread b([&] {
        set(VAM_ERR_SLOT_REGISTERED);
        std::this_thread::yield();
        seen_b = get();
    });
    // Both threads must have ended before their results are read; the joins are what makes the
    // plain variables usable here.
    a.join();
    b.join();
    EXPECT_EQ(seen_a, VAM_ERR_UART_TIMEOUT);
    EXPECT_EQ(seen_b, VAM_ERR_SLOT_REGISTERED);
    // Threads that end without clearing leave nothing for their successors,
    // which the system may give the same ids.
    for (int i = 0; i < 50; ++i) {
        // Starts at a value other than the expected one, so the zero checked below must come from
        // the new thread's own read.
        DWORD first = 1;
        std::thread([&] {
            first = get();
            set(VAM_ERR_UNKNOWN);
        }).join();
        ASSERT_EQ(first, 0u) << "thread " << i;
    }
}

}  // namespace
