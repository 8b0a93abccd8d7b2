// The I/O manager and kernel services through a tiny test driver and through
// direct calls: buffered requests, statuses as Win32 errors, links, unload,
// registry queries and writes, debug output, fast mutexes and HAL ports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/boot/test_controller.h"
#include "platform/nt/io_manager.h"
#include "platform/nt/kernel.h"

namespace {

using tavro::platform::registry;

// Each test boots a fresh rig and loads echo_driver.so under one service key. Device tests go
// through the Win32 handle calls to the driver and read its counters through functions the library
// exports; the others call the kernel routines directly and check the result in the registry, the
// debug log or the simulated card. The fixture holds its own reference to the library, so those
// exports stay callable after the driver is unloaded. Tests that inject faults also clear them.
constexpr char16_t kServiceKey[] = u"\\Registry\\Machine\\SYSTEM\\CurrentControlSet\\Services\\echo";
// The same key as kServiceKey, in the form the controller's registry takes: no
// "\Registry\Machine\" in front.
constexpr char kServicePath[] = "SYSTEM\\CurrentControlSet\\Services\\echo";

constexpr DWORD echo_code(DWORD function) {
    return CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, FILE_ANY_ACCESS);
}
// These four codes must stay equal to the ones defined in echo_driver.cpp, which does not share
// them through a header.
constexpr DWORD kReverse = echo_code(0x800);
constexpr DWORD kFailWith = echo_code(0x801);
constexpr DWORD kForgetCompletion = echo_code(0x802);
constexpr DWORD kClaimBytes = echo_code(0x803);

// Falls back to the current directory when TAVRO_BIN is not set.
std::string bin(const char* file) {
    const char* dir = std::getenv("TAVRO_BIN");
    return std::string(dir ? dir : ".") + "/" + file;
}

class IoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavro::platform::BootOptions options;
        options.rig = tavro::hw::parse_rig("platform = \"brano-xpe\"\n[slot.1]\nmodule = \"tavrof\"\n", "test rig");
        options.state_dir = state_dir_.path();
        options.manual_clock = true;
        tavro::platform::boot(std::move(options));
        registry().create_key(kServicePath);
        ASSERT_EQ(tavro::nt::load_driver(bin("echo_driver.so"), kServiceKey), STATUS_SUCCESS);
        // RTLD_NOLOAD succeeds only if the library is already in the process, so this is the
        // instance the driver runs in, with the same globals. It also adds a reference that
        // dlclose gives back in TearDown.
        echo_ = dlopen(bin("echo_driver.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(echo_, nullptr);
    }
    // The library is released after shutdown, so its code is still mapped while the platform goes
    // down. echo_ is null when SetUp stopped before the dlopen.
    void TearDown() override {
        tavro::platform::shutdown();
        if (echo_) dlclose(echo_);
    }

    static HANDLE open_echo() {
        return CreateFileA("\\\\.\\echo0", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    }
    // Nothing checks Fn against the real signature, so the caller must spell it exactly as the
    // driver exports it. An unknown name gives null.
    template <typename Fn>
    Fn* echo_entry(const char* name) {
        return reinterpret_cast<Fn*>(dlsym(echo_, name));
    }

    tavro::platform::TempDir state_dir_;
    void* echo_ = nullptr;
};

TEST_F(IoManagerTest, BufferedRequestCopiesInAndOutUpToTheReturnedCount) {
    HANDLE h = open_echo();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    unsigned char in[5] = {1, 2, 3, 4, 5};
    unsigned char out[8];
    std::fill(std::begin(out), std::end(out), 0xEE);
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(h, kReverse, in, sizeof in, out, sizeof out, &returned, nullptr));
    EXPECT_EQ(returned, 5u);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8), (std::vector<unsigned char>{5, 4, 3, 2, 1, 0xEE, 0xEE, 0xEE}));

    // A request larger than the buffers drivers here take.
    std::vector<unsigned char> big_in(1000), big_out(1000, 0xEE);
    for (std::size_t i = 0; i < big_in.size(); ++i) big_in[i] = static_cast<unsigned char>(i);
    ASSERT_TRUE(DeviceIoControl(h, kReverse, big_in.data(), 1000, big_out.data(), 1000, &returned, nullptr));
    EXPECT_EQ(returned, 1000u);
    EXPECT_TRUE(std::equal(big_out.begin(), big_out.end(), big_in.rbegin()));

    // One buffer as both, and a driver that claims more than the caller's buffer holds.
    std::uint32_t claim[2] = {100, 7};
    ASSERT_TRUE(DeviceIoControl(h, kClaimBytes, claim, sizeof claim, claim, sizeof claim, &returned, nullptr));
    EXPECT_EQ(returned, sizeof claim);
    EXPECT_EQ(claim[1], 7u);
    CloseHandle(h);
}

