// Discovery and device access end to end: a controller booted on the manual
// clock, its registry altered where a case needs it, then the library build
// of that platform loaded as an application loads it, so that its attach
// scans. Requests go through the real driver to the chip model.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/hw/rig.h"
#include "korvx_ioctl.h"
#include "tavro_api.h"
#include "platform/win32/devices.h"
#include "platform/win32/registry.h"
#include "platform/win32/windows.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

// What differs between the three library builds under test. The presence map that tavro_scan
// writes starts at firstSlot, so byte i stands for slot i + firstSlot: the XP build covers slots 1
// to 7 in 7 bytes, the CE builds slots 0 to 7 in 8.
struct Build {
    const char* name;
    const char* dll;
    hw::PlatformKind kind;
    unsigned firstSlot;
    unsigned mapBytes;
};

constexpr Build kXp = {"BranoXpe", "tavrof_DLL.dll", hw::PlatformKind::BranoXpe, 1, 7};
constexpr Build kSelvo = {"Selvo", "tavro_dll.dll", hw::PlatformKind::Selvo, 0, 8};
constexpr Build kCe6 = {"BranoCe6", "tavro_dll.dll", hw::PlatformKind::BranoCe6, 0, 8};
constexpr Build kBuilds[] = {kXp, kSelvo, kCe6};

// Selvo and BranoCe6 share the CE behaviour, so whatever is not XP counts as CE here.
bool is_ce(const Build& b) { return b.kind != hw::PlatformKind::BranoXpe; }

// Holds the ActiveDevices bit mask for the XP build, with a sub-key per slot named "tavrof-" and
// the slot number.
constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\tavrof";

// The list is expanded twice, once into the fields of Api and once into the lookups in load(), so
// a name added here gets both. The name must also be declared globally by a header, because the
// field's type comes from decltype.
#define DISCOVERY_EXPORTS(X)                                                                                    \
    X(tavro_scan) X(tavro_get_cardinfo) X(tavro_open) X(tavro_close) X(tavro_open_all) X(tavro_close_all)       \
    X(tavro_reset) X(tavro_reset_all) X(tavro_set_range) X(tavro_get_range_settings) X(tavro_const_move)        \
    X(tavro_stop_move)

// Null until load() fills them in. unload() leaves the old addresses standing, so a test that has
// unloaded the library must call load() before it uses api again.
struct Api {
#define DISCOVERY_FIELD(name) decltype(&::name) name = nullptr;
    DISCOVERY_EXPORTS(DISCOVERY_FIELD)
#undef DISCOVERY_FIELD
};

// SetUp leaves the library unloaded, because faults and registry values have to be in place before
// the attach reads them. A test body or a derived SetUp calls load() once its preparation is done.
class Discovery : public ::testing::TestWithParam<Build> {
protected:
    void SetUp() override { controller_.emplace(hw::default_rig(GetParam().kind)); }
    void TearDown() override {
        // The detach comes first: the CE builds close their cards then, and the controller has to
        // exist while they do.
        unload();
        controller_.reset();
    }

    // Refers into the current controller, so the reference must not be kept across a reset() or
    // emplace() of controller_.
    platform::Registry& registry() { return (*controller_)->registry(); }

