/*
 * Carries a test from a fresh state directory to a booted controller and back. boot has to run
 * before the helpers that touch the machine, the registry or a device. After it a test goes
 * through CreateFileW and DeviceIoControl, or calls the driver's own exports through entries and
 * init_own_instance. The test parameter picks the platform line, the driver root and the library
 * file, which have to stay matched.
 */
#include "ce_fixture.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/boot/controller.h"
#include "platform/ce/device_manager.h"
#include "platform/win32/devices.h"

namespace zev_test {

using tavro::platform::registry;

constexpr char kActiveRoot[] = "Drivers\\Active";

void CeTest::SetUp() { state_dir_.emplace(); }

// The controller goes down first, while the library's code and the state directory still exist. A
// test that never booted skips that step.
void CeTest::TearDown() {
    if (tavro::platform::controller_running()) tavro::platform::shutdown();
    if (library_ != nullptr) dlclose(library_);
    state_dir_.reset();
}

// The platform key is put before the slot text because in TOML a key after a [slot.1] header would
// belong to that table.
void CeTest::boot(const std::string& slots_text) {
    const std::string platform = GetParam() == PlatformKind::Selvo ? "selvo" : "brano-ce6";
    tavro::platform::BootOptions options;
    options.rig = tavro::hw::parse_rig("platform = \"" + platform + "\"\n" + slots_text, "test rig");
    options.state_dir = state_dir_->path();
    options.manual_clock = true;
    tavro::platform::boot(std::move(options));
}

tavro::hw::Machine& CeTest::machine() { return tavro::platform::controller().machine(); }

// The slot must hold a TavroF: the pointer is used unchecked, and the cast to a reference throws
// std::bad_cast for another chip type.
tavro::hw::Mcx31x& CeTest::chip(unsigned slot) {
    return dynamic_cast<tavro::hw::Mcx31x&>(machine().tavrof(slot)->chip());
}

void CeTest::clear_logs() {
    for (unsigned slot = 1; slot < tavro::hw::kSlotCount; ++slot) {
        if (auto* log = machine().log(slot)) log->clear();
    }
}

std::string CeTest::driver_root() const {
    return GetParam() == PlatformKind::Selvo ? "Drivers\\BuiltOut" : "Drivers\\BuiltIn";
}

std::optional<std::string> CeTest::active_entry(const std::string& device_name) {
    for (const auto& sub : registry().subkeys(kActiveRoot)) {
        const std::string path = std::string(kActiveRoot) + "\\" + sub;
        if (registry().get_string(path, "Name") == device_name) return path;
    }
    return std::nullopt;
}

std::size_t CeTest::active_entry_count() { return registry().subkeys(kActiveRoot).size(); }

bool CeTest::device_exists(const std::string& device_name) {
    return tavro::platform::find_device(device_name) != nullptr;
}

HANDLE CeTest::open(const char16_t* name, DWORD access) {
    return CreateFileW(name, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CeTest::open_slot(unsigned slot, DWORD access) {
    const std::string name = device_name(slot);
    const std::u16string wide(name.begin(), name.end());
    return open(wide.c_str(), access);
}

bool CeTest::request(HANDLE device, std::uint32_t number, MotionRequest& record, DWORD* returned) {
    DWORD count = 0;
    const BOOL ok = DeviceIoControl(device, korvx_code(KorvxPlatform::Ce, number), &record, sizeof record, &record,
                                    sizeof record, &count, nullptr);
    // A call that stores no length reports 0 here, since count starts at 0.
    if (returned) *returned = count;
    return ok != FALSE;
}

// The library is opened once per test and stays open until TearDown, so the returned pointers must
// not outlive the test.
CeTest::Entries CeTest::entries() {
    if (library_ == nullptr) {
        const char* bin = std::getenv("TAVRO_BIN");
        const std::string file = GetParam() == PlatformKind::Selvo ? "/tavro_selvo.so" : "/tavro_ce6.so";
        library_ = dlopen((std::string(bin ? bin : ".") + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    EXPECT_NE(library_, nullptr) << dlerror();
    auto get = [&](const char* name) { return dlsym(library_, name); };
    return {reinterpret_cast<PFN_STREAM_INIT>(get("ZEV_Init")),
            reinterpret_cast<PFN_STREAM_DEINIT>(get("ZEV_Deinit")),
            reinterpret_cast<PFN_STREAM_OPEN>(get("ZEV_Open")),
            reinterpret_cast<PFN_STREAM_CLOSE>(get("ZEV_Close")),
            reinterpret_cast<PFN_STREAM_READ>(get("ZEV_Read")),
            reinterpret_cast<PFN_STREAM_WRITE>(get("ZEV_Write")),
            reinterpret_cast<PFN_STREAM_SEEK>(get("ZEV_Seek")),
            reinterpret_cast<PFN_STREAM_IOCONTROL>(get("ZEV_IOControl"))};
}

// Returns 0 without calling ZEV_Init if the device manager's instance cannot be unloaded first.
STREAM_CONTEXT CeTest::init_own_instance(const Entries& e) {
    if (!tavro::ce::deactivate_device(device_name(1))) return 0;
    const std::string path = std::string(kActiveRoot) + "\\90";
    // An Active entry made by hand, with the same Key value that the device manager writes for its
    // own instances.
    registry().set_string(path, "Key", driver_key(1));
    // ZEV_Init gets the address of this text as its context, so the text lives in a member and not
    // in a local.
    own_active_key_.assign(path.begin(), path.end());
    return e.init(reinterpret_cast<STREAM_CONTEXT>(own_active_key_.c_str()));
}

std::string kind_name(const ::testing::TestParamInfo<PlatformKind>& info) {
    return info.param == PlatformKind::Selvo ? "Selvo" : "BranoCe6";
}

}  // namespace zev_test
