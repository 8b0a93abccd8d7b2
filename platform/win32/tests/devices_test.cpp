// Device calls through the device namespace to a small test device.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/win32/devices.h"
#include "platform/win32/windows.h"

// Counts the allocations of the calls under test. The replaced pair matches;
// the compiler cannot see that through malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// The replaced global operators count allocations while `counting` is set, which one test uses to
// show that device calls allocate nothing. The other tests open two EchoDevice objects by name
// through the Win32 calls, then compare what the devices recorded with what the caller passed.
// Each test gets new devices, so counts and tokens start over.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

namespace {
void* counted_alloc(std::size_t size, std::size_t align) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure.
    size = size == 0 ? 1 : size;
    // Plain forms pass an alignment of 0 and so use malloc. aligned_alloc gets a size rounded up
    // to a multiple of the alignment: 100 bytes at 32 become 131 / 32 * 32 = 128.
    return align <= alignof(std::max_align_t) ? std::malloc(size)
                                              : std::aligned_alloc(align, (size + align - 1) / align * align);
}
// Only the throwing forms go through here; the nothrow forms hand the null back to their caller.
void* checked(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace

// Every form, so that every allocation and release meets its own pair.
void* operator new(std::size_t n) { return checked(counted_alloc(n, 0)); }
void* operator new[](std::size_t n) { return checked(counted_alloc(n, 0)); }
void* operator new(std::size_t n, std::align_val_t a) { return checked(counted_alloc(n, std::size_t(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return checked(counted_alloc(n, std::size_t(a))); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n, 0); }
// free releases memory from both malloc and aligned_alloc, so all the delete forms can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tavro::platform {
namespace {

// Admits one open at a time; echoes its input; records what it was given.
class EchoDevice final : public DeviceNode {
public:
    // Access and share are recorded before the check, so a refused open overwrites them too. The
    // first token is 101, as the counter is raised before it is returned.
    OpenToken open(DWORD access, DWORD share, DWORD& error) override {
        std::lock_guard lock(mutex);
        last_access = access;
        last_share = share;
        if (open_count > 0) {
            error = ERROR_ACCESS_DENIED;
            return 0;
        }
        ++open_count;
        return ++next_token;
    }
    // Takes no lock, so a slow call leaves the mutex free. The seen_ fields are plain, and tests
    // read them only after the call has returned.
    DWORD ioctl(OpenToken token, DWORD code, void* in, DWORD in_length, void* out, DWORD out_length,
                DWORD* returned) override {
        seen_token = token;
        seen_in = in;
        seen_out = out;
        seen_returned = returned;
        // Reports that the call is inside the device, then holds it there until the test sets
        // `release`; after that it echoes like any other code.
        if (code == kSlow) {
            in_call.store(true);
            while (!release.load()) std::this_thread::yield();
        }
        if (code == kFail) return ERROR_INVALID_PARAMETER;
        if (in == nullptr || out == nullptr || out_length < in_length) return ERROR_INVALID_PARAMETER;
        // memmove, because a caller may pass one buffer as both input and output.
        std::memmove(out, in, in_length);
        if (returned != nullptr) *returned = in_length;
        return ERROR_SUCCESS;
    }
    void close(OpenToken token) override {
        std::lock_guard lock(mutex);
        closed.push_back(token);
        --open_count;
    }

    static constexpr DWORD kFail = 1, kSlow = 2;
    std::mutex mutex;
    int open_count = 0;
    OpenToken next_token = 100;
    DWORD last_access = 0, last_share = 0;
    OpenToken seen_token = 0;
    void *seen_in = nullptr, *seen_out = nullptr;
    DWORD* seen_returned = nullptr;
    std::vector<OpenToken> closed;
    // Atomic because the test thread and the calling thread signal each other through them.
    std::atomic<bool> in_call{false}, release{false};
};

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(register_device("echo-3", kernel));
        ASSERT_TRUE(register_device("TST4:", stream));
    }
    void TearDown() override {
        // The result is ignored: one test has already removed this name itself.
        unregister_device("echo-3");
        unregister_device("TST4:");
    }

    // Declared first, so the controller exists before the devices are made and is destroyed after
    // the fixture's pointers to them.
    TestController controller_;
    std::shared_ptr<EchoDevice> kernel = std::make_shared<EchoDevice>();
    std::shared_ptr<EchoDevice> stream = std::make_shared<EchoDevice>();
};

TEST_F(Devices, NamesResolveIgnoringCaseAndBothTextForms) {
    // SetUp took the name in lower case, so this also shows that registration ignores case.
    EXPECT_FALSE(register_device("ECHO-3", kernel)) << "a name is taken once";
    HANDLE a = CreateFileA("\\\\.\\ECHO-3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_EQ(kernel->last_access, GENERIC_READ | GENERIC_WRITE);
    // The wide-character call, a name with a trailing colon and no device prefix, and a different
    // case, all in one open.
    HANDLE b = CreateFileW(u"tst4:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(stream->last_share, FILE_SHARE_READ);
    EXPECT_EQ(CreateFileA("\\\\.\\echo-4", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(u"TST9:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(Devices, RefusedOpenGivesTheDevicesError) {
    HANDLE first = CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The first handle is still open, so EchoDevice refuses; its error code must come out of
    // GetLastError unchanged.
    EXPECT_EQ(CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(first);
    HANDLE again = CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closing gave the device its open back";
    CloseHandle(again);
}

TEST_F(Devices, CallsCarryTheCallersPointersExactly) {
    HANDLE h = CreateFileW(u"TST4:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The nonzero start lets the out[2] check below tell a real copy from an untouched buffer.
    BYTE record[52] = {1, 2, 3};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(h, 0x2A, record, 52, record, 52, &returned, nullptr)) << "one buffer as both";
    EXPECT_EQ(stream->seen_in, record);
    EXPECT_EQ(stream->seen_out, record);
    EXPECT_EQ(stream->seen_returned, &returned);
    EXPECT_EQ(stream->seen_token, 101u);
    EXPECT_EQ(returned, 52u);

    BYTE out[52];
    ASSERT_TRUE(DeviceIoControl(h, 0x2A, record, 52, out, 52, nullptr, nullptr));
    EXPECT_EQ(stream->seen_returned, nullptr) << "a missing count reaches the driver as NULL";
    EXPECT_EQ(out[2], 3);

    // Cleared so that an old error cannot satisfy the next check.
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(h, EchoDevice::kFail, record, 52, out, 52, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The length of 0 would fit; it is the null input that the device refuses.
    EXPECT_FALSE(DeviceIoControl(h, 0x2A, nullptr, 0, out, 52, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(h);
    EXPECT_EQ(stream->closed, (std::vector<OpenToken>{101}));
}

TEST_F(Devices, DeviceCallsAllocateNothing) {
    HANDLE h = CreateFileA("\\\\.\\echo-3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    BYTE record[52] = {};
    DWORD returned = 0;
    // Reset after the open, so whatever opening the handle allocates is not counted.
    allocations = 0;
    counting = true;
    // No assertion inside the loop, since the test framework's own allocations would be counted
    // too.
    for (int i = 0; i < 100; ++i) DeviceIoControl(h, 0x2A, record, 52, record, 52, &returned, nullptr);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    CloseHandle(h);
}

TEST_F(Devices, ClosedHandleIsInvalidAndClosesOnce) {
    HANDLE h = CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(CloseHandle(h));
    BYTE record[52];
    DWORD returned;
    // The buffer can stay uninitialised because the call must fail before it reaches the device.
    EXPECT_FALSE(DeviceIoControl(h, 0x2A, record, 52, record, 52, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(h));
    // The second CloseHandle failed without a second close on the device.
    EXPECT_EQ(kernel->closed.size(), 1u);
}

TEST_F(Devices, CloseDuringACallWaitsForItsEnd) {
    HANDLE h = CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    BYTE record[52] = {};
    std::thread caller([&] { DeviceIoControl(h, EchoDevice::kSlow, record, 52, record, 52, nullptr, nullptr); });
    while (!kernel->in_call.load()) std::this_thread::yield();
    // Returns while the other thread is still inside the device, so CloseHandle itself does not
    // block; only the device's close is put off.
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(kernel->closed.empty()) << "the driver's close comes after the call in progress";
    kernel->release = true;
    // The postponed close belongs to the end of the call, so its count is certain only after the
    // join.
    caller.join();
    EXPECT_EQ(kernel->closed.size(), 1u);
}

TEST_F(Devices, UnregisteredDeviceKeepsItsOpenHandles) {
    HANDLE h = CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Removing the name stops new opens at once, while the handle above still reaches the device
    // and later closes it normally.
    ASSERT_TRUE(unregister_device("echo-3"));
    EXPECT_EQ(CreateFileA("\\\\.\\echo-3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    BYTE record[52] = {};
    EXPECT_TRUE(DeviceIoControl(h, 0x2A, record, 52, record, 52, nullptr, nullptr));
    CloseHandle(h);
    EXPECT_EQ(kernel->closed.size(), 1u);
}

TEST(DeviceNames, PathsThatNameDevices) {
    EXPECT_EQ(device_name_of("\\\\.\\tavrof-1"), "tavrof-1");
    EXPECT_EQ(device_name_of("ZEV1:"), "ZEV1:");
    EXPECT_EQ(device_name_of("COM1:"), "COM1:");
    // A single letter with a colon is a drive, not a device, unlike "COM1:" above.
    EXPECT_EQ(device_name_of("C:"), "");
    // A device-like last part does not count once directories precede it.
    EXPECT_EQ(device_name_of("\\Windows\\ZEV1:"), "");
    EXPECT_EQ(device_name_of("\\System_Disk\\x.bin"), "");
}

}  // namespace
}  // namespace tavro::platform
