// User-mode port instructions and the port-access service that grants them,
// and the named mutexes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/boot/test_controller.h"
#include "platform/win32/port_access.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

// Checks when port instructions reach the simulated card, and how named mutexes behave between
// handles and threads. On BranoXpe the grant follows the open handles of the hwgate service, while
// the CE kinds grant ports without it. A refused access does not fault: a read gives 0xFF, a write
// is dropped, and both are counted until the next boot. The mutex test is one sequence whose
// ownership count carries from step to step, so its order matters.
TEST(PortAccessTest, BranoXpeGrantsPortsOnlyWhileTheServiceIsOpen) {
    platform::TestController controller(hw::PlatformKind::BranoXpe);
    EXPECT_EQ(platform::user_port_in(0x2800), 0xFF);
    platform::user_port_out(0x2800 + 32, 0x12);
    EXPECT_EQ(platform::ungranted_port_accesses(), 2u);
    EXPECT_EQ(controller->machine().tavrof(1)->vorbus_output(0), 0) << "the refused write did not reach the card";

    EXPECT_EQ(CreateFileA("\\\\.\\hwgate", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << "the service opens for reading";
    HANDLE a = CreateFileA("\\\\.\\hwgate", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileA("\\\\.\\hwgate", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    // The same read that gave 0xFF before the service was opened now returns the card's value.
    EXPECT_EQ(platform::user_port_in(0x2800), 0x52);
    platform::user_port_out_word(0x2800 + 32, 0xBEEF);
    EXPECT_EQ(controller->machine().tavrof(1)->vorbus_output(0), 0xBEEF);
    CloseHandle(a);
    EXPECT_TRUE(platform::user_port_access_granted()) << "one handle still open";
    CloseHandle(b);
    EXPECT_FALSE(platform::user_port_access_granted());
    // Still the two refused accesses from the start; granted ones are not counted.
    EXPECT_EQ(platform::ungranted_port_accesses(), 2u);

    // Every boot starts the count again and seeds the processor name.
    controller.restart();
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
    EXPECT_EQ(controller->registry().get("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString"),
              platform::RegValue::string("Geode(TM) Integrated Processor by AMD PCS"));
}

TEST(PortAccessTest, TheCeKindsAlwaysGrantPorts) {
    for (auto kind : {hw::PlatformKind::Selvo, hw::PlatformKind::BranoCe6}) {
        platform::TestController controller(kind);
        EXPECT_EQ(platform::user_port_in(0x2800), 0x52) << hw::to_string(kind);
        EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
        EXPECT_EQ(CreateFileA("\\\\.\\hwgate", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << "no service there";
    }
}

TEST(MutexTest, NamedMutexesAreOneObjectWhileAHandleIsOpen) {
    platform::TestController controller;
    // Opening never creates: the name must exist already.
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "M"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE first = CreateMutexA(nullptr, TRUE, "M");
    ASSERT_NE(first, nullptr);
    // The create has to clear the error left by the failed open, because callers tell a new mutex
    // from an existing one by the last error.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexA(nullptr, TRUE, "M");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, "M");
    ASSERT_NE(opened, nullptr);

    // Owned by this thread (once, by the first create): another thread waits.
    std::atomic<DWORD> other{0};
    // Joining before the check makes sure the thread has stored its result.
    std::thread([&] { other = WaitForSingleObject(opened, 20); }).join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    // Raises the owner's count from 1 to 2. The releases through opened and then first bring it to
    // 0, whichever handle is used, so a third release fails.
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "recursive for its owner";
    EXPECT_TRUE(ReleaseMutex(opened));
    std::thread([&] { other = ReleaseMutex(first) ? 1 : GetLastError(); }).join();
    EXPECT_EQ(other.load(), ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_FALSE(ReleaseMutex(first));
    // The mutex is free by now, so the endless wait returns at once. The thread must release it
    // before ending, or the mutex would be abandoned by its owner.
    std::thread([&] {
        other = WaitForSingleObject(opened, INFINITE);
        ReleaseMutex(opened);
    }).join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);

    CloseHandle(first);
    CloseHandle(second);
    CloseHandle(opened);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "M"), nullptr) << "gone with its last handle";
    // The closed handle is refused as such, which gives WAIT_FAILED and not a timeout.
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_FAILED);
}

}  // namespace