    // A failed ASSERT in here returns from load() alone; the test that called it carries on.
    void load() {
        module_ = LoadLibraryA(GetParam().dll);
        ASSERT_NE(module_, nullptr) << "last error " << GetLastError();
// The # operator turns the same token into the string that GetProcAddress looks up, so field and
// export name cannot get out of step.
#define DISCOVERY_RESOLVE(name)                                                             \
    api.name = reinterpret_cast<decltype(&::name)>(GetProcAddress(module_, #name));        \
    ASSERT_NE(api.name, nullptr) << #name;
        DISCOVERY_EXPORTS(DISCOVERY_RESOLVE)
#undef DISCOVERY_RESOLVE
    }
    void unload() {
        // Does nothing when no library is loaded, which TearDown relies on after a failed load().
        if (module_ != nullptr) FreeLibrary(module_);
        module_ = nullptr;
    }

    // A Drivers\Active entry as the device manager writes one, whose driver
    // key (created here when `slot` is given) names the slot.
    void add_active_entry(const std::string& entry, const std::string& key, const std::string& name,
                          std::optional<DWORD> slot, DWORD moduleId = 0x52) {
        registry().set_string("Drivers\\Active\\" + entry, "Key", key);
        registry().set_string("Drivers\\Active\\" + entry, "Name", name);
        // Without a slot the entry points at a driver key that this helper does not create.
        if (!slot) return;
        registry().set_dword(key, "SlotNum", *slot);
        registry().set_dword(key, "ModuleID", moduleId);
    }
    std::string own_prefix() const {
        return GetParam().kind == hw::PlatformKind::Selvo ? "Drivers\\BuiltOut\\ZEV" : "Drivers\\BuiltIn\\ZEV";
    }

    // The count starts at 0xEEEE, so a scan that reports success without writing it shows up as
    // 61166 in the caller's comparison. The map may be null when the count is enough.
    WORD scan(BYTE* map = nullptr) {
        WORD count = 0xEEEE;
        EXPECT_EQ(api.tavro_scan(&count, map), SUCCESS_NO_ERROR);
        return count;
    }

    // NoCard and SlotSevenIsFound put a controller with another rig in its place before they load
    // the library.
    std::optional<platform::TestController> controller_;
    HMODULE module_ = nullptr;
    Api api;
};

// The default rig: TavroF cards in slots 1 and 2, a four-axis module in 3.
TEST_P(Discovery, ApplicationStartUpThroughTheDriver) {
    load();
    BYTE map[8];
    std::memset(map, 0xCC, sizeof map);
    EXPECT_EQ(scan(map), 2);
    for (unsigned index = 0; index < GetParam().mapBytes; ++index) {
        // On XP byte 0 is slot 1, so bytes 0 and 1 are set; on CE byte 0 is slot 0, so bytes 1 and
        // 2 are. The module in slot 3 is no TavroF and its byte stays 0.
        const unsigned slot = index + GetParam().firstSlot;
        EXPECT_EQ(map[index], slot == 1 || slot == 2 ? 1 : 0) << "slot " << slot;
    }
    if (GetParam().mapBytes == 7) {
        EXPECT_EQ(map[7], 0xCC) << "the XP map is 7 bytes";
    }

    BYTE slot = 0;
    WORD moduleId = 0;
    // The first argument is an index into the found cards, not a slot: 0 gives slot 1, 1 gives
    // slot 2, and 2 lies past the count. The module id pointer may be null.
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, &moduleId), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(moduleId, 0x52);
    EXPECT_EQ(api.tavro_get_cardinfo(1, &slot, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(api.tavro_get_cardinfo(2, &slot, nullptr), ERROR_INVALID_SCANNED_INDEX);

    EXPECT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    LONG settings[6] = {};
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[0], -1);  // Kmax 0xFFFFFFFF at R = 16,000
    // 62,500,000 / 65,535 is 953.69; times M = 500 that is 476,844.4, rounded up. The value before
    // it, 62,500,000 x 500, does not fit 32 bits and is held at 0xFFFFFFFF, which a LONG shows as
    // -1.
    EXPECT_EQ(settings[1], 476'845);
    EXPECT_EQ(settings[5], 4'000'000);

    // One below and one above the accepted span, whose ends 16,000 and 8,000,000 are themselves
    // valid.
    EXPECT_EQ(api.tavro_set_range(1, AXIS_Y, 15'999), ERROR_INVALID_RANGE);
    EXPECT_EQ(api.tavro_set_range(1, AXIS_Y, 8'000'001), ERROR_INVALID_RANGE);
    EXPECT_EQ(api.tavro_set_range(1, AXIS_Y, 8'000'000), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_get_range_settings(2 - 1, AXIS_Y, settings), SUCCESS_NO_ERROR);
    // The highest range gives M = 8,000,000 / 8,000,000 = 1. The last value is 8000 x M, so it
    // drops from 4,000,000 at M = 500 to 8000; the second is 953.69 rounded up.
    const LONG atFastest[6] = {62'500'000, 954, 125, 1'000'000, 1, 8000};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(settings[i], atFastest[i]) << i;
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[5], 4'000'000) << "the other axis keeps its range";

    // The driver keeps the range: a fresh open reads it back.
    EXPECT_EQ(api.tavro_close(1), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_open(1), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_Y, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[5], 8000);

    EXPECT_EQ(api.tavro_reset_all(), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_Y, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[5], 4'000'000) << "a reset brings the range back to 16,000";

    EXPECT_EQ(api.tavro_close_all(), SUCCESS_NO_ERROR);
    // After close_all a slot is refused as a card id, the same answer a slot without a card gets.
    EXPECT_EQ(api.tavro_reset(1), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), ERROR_INVALID_CARD_ID);
}

TEST_P(Discovery, ArgumentsRefusedBeforeAnyRequest) {
    load();
    // The cards are opened first, so that the axis and range refusals below are due to the
    // arguments and not to a closed card.
    ASSERT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    LONG settings[6];
    EXPECT_EQ(api.tavro_open(8), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_open(3), ERROR_INVALID_CARD_ID) << "no TavroF in slot 3";
    // Slot 0 is outside the XP range, while on CE it is a valid number without a card; both give
    // the same code.
    EXPECT_EQ(api.tavro_open(0), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_close(9), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_reset(0), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_set_range(1, 3, 16'000), ERROR_MULTI_AXES_ASSIGNED);
    EXPECT_EQ(api.tavro_set_range(1, 0, 16'000), ERROR_NO_VALID_AXIS_ASSIGNED);
    // 0x80 names no range record: no request, no write outside the axes.
    EXPECT_EQ(api.tavro_set_range(1, 0x80, 16'000), ERROR_NO_VALID_AXIS_ASSIGNED);
    EXPECT_EQ(api.tavro_get_range_settings(1, 0x80, settings), ERROR_NO_VALID_AXIS_ASSIGNED);
    // 6 has two bits set, one of them axis Y's, and counts as several axes, whereas 0x80 counts as
    // none.
    EXPECT_EQ(api.tavro_get_range_settings(1, 6, settings), ERROR_MULTI_AXES_ASSIGNED);
}

TEST_P(Discovery, OneOpenPerCard) {
    load();
    scan();
    EXPECT_EQ(api.tavro_open(2), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_open(2), ERROR_DEVICE_OPEN);
    EXPECT_EQ(api.tavro_reset(2), SUCCESS_NO_ERROR) << "the first handle stays in use";
    // open_all meets the card that is already open and closes what it opened.
    EXPECT_EQ(api.tavro_open_all(), ERROR_DEVICE_OPEN);
    // Slot 1 is closed again, so the failed open_all leaves behind no card that it opened itself,
    // and slot 2 keeps the handle it had before.
    EXPECT_EQ(api.tavro_reset(1), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_reset(2), SUCCESS_NO_ERROR);
}

TEST_P(Discovery, CloseOfACardThatIsNotOpen) {
    load();
    scan();
    // CE refuses before any close; XP hands its invalid handle to the close.
    EXPECT_EQ(api.tavro_close(1), is_ce(GetParam()) ? ERROR_INVALID_CARD_ID : ERROR_DEVICE_CLOSE);
}

TEST_P(Discovery, RangeChangeRefusedWhileTheAxisDrives) {
    load();
    ASSERT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    // At speed 1000 the 100,000 pulses are far from done, and the test advances no time, so X is
    // still driving when the range change arrives.
    ASSERT_EQ(api.tavro_const_move(1, AXIS_X, 1000, 100'000), SUCCESS_NO_ERROR);
    EXPECT_EQ(api.tavro_set_range(1, AXIS_X, 8'000'000), ERROR_MOTION_NOT_COMPLETE);
    LONG settings[6];
    ASSERT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[5], 4'000'000) << "the old range stays in force";
    EXPECT_EQ(api.tavro_set_range(1, AXIS_Y, 8'000'000), SUCCESS_NO_ERROR) << "the idle axis changes";
    EXPECT_EQ(api.tavro_stop_move(1, AXIS_X, 0x27), SUCCESS_NO_ERROR);
}

TEST_P(Discovery, NoCard) {
    // No module in any slot: the drivers find nothing to serve.
    hw::Rig rig = hw::default_rig(GetParam().kind);
    for (auto& s : rig.slots) s = hw::SlotRig{};
    controller_.reset();
    controller_.emplace(rig);
    load();
    // 7 is neither 0 nor 1, so an untouched byte can be told from a written one.
    BYTE map[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(scan(map), 0);
    EXPECT_EQ(map[0], 7) << "no map is written without a card";
    BYTE slot = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, nullptr), ERROR_NO_CARD_FOUND);
    EXPECT_EQ(api.tavro_close_all(), ERROR_NO_CARD_FOUND);
    EXPECT_EQ(api.tavro_reset_all(), ERROR_NO_CARD_FOUND);
    // With nothing to open, open_all reports success, unlike close_all and reset_all, which report
    // the missing card.
    EXPECT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
}

TEST_P(Discovery, ScanReadsTheRegistryAgainWhileNoCardIsFound) {
    // The key at which this platform's scan starts; refusing to open it makes the whole scan fail.
    const char* root = is_ce(GetParam()) ? "Drivers\\Active" : kServiceKey;
    // Set before load(), so the scan at attach fails as well. The library still loads, and
    // tavro_scan tries again by itself.
    registry().inject({platform::RegOp::Open, root, {}, ERROR_ACCESS_DENIED});
    load();
    WORD count = 0xEEEE;
    EXPECT_EQ(api.tavro_scan(&count, nullptr), ERROR_REGISTRY_KEY_OPEN);
    EXPECT_EQ(count, 0xEEEE) << "nothing is written";
    registry().clear_faults();
    EXPECT_EQ(scan(), 2);
    // Once a card is found the count is kept, whatever the registry says.
    registry().inject({platform::RegOp::Open, root, {}, ERROR_ACCESS_DENIED});
    EXPECT_EQ(scan(), 2);
}

TEST_P(Discovery, OutputsThatCannotBeWritten) {
    load();
    ASSERT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    // Readable but not writable, so a copy to it faults, and the library has to turn that into an
    // error code instead of letting the process end.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    EXPECT_EQ(api.tavro_scan(nullptr, nullptr), ERROR_ACCESS_VIOLATION_DATA_COPY);
    EXPECT_EQ(api.tavro_scan(static_cast<WORD*>(page), nullptr), ERROR_ACCESS_VIOLATION_DATA_COPY);
    WORD count = 0;
    EXPECT_EQ(api.tavro_scan(&count, static_cast<BYTE*>(page)), ERROR_ACCESS_VIOLATION_DATA_COPY);
    EXPECT_EQ(count, 2) << "the count is written before the map faults";
    EXPECT_EQ(api.tavro_get_cardinfo(0, nullptr, nullptr), ERROR_ACCESS_VIOLATION_DATA_COPY);
    BYTE slot = 0;
    // The slot is stored before the module id, so it is valid here although the call fails.
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, static_cast<WORD*>(page)), ERROR_ACCESS_VIOLATION_DATA_COPY);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, static_cast<LONG*>(page)), ERROR_ACCESS_VIOLATION_DATA_COPY);
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, nullptr), ERROR_ACCESS_VIOLATION_DATA_COPY);
    // The last settings lie across the end of a writable page: the first
    // ones are written, the export still fails.
    void* two = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(two, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(two) + 4096, 4096, PROT_READ), 0);
    // Two elements end exactly at the page boundary: settings 0 and 1 land in the writable first
    // page, settings 2 to 5 in the read-only second.
    auto* straddling = reinterpret_cast<LONG*>(static_cast<char*>(two) + 4096 - 2 * sizeof(LONG));
    EXPECT_EQ(api.tavro_get_range_settings(1, AXIS_X, straddling), ERROR_ACCESS_VIOLATION_DATA_COPY);
    EXPECT_EQ(straddling[0], -1);
    EXPECT_EQ(straddling[1], 476'845);
    munmap(two, 8192);
    munmap(page, 4096);
}

// The build's name becomes the last part of the test's name, so it must be unique in the list and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Builds, Discovery, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- device calls that fail at the operating-system level --------------------

// What the wrapped devices saw: each request's number and its w0 on the way in.
struct DeviceLog {
    // Guards requests and failing, which the test and the wrapped devices share.
    std::mutex mutex;
    std::vector<std::pair<int, std::uint32_t>> requests;
    int failing = -1;  // request number whose device call fails
    // Read by ioctl without the lock, so it is set before the wrapped devices are registered and
    // left alone afterwards.
    KorvxPlatform platform = KorvxPlatform::Xp;
};

// Sits between the library and a driver's device, under the device's own name. Opens and closes
// pass through, so the driver's rule of one open per card still applies; a request is logged, then
// either failed here or handed on.
class FailingDevice final : public platform::DeviceNode {
public:
    FailingDevice(std::shared_ptr<platform::DeviceNode> inner, std::shared_ptr<DeviceLog> log)
        : inner_(std::move(inner)), log_(std::move(log)) {}
    platform::OpenToken open(DWORD access, DWORD share, DWORD& error) override {
        return inner_->open(access, share, error);
    }
    DWORD ioctl(platform::OpenToken token, DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                DWORD* returned) override {
        // Control codes depend on the platform and request numbers do not, so a test names a
        // request in the same way for XP and CE.
        const int number = korvx_request_number(log_->platform, code);
        {
            std::lock_guard lock(log_->mutex);
            // Copied before the request is handed on, because the reply's status belongs in the
            // same word. 0xDEAD marks a missing input buffer and would fail the clear-status test.
            const std::uint32_t w0 = in != nullptr ? static_cast<const MotionRequest*>(in)->w[0] : 0xDEAD;
            log_->requests.emplace_back(number, w0);
            // The request is in the log by now and counts in sent(), but it does not reach the
            // driver, and the output buffer is left as it was.
            if (number == log_->failing) return ERROR_GEN_FAILURE;
        }
        // The lock ended with the block above, so it is not held while the driver works.
        return inner_->ioctl(token, code, in, inLength, out, outLength, returned);
    }
    void close(platform::OpenToken token) override { inner_->close(token); }

private:
    std::shared_ptr<platform::DeviceNode> inner_;
    std::shared_ptr<DeviceLog> log_;
};

// Puts the wrappers in place before the library is loaded, so that the handles it opens lead
// through them. Tests start with the library loaded, both cards found and no failure set.
class DeviceFailures : public Discovery {
protected:
    void SetUp() override {
        Discovery::SetUp();
        log_->platform = is_ce(GetParam()) ? KorvxPlatform::Ce : KorvxPlatform::Xp;
        for (const std::string& name : platform::device_names()) {
            // rfind with position 0 can match at the start alone, which makes this a starts-with
            // test. Devices under other names keep their own node.
            if (name.rfind("tavrof-", 0) != 0 && name.rfind("ZEV", 0) != 0) continue;
            // The shared pointer keeps the driver's node alive once its name is released and the
            // wrapper takes that name over.
            auto inner = platform::find_device(name);
            ASSERT_TRUE(platform::unregister_device(name));
            ASSERT_TRUE(platform::register_device(name, std::make_shared<FailingDevice>(inner, log_)));
        }
        load();
        ASSERT_EQ(scan(), 2);
    }
    // The choice holds until the next call: naming one request lets the one named before through
    // again, and -1 ends the failures.
    void fail(int number) {
        std::lock_guard lock(log_->mutex);
        log_->failing = number;
    }
    // Counts from SetUp on, failed requests included; nothing clears the log in between.
    int sent(int number) {
        std::lock_guard lock(log_->mutex);
        return static_cast<int>(std::count_if(log_->requests.begin(), log_->requests.end(),
                                              [number](const auto& r) { return r.first == number; }));
    }
    std::shared_ptr<DeviceLog> log_ = std::make_shared<DeviceLog>();
};

TEST_P(DeviceFailures, RangeReadAfterOpen) {
    // tavro_open sends this request once it has the device handle, so the failure tests that it
    // gives the handle back.
    fail(KORVX_REQ_RANGES_GET);
    EXPECT_EQ(api.tavro_open(1), ERROR_IOCTL_FAILED);
    EXPECT_EQ(api.tavro_reset(1), ERROR_INVALID_CARD_ID) << "the entry keeps no handle";
    EXPECT_EQ(api.tavro_open_all(), ERROR_IOCTL_FAILED);
    EXPECT_EQ(api.tavro_reset(1), ERROR_INVALID_CARD_ID);
    EXPECT_EQ(api.tavro_reset(2), ERROR_INVALID_CARD_ID);
    // Every handle was closed: the driver admits the next opens.
    fail(-1);
    EXPECT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
}

TEST_P(DeviceFailures, ResetRangeChangeAndTheirCodes) {
    ASSERT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    // At 8,000,000 the last setting is 8000 and not the 4,000,000 of a reset card, so the checks
    // below can tell a kept range from a default one.
    ASSERT_EQ(api.tavro_set_range(1, AXIS_X, 8'000'000), SUCCESS_NO_ERROR);
    fail(KORVX_REQ_RANGE_CHANGE);
    EXPECT_EQ(api.tavro_set_range(1, AXIS_X, 16'000), ERROR_RANGE_CHANGE);
    LONG settings[6];
    ASSERT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), SUCCESS_NO_ERROR);
    EXPECT_EQ(settings[5], 8000) << "a failed change stores nothing";
    fail(KORVX_REQ_MCX31x_RESET);
    EXPECT_EQ(api.tavro_reset(2), ERROR_CARD_RESET);
    EXPECT_EQ(api.tavro_reset_all(), ERROR_CARD_RESET);
    // One reset came from tavro_reset(2) and one from reset_all; had reset_all gone on to the
    // second card, the count would be 3.
    EXPECT_EQ(sent(KORVX_REQ_MCX31x_RESET), 2) << "reset_all stops at the first card";
    ASSERT_EQ(api.tavro_get_range_settings(1, AXIS_X, settings), SUCCESS_NO_ERROR);
    // A reset that fails leaves the stored range alone instead of putting back 16,000.
    EXPECT_EQ(settings[5], 8000);
}

// Every request starts from a cleared status word, so no reply can carry
// a status the driver did not write.
TEST_P(DeviceFailures, EveryRequestStartsWithAClearStatus) {
    ASSERT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    ASSERT_EQ(api.tavro_set_range(2, AXIS_Y, 100'000), SUCCESS_NO_ERROR);
    ASSERT_EQ(api.tavro_reset_all(), SUCCESS_NO_ERROR);
    // Held to the end of the test. The mutex is not recursive, so sent(), fail() and exports that
    // issue a request must not be called from here on.
    std::lock_guard lock(log_->mutex);
    // Two range reads from the opens, one range change and two resets make 5. Without this check
    // the loop would pass on an empty log.
    ASSERT_GE(log_->requests.size(), 5u);
    for (const auto& [number, w0] : log_->requests) EXPECT_EQ(w0, 0u) << "request " << number;
}

INSTANTIATE_TEST_SUITE_P(Builds, DeviceFailures, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the XP build's service key ----------------------------------------------

class XpDiscovery : public Discovery {};

TEST_P(XpDiscovery, ActiveDevicesAndModuleIdTogether) {
    struct Case {
        DWORD active;
        DWORD slot2ModuleId;
        WORD count;
        BYTE firstSlot;
    };
    // In the third case 0x06 has bits 1 and 2 set, so slots 1 and 2 are candidates; slot 2 has the
    // id 0x53 and drops out, which leaves one card, in slot 1.
    constexpr Case cases[] = {
        {0x04, 0x52, 1, 2},  // bit n is slot n
        {0x02, 0x52, 1, 1},
        {0x06, 0x53, 1, 1},  // an id other than 82 is passed over
        {0x01, 0x52, 0, 0},  // bit 0 names no slot
    };
    for (const Case& c : cases) {
        registry().set_dword(kServiceKey, "ActiveDevices", c.active);
        registry().set_dword(std::string(kServiceKey) + "\\tavrof-2", "ModuleID", c.slot2ModuleId);
        load();
        EXPECT_EQ(scan(), c.count) << std::hex << c.active;
        BYTE slot = 0;
        WORD moduleId = 0;
        if (c.count != 0) {
            EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, &moduleId), SUCCESS_NO_ERROR);
            EXPECT_EQ(slot, c.firstSlot);
            EXPECT_EQ(moduleId, 0x52);
            EXPECT_EQ(api.tavro_open(c.firstSlot), SUCCESS_NO_ERROR);
            EXPECT_EQ(api.tavro_close(c.firstSlot), SUCCESS_NO_ERROR);
        }
        // The count is kept once a card is found, so the next case needs a fresh attach before its
        // registry values take effect.
        unload();
    }
}

TEST_P(XpDiscovery, SlotSevenIsFound) {
    hw::Rig rig = hw::default_rig(hw::PlatformKind::BranoXpe);
    // Cards are now in slots 1, 2 and 7, so the found index 2 must lead to slot 7, the last one
    // the XP map has a byte for.
    rig.slots[7] = rig.slots[1];
    controller_.reset();
    controller_.emplace(rig);
    load();
    EXPECT_EQ(scan(), 3);
    BYTE slot = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(2, &slot, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(api.tavro_open(7), SUCCESS_NO_ERROR);
}

TEST_P(XpDiscovery, RegistryFailures) {
    registry().delete_value(kServiceKey, "ActiveDevices");
    load();
    WORD count = 0xEEEE;
    EXPECT_EQ(api.tavro_scan(&count, nullptr), ERROR_REGISTRY_VALUE_READ);
    EXPECT_EQ(count, 0xEEEE);
    // A slot's sub-key that cannot be opened passes that slot over.
    registry().set_dword(kServiceKey, "ActiveDevices", 0x06);
    registry().inject({platform::RegOp::Open, std::string(kServiceKey) + "\\tavrof-1", {}, ERROR_ACCESS_DENIED});
    // No card has been found so far, so this scan reads the registry again: 0x06 names slots 1 and
    // 2, and the refused sub-key leaves slot 2.
    EXPECT_EQ(scan(), 1);
    BYTE slot = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 2);
}

// The present map is one for every process: another process's first attach
// rewrites it under this one, whose count stays its own.
TEST_P(XpDiscovery, PresentMapIsShared) {
    load();
    ASSERT_EQ(scan(), 2);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new process that sees only the card in slot 2.
        unload();
        registry().set_dword(kServiceKey, "ActiveDevices", 0x04);
        module_ = LoadLibraryA(GetParam().dll);
        // _exit skips the exit handlers and the test framework inherited from the parent; the
        // status alone reports whether the load worked.
        _exit(module_ != nullptr ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child's end makes sure its rewrite of the map is complete before the map is
    // read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    BYTE map[7] = {};
    EXPECT_EQ(scan(map), 2);
    const BYTE expected[7] = {0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(map, expected, 7), 0);
    BYTE slot = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 2);
    // Index 1 is below this process's count of 2 and passes the range check, but the shared map
    // has one set byte left. Hence "not found" here and not an invalid index.
    EXPECT_EQ(api.tavro_get_cardinfo(1, &slot, nullptr), ERROR_SCANNED_INDEX_NOT_FOUND);
}

// Another process cuts the shared section's file short under this one: the
// calls that read or write the map answer -101 instead of ending the process
// with a bus error, and -319 stays the answer for the caller's own pointers.
TEST_P(XpDiscovery, PresentMapCutShortIsNoCallersFault) {
    load();
    ASSERT_EQ(scan(), 2);
    const auto section = (*controller_)->state_dir() / "shared" / "tavrof_DLL_Shared.section";
    ASSERT_TRUE(std::filesystem::exists(section));
    EXPECT_EXIT(
        {
            std::filesystem::resize_file(section, 0);
            BYTE slot = 0;
            BYTE map[7] = {};
            WORD count = 0;
            const bool ok = api.tavro_get_cardinfo(0, &slot, nullptr) == ERROR_GET_CARD_ID &&
                            api.tavro_scan(&count, map) == ERROR_GET_CARD_ID && count == 2 &&
                            api.tavro_scan(nullptr, map) == ERROR_ACCESS_VIOLATION_DATA_COPY;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A section that cannot be mapped fails the load and says why.
TEST_P(XpDiscovery, UnmappableSectionNamesItsCause) {
    const auto section = (*controller_)->state_dir() / "shared" / "tavrof_DLL_Shared.section";
    std::filesystem::create_directories(section);
    EXPECT_EXIT(
        {
            const HMODULE module = LoadLibraryA(GetParam().dll);
            std::_Exit(module == nullptr && GetLastError() == ERROR_DLL_INIT_FAILED ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "shared section .*tavrof_DLL_Shared.section cannot be opened: Is a directory");
}

TEST_P(XpDiscovery, DetachClosesNothing) {
    load();
    EXPECT_EQ(api.tavro_open(1), SUCCESS_NO_ERROR);
    unload();
    // The process still holds the device: a new attach cannot open it.
    load();
    EXPECT_EQ(api.tavro_open(1), ERROR_DEVICE_OPEN);
    // Slot 2 was not open before the detach and opens normally, so the refusal of slot 1 comes
    // from the handle left behind.
    EXPECT_EQ(api.tavro_open(2), SUCCESS_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Builds, XpDiscovery, ::testing::Values(kXp),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the CE builds' walk of Drivers\Active ------------------------------------

class CeDiscovery : public Discovery {};

TEST_P(CeDiscovery, OnlyEntriesOfThePlatformsPrefix) {
    const bool selvo = GetParam().kind == hw::PlatformKind::Selvo;
    // The other CE platform's prefix, and a name that shares the first
    // characters but not the whole prefix.
    add_active_entry("90", selvo ? "Drivers\\BuiltIn\\ZEV9" : "Drivers\\BuiltOut\\ZEV9", "ZEV9:", 5);
    add_active_entry("91", "Drivers\\BuiltIn\\ZE", "ZEV8:", 6);
    // This entry has the platform's own prefix and is taken. Slots 5, 6 and 0 hold no card in the
    // default rig, so the map shows which of the three entries was accepted.
    add_active_entry("92", own_prefix() + "7", "ZEV7:", 0);
    load();
    BYTE map[8] = {};
    EXPECT_EQ(scan(map), 3);
    const BYTE expected[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(map, expected, 8), 0);
    BYTE slot = 0xAA;
    WORD moduleId = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(0, &slot, &moduleId), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 0) << "slot 0 is a card slot on CE";
    EXPECT_EQ(moduleId, 0x52);
    // Its device name belongs to no driver instance.
    EXPECT_EQ(api.tavro_open(0), ERROR_DEVICE_OPEN);
}

TEST_P(CeDiscovery, EntriesPassedOver) {
    add_active_entry("90", own_prefix() + "9", "ZEV9:", 8);            // slot out of range
    add_active_entry("91", own_prefix() + "8", "ZEV8:", std::nullopt);  // driver key missing
    add_active_entry("92", own_prefix() + "6", "ZEV6_LONG_NAME:", 6);  // name does not fit
    // Written value by value, because add_active_entry stores SlotNum and ModuleID together.
    registry().set_dword(own_prefix() + "5", "SlotNum", 5);           // no ModuleID
    registry().set_string("Drivers\\Active\\93", "Key", own_prefix() + "5");
    registry().set_string("Drivers\\Active\\93", "Name", "ZEV5:");
    registry().set_string("Drivers\\Active\\94", "Name", "ZEV4:");     // no Key
    load();
    BYTE map[8] = {};
    // None of the five entries adds a card or disturbs the two of the default rig.
    EXPECT_EQ(scan(map), 2);
    const BYTE expected[8] = {0, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(map, expected, 8), 0);
}

TEST_P(CeDiscovery, DuplicateSlotKeepsTheLaterName) {
    // The count goes up with an accepted entry, while the map has one byte per slot. Three entries
    // for slots 1 and 2 give a count of 3 and two set bytes, so index 2 is within the count and
    // still finds no slot.
    add_active_entry("99", own_prefix() + "9", "ZEV9:", 2);
    load();
    EXPECT_EQ(scan(), 3);
    BYTE slot = 0;
    EXPECT_EQ(api.tavro_get_cardinfo(1, &slot, nullptr), SUCCESS_NO_ERROR);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(api.tavro_get_cardinfo(2, &slot, nullptr), ERROR_SCANNED_INDEX_NOT_FOUND);
    // Slot 2 now names a device no driver instance serves.
    EXPECT_EQ(api.tavro_open(2), ERROR_DEVICE_OPEN);
    EXPECT_EQ(api.tavro_open(1), SUCCESS_NO_ERROR);
}

TEST_P(CeDiscovery, EntryThatCannotBeOpenedEndsTheWalk) {
    // Entry 02 is the second card's: the first stays found and counted.
    registry().inject({platform::RegOp::Open, "Drivers\\Active\\02", {}, ERROR_ACCESS_DENIED});
    load();
    WORD count = 0xEEEE;
    EXPECT_EQ(api.tavro_scan(&count, nullptr), SUCCESS_NO_ERROR) << "the attach's walk found one card";
    EXPECT_EQ(count, 1);
}

TEST_P(CeDiscovery, EnumerationFailureEndsTheWalk) {
    registry().inject({platform::RegOp::Enum, "Drivers\\Active", {}, ERROR_ACCESS_DENIED});
    load();
    WORD count = 0xEEEE;
    // The attach found nothing, so tavro_scan walks again and returns that walk's error; in the
    // test above one card had been found and its count was kept.
    EXPECT_EQ(api.tavro_scan(&count, nullptr), ERROR_REGISTRY_VALUE_READ);
    EXPECT_EQ(count, 0xEEEE);
    registry().clear_faults();
    EXPECT_EQ(scan(), 2);
}

TEST_P(CeDiscovery, LastDetachClosesTheCards) {
    load();
    EXPECT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
    // The opposite of the XP build's DetachClosesNothing: a handle left behind here would make the
    // second open_all fail with ERROR_DEVICE_OPEN.
    unload();
    load();
    EXPECT_EQ(api.tavro_open_all(), SUCCESS_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Builds, CeDiscovery, ::testing::Values(kSelvo, kCe6),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
