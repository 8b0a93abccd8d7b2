/*
 * Boots a simulated controller for a test and talks to its driver through the Win32 calls an
 * application would use. SetUp makes only the state directory, so a test calls boot() before it
 * asks for the machine, a chip or a device. The registry, the debug output and the controller are
 * reached through global functions, not held in the fixture, which is why TearDown has to put them
 * back.
 */
#include "xpe_fixture.h"

#include <cstdlib>

#include "platform/boot/controller.h"

namespace tavrof_test {

using tavro::platform::registry;

void XpeTest::SetUp() { state_dir_.emplace(); }

void XpeTest::TearDown() {
    // Faults go first, so they can't disturb the shutdown; the directory goes last, because the
    // controller was booted on it.
    tavro::nt::clear_faults();
    if (tavro::platform::controller_running()) tavro::platform::shutdown();
    state_dir_.reset();
}

void XpeTest::boot(const std::string& rig_text) {
    tavro::nt::clear_debug_output();
    tavro::platform::BootOptions options;
    options.rig = tavro::hw::parse_rig(rig_text, "test rig");
    options.state_dir = state_dir_->path();
    options.manual_clock = true;
    tavro::platform::boot(std::move(options));
}

tavro::hw::Machine& XpeTest::machine() { return tavro::platform::controller().machine(); }

tavro::hw::Mcx31x& XpeTest::chip(unsigned slot) {
    // The slot must hold a TavroF; a chip of another type makes the cast throw std::bad_cast.
    return dynamic_cast<tavro::hw::Mcx31x&>(machine().tavrof(slot)->chip());
}

void XpeTest::clear_logs() {
    for (unsigned slot = 1; slot < tavro::hw::kSlotCount; ++slot) {
        // Slots without a log are skipped.
        if (auto* log = machine().log(slot)) log->clear();
    }
}

std::string XpeTest::driver_path() {
    const char* bin = std::getenv("TAVRO_BIN");
    return std::string(bin ? bin : ".") + "/tavrof.so";
}

std::u16string XpeTest::service_path() {
    return u"\\Registry\\Machine\\SYSTEM\\CurrentControlSet\\Services\\tavrof";
}

std::string XpeTest::slot_key(unsigned slot) { return std::string(kServiceKey) + "\\tavrof-" + std::to_string(slot); }

void XpeTest::set_dword(const std::string& key, const char* name, DWORD value) {
    registry().set_dword(key, name, value);
}

void XpeTest::set_value(const std::string& key, const char* name, DWORD type, const void* data, DWORD size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    // Copies `size` bytes, so for text the size must include the terminating zero.
    registry().set(key, name, tavro::platform::RegValue{type, std::vector<BYTE>(bytes, bytes + size)});
}

void XpeTest::delete_value(const std::string& key, const char* name) { registry().delete_value(key, name); }

std::optional<DWORD> XpeTest::read_dword(const std::string& key, const char* name) {
    return registry().get_dword(key, name);
}

HANDLE XpeTest::open_slot(unsigned slot) {
    const std::string path = "\\\\.\\tavrof-" + std::to_string(slot);
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The reply overwrites `record`. True means that the call went through; the driver's own status is
// in the low half of w[0].
bool XpeTest::request(HANDLE device, std::uint32_t number, MotionRequest& record, DWORD* returned) {
    DWORD count = 0;
    const BOOL ok = DeviceIoControl(device, korvx_code(KorvxPlatform::Xp, number), &record, sizeof record, &record,
                                    sizeof record, &count, nullptr);
    if (returned) *returned = count;
    return ok != FALSE;
}

int XpeTest::count_lines(const std::string& line) {
    int n = 0;
    // Matches whole lines, line ending included.
    for (const auto& l : tavro::nt::debug_output()) n += l == line;
    return n;
}

std::string XpeTest::debug_output_tail() {
    const auto lines = tavro::nt::debug_output();
    return lines.empty() ? std::string() : lines.back();
}

}  // namespace tavrof_test