TEST_F(IoManagerTest, FailedStatusBecomesTheCallersError) {
    HANDLE h = open_echo();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    struct Case {
        NTSTATUS status;
        DWORD error;
    };
    // The last status has no entry in the translation table and so takes the fallback error, 317.
    constexpr Case kCases[] = {
        {STATUS_UNSUCCESSFUL, ERROR_GEN_FAILURE},
        {STATUS_INSUFFICIENT_RESOURCES, 1450},
        {STATUS_DEVICE_NOT_READY, ERROR_NOT_READY},
        {STATUS_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {STATUS_INVALID_DEVICE_REQUEST, ERROR_INVALID_FUNCTION},
        {static_cast<NTSTATUS>(0xC0001234u), 317},
    };
    for (const auto& c : kCases) {
        // The driver completes the request with the first word as its status; the second word is a
        // marker.
        std::uint32_t buffer[2] = {static_cast<std::uint32_t>(c.status), 0x11111111};
        // Starts at a nonzero value so that the check below proves the call wrote the zero.
        DWORD returned = 99;
        EXPECT_FALSE(DeviceIoControl(h, kFailWith, buffer, sizeof buffer, buffer, sizeof buffer, &returned, nullptr));
        EXPECT_EQ(GetLastError(), c.error) << std::hex << c.status;
        EXPECT_EQ(returned, 0u);
        EXPECT_EQ(buffer[1], 0x11111111u) << "nothing is copied back on a failure";
    }
    DWORD returned = 0;
    // The driver returns STATUS_SUCCESS here without calling IoCompleteRequest, yet the caller
    // must still see a failure.
    EXPECT_FALSE(DeviceIoControl(h, kForgetCompletion, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), 996u) << "a request the driver never completed";
    char buffer[4];
    EXPECT_FALSE(DeviceIoControl(h, kReverse, nullptr, 4, buffer, 4, &returned, nullptr));
    EXPECT_EQ(GetLastError(), 998u) << "a length without a buffer";
    CloseHandle(h);
}

TEST_F(IoManagerTest, CreateAndCloseReachTheDriver) {
    auto* last_create = echo_entry<void(LONG*, DWORD*, DWORD*)>("echo_last_create");
    ASSERT_NE(last_create, nullptr);
    HANDLE h = open_echo();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LONG opens = 0;
    DWORD access = 0, share = 0;
    // The driver raises opens on each create and lowers it on each close, so it counts the handles
    // open now: 1 here and 0 after CloseHandle.
    last_create(&opens, &access, &share);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(access, GENERIC_READ | GENERIC_WRITE);
    EXPECT_EQ(share, FILE_SHARE_READ);
    CloseHandle(h);
    last_create(&opens, &access, &share);
    EXPECT_EQ(opens, 0);

    // The driver creates both devices but links only echo0.
    EXPECT_EQ(CreateFileA("\\\\.\\echo1", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE)
        << "a device without a link has no name in user mode";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(IoManagerTest, UnloadRunsTheDriversRoutineAndRetiresItsDevices) {
    auto* unloads = echo_entry<LONG()>("echo_unload_count");
    ASSERT_NE(unloads, nullptr);
    // The counter is a global of the library, which may have been raised before, so only the
    // difference is checked.
    const LONG before = unloads();
    HANDLE h = open_echo();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The handle is deliberately still open: the driver's devices and link must go all the same.
    tavro::nt::unload_all_drivers();
    EXPECT_EQ(unloads(), before + 1);
    EXPECT_TRUE(tavro::nt::device_names().empty());
    EXPECT_TRUE(tavro::nt::symbolic_link_names().empty());
    char buffer[4] = {};
    DWORD returned = 0;
    EXPECT_FALSE(DeviceIoControl(h, kReverse, buffer, 4, buffer, 4, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "the handle outlived its device";
    // Closing still succeeds, although requests on the handle are refused.
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(open_echo(), INVALID_HANDLE_VALUE);
}

TEST_F(IoManagerTest, DeviceCreationAndLinkFaults) {
    // SetUp has already loaded the driver; it has to go before its entry can run again under a
    // fault.
    tavro::nt::unload_all_drivers();
    // DriverEntry has created echo0 by the time echo1 fails, and it returns without deleting it,
    // so the loader has to. The different case of "DEVICE" shows that fault names match without
    // case.
    tavro::nt::set_faults({.failing_devices = {u"\\DEVICE\\echo1"}});
    EXPECT_EQ(tavro::nt::load_driver(bin("echo_driver.so"), kServiceKey), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_TRUE(tavro::nt::device_names().empty()) << "a failed entry takes its devices along";
    // Now both devices exist when the entry fails on its last step, the link.
    tavro::nt::set_faults({.failing_links = {u"\\DosDevices\\echo0"}});
    EXPECT_EQ(tavro::nt::load_driver(bin("echo_driver.so"), kServiceKey), STATUS_INSUFFICIENT_RESOURCES);
    tavro::nt::clear_faults();
    // A normal load after two failed ones shows that neither left a name behind to collide with.
    EXPECT_EQ(tavro::nt::load_driver(bin("echo_driver.so"), kServiceKey), STATUS_SUCCESS);
    EXPECT_EQ(tavro::nt::device_names().size(), 2u);
}

// One value queried with one table entry, and what the query gives.
NTSTATUS take_type(PWSTR, ULONG type, PVOID data, ULONG length, PVOID context, PVOID entry) {
    *static_cast<ULONG*>(context) = type;
    // The entry context here is a ULONG, so at most four bytes are copied, however long the value
    // is.
    std::memcpy(entry, data, std::min<ULONG>(length, 4));
    return STATUS_SUCCESS;
}

TEST_F(IoManagerTest, QueryRegistryValues) {
    registry().set_dword(kServicePath, "Number", 42);
    registry().set_string(kServicePath, "Text", "abc");
    registry().set_dword(std::string(kServicePath) + "\\Sub", "Inner", 7);

    auto query = [](RTL_QUERY_REGISTRY_TABLE entry, ULONG relative = RTL_REGISTRY_ABSOLUTE,
                    PCWSTR path = kServiceKey, PVOID context = nullptr) {
        // The zeroed second entry has neither a routine nor a name, which is what ends the walk.
        RTL_QUERY_REGISTRY_TABLE table[2] = {entry, {}};
        return RtlQueryRegistryValues(relative, path, table, context, nullptr);
    };
    ULONG value = 0;
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"number"), &value, REG_NONE, nullptr, 0}),
              STATUS_SUCCESS);
    EXPECT_EQ(value, 42u) << "names compare without case";

    // A known value, to show that a failed required query leaves the destination alone.
    value = 5;
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT | RTL_QUERY_REGISTRY_REQUIRED, const_cast<PWSTR>(u"Nothing"),
                     &value, REG_NONE, nullptr, 0}),
              STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(value, 5u);
    ULONG fallback = 9;
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"Nothing"), &value, REG_DWORD, &fallback,
                     sizeof fallback}),
              STATUS_SUCCESS);
    EXPECT_EQ(value, 9u) << "a missing value takes the default";
    // The shifted REG_DWORD is the expected type and the stored value is text. Without the check,
    // store_direct would treat the ULONG as a UNICODE_STRING.
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT | RTL_QUERY_REGISTRY_TYPECHECK, const_cast<PWSTR>(u"Text"),
                     &value, REG_DWORD << RTL_QUERY_REGISTRY_TYPECHECK_SHIFT, nullptr, 0}),
              STATUS_OBJECT_TYPE_MISMATCH);

    WCHAR text[8];
    UNICODE_STRING string{0, sizeof text, text};
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"Text"), &string, REG_NONE, nullptr, 0}),
              STATUS_SUCCESS);
    // Length is in bytes and leaves out the terminator: 6 / 2 gives the three characters.
    EXPECT_EQ(std::u16string(text, string.Length / 2), u"abc");
    // Four bytes hold two characters, too few for "abc".
    UNICODE_STRING small{0, 4, text};
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"Text"), &small, REG_NONE, nullptr, 0}),
              STATUS_BUFFER_TOO_SMALL);

    ULONG type = 0;
    // The relative path "echo" reaches the same key as kServiceKey. The routine receives &type as
    // the context of the whole query and &value as that of its entry.
    EXPECT_EQ(query({take_type, 0, const_cast<PWSTR>(u"Text"), &value, REG_NONE, nullptr, 0}, RTL_REGISTRY_SERVICES,
                    u"echo", &type),
              STATUS_SUCCESS);
    EXPECT_EQ(type, REG_SZ);

    // The first entry only moves the walk to "Sub"; the second then reads "Inner" there.
    RTL_QUERY_REGISTRY_TABLE sub[3] = {
        {nullptr, RTL_QUERY_REGISTRY_SUBKEY, const_cast<PWSTR>(u"Sub"), nullptr, REG_NONE, nullptr, 0},
        {nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"Inner"), &value, REG_NONE, nullptr, 0},
        {}};
    EXPECT_EQ(RtlQueryRegistryValues(RTL_REGISTRY_ABSOLUTE, kServiceKey, sub, nullptr, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(value, 7u);

    // The key itself is missing, so the query fails before it looks at an entry, even one that is
    // not required.
    EXPECT_EQ(query({nullptr, RTL_QUERY_REGISTRY_DIRECT, const_cast<PWSTR>(u"Number"), &value, REG_NONE, nullptr, 0},
                    RTL_REGISTRY_ABSOLUTE, u"\\Registry\\Machine\\SYSTEM\\Nowhere"),
              STATUS_OBJECT_NAME_NOT_FOUND);
}

TEST_F(IoManagerTest, WriteRegistryValue) {
    ULONG value = 0x1234;
    EXPECT_EQ(RtlWriteRegistryValue(RTL_REGISTRY_ABSOLUTE, kServiceKey, u"Written", REG_DWORD, &value, sizeof value),
              STATUS_SUCCESS);
    EXPECT_EQ(registry().get_dword(kServicePath, "Written"), 0x1234u);
    EXPECT_EQ(RtlWriteRegistryValue(RTL_REGISTRY_ABSOLUTE, u"\\Registry\\Machine\\SYSTEM\\Nowhere", u"Written",
                                    REG_DWORD, &value, sizeof value),
              STATUS_OBJECT_NAME_NOT_FOUND)
        << "the key is not created";
    // Makes the next write of this value fail, to show that the error reaches the driver's caller
    // and that the old 0x1234 stays.
    registry().inject({tavro::platform::RegOp::Set, kServicePath, "Written"});
    value = 1;
    EXPECT_EQ(RtlWriteRegistryValue(RTL_REGISTRY_ABSOLUTE, kServiceKey, u"Written", REG_DWORD, &value, sizeof value),
              STATUS_ACCESS_DENIED);
    registry().clear_faults();
    EXPECT_EQ(registry().get_dword(kServicePath, "Written"), 0x1234u);
}

TEST_F(IoManagerTest, DebugPrintFormatsOneEntryPerCall) {
    tavro::nt::clear_debug_output();
    DbgPrint("IOControl(%s)\r\n", "Korvx_IOCTL_X");
    DbgPrint("%d-%02x\n", 7, 10);
    DbgPrint("%s at 100%%\n", "y");
    EXPECT_EQ(tavro::nt::debug_output(),
              (std::vector<std::string>{"IOControl(Korvx_IOCTL_X)\r\n", "7-0a\n", "y at 100%\n"}));
}

TEST_F(IoManagerTest, DebugPrintKeepsTheNewestLinesEachCutToItsSlot) {
    using tavro::nt::kDebugLineChars;
    using tavro::nt::kDebugLogLines;
    tavro::nt::clear_debug_output();
    const std::string long_line(kDebugLineChars + 40, 'x');
    DbgPrint("%s", long_line.c_str());
    for (std::size_t i = 1; i < kDebugLogLines + 2; ++i) DbgPrint("%zu\n", i);
    const auto lines = tavro::nt::debug_output();
    ASSERT_EQ(lines.size(), kDebugLogLines);
    EXPECT_EQ(lines.front(), "2\n") << "the two oldest lines fell off";
    EXPECT_EQ(lines.back(), std::to_string(kDebugLogLines + 1) + "\n");

    tavro::nt::clear_debug_output();
    DbgPrint("%s", long_line.c_str());
    DbgPrint("%d%s", 1, long_line.c_str());
    const std::string cut = long_line.substr(0, kDebugLineChars);
    EXPECT_EQ(tavro::nt::debug_output(), (std::vector<std::string>{cut, "1" + cut.substr(1)}));
}

TEST_F(IoManagerTest, FastMutexExcludes) {
    FAST_MUTEX mutex;
    ExInitializeFastMutex(&mutex);
    // A plain long on purpose: the total reaches 2 * 10000 reliably only if the mutex keeps the
    // two threads apart.
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            ExAcquireFastMutex(&mutex);
            ++counter;
            ExReleaseFastMutex(&mutex);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}

TEST_F(IoManagerTest, HalPortsReachTheBackplane) {
    auto* card = tavro::platform::controller().machine().tavrof(1);
    // The HAL routines take a port number in the form of a pointer; it is never a memory address.
    const auto port = [](unsigned offset) { return reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(0x2800 + offset)); };
    EXPECT_EQ(READ_PORT_UCHAR(port(0)), 0x52);
    // Output 5 takes its low byte at offset 32 + 10 = 42 and its high byte at 43, so 0x34 and 0x12
    // make 0x1234.
    WRITE_PORT_UCHAR(port(32 + 2 * 5), 0x34);
    WRITE_PORT_UCHAR(port(33 + 2 * 5), 0x12);
    EXPECT_EQ(card->vorbus_output(5), 0x1234);
    EXPECT_EQ(READ_PORT_UCHAR(reinterpret_cast<PUCHAR>(static_cast<ULONG_PTR>(0x1000))), 0xFF);
}

}  // namespace
