// Loading the kernel driver: registry values, devices and links, the module
// check, the chip resets and ActiveDevices, with the failures the load copes with.
#include <algorithm>

#include "platform/boot/controller.h"
#include "xpe_fixture.h"

namespace tavrof_test {
namespace {

using tavro::nt::debug_output;

// TavroF in slots 1 and 3, a QuemoF in slot 2, the rest empty; the
// installation registered all seven slots with ModuleID 82.
constexpr char kRig[] = R"(
platform = "brano-xpe"
[slot.1]
module = "tavrof"
[slot.2]
module = "quemof"
[slot.3]
module = "tavrof"
)";

// Compared whole, so spacing and the mix of \n and \r\n count; the load must print these three
// first, in this order.
constexpr char kStartLines[][64] = {
    "\n<========================================================>\n",
    "[korvxf] In DriverEntry : Begin\r\n",
    "Scanning BRANO_SLOT  for supported devices...\n",
};

// Gives base-1 to base-7 in ascending order, so the result compares directly with sorted().
std::vector<std::u16string> expected_names(const char16_t* base) {
    std::vector<std::u16string> out;
    for (char16_t n = u'1'; n <= u'7'; ++n) out.push_back(std::u16string(base) + u"-" + n);
    return out;
}

// Takes its own copy to sort, so the tests don't depend on the order in which devices or links are
// listed.
std::vector<std::u16string> sorted(std::vector<std::u16string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A chip reset writes the chip; the module check alone reads offset 0 once.
bool was_reset(tavro::hw::AccessLog* log) {
    // A write at offset 48 or above counts as a reset; reads and lower writes don't. An empty log
    // gives false.
    const auto entries = log->entries();
    return std::any_of(entries.begin(), entries.end(),
                       [](const auto& a) { return a.dir == tavro::hw::Direction::Out && a.offset >= 48; });
}

TEST_F(XpeTest, LoadCreatesSevenDevicesAndMarksTheMatchingSlots) {
    boot(kRig);
    EXPECT_EQ(sorted(tavro::nt::device_names()), expected_names(u"\\Device\\tavrof"));
    EXPECT_EQ(sorted(tavro::nt::symbolic_link_names()), expected_names(u"\\DosDevices\\tavrof"));
    // Slot n sets bit n: slots 1 and 3 give 0x02 + 0x08 = 0x0A, and the QuemoF in slot 2 leaves
    // bit 2 clear.
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0x0Au);

    const auto lines = debug_output();
    // An ASSERT, because the loop below would index past the end of a shorter list.
    ASSERT_GE(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], kStartLines[i]);

    EXPECT_TRUE(was_reset(machine().log(1)));
    EXPECT_TRUE(was_reset(machine().log(3)));
    const auto quemo = machine().log(2)->entries();
    ASSERT_EQ(quemo.size(), 1u) << "the module check reads the id byte once, and nothing resets the slot";
    // The QuemoF answers 0x53, while the registry expects 82, which is 0x52, so the slot isn't
    // marked.
    EXPECT_EQ(quemo[0], (tavro::hw::Access{0, tavro::hw::Direction::In, 0x53}));
}

TEST_F(XpeTest, EmptyBackplaneStillGetsSevenDevices) {
    boot("platform = \"brano-xpe\"\n");
    EXPECT_EQ(tavro::nt::device_names().size(), 7u);
    // A missing value would fail here too: the load has to write the zero.
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0u);
}

// Slot 3's registry values as the load finds them, and what the load makes of them.
struct SlotValuesCase {
    const char* name;
    DWORD module_type;  // REG_NONE: ModuleID missing
    DWORD module_id;
    bool base_address;  // BaseAddress present (as REG_DWORD of the slot's base)
    bool probed;        // the id byte was read
    bool present;       // bit 3 of ActiveDevices
    DWORD card_type;    // what KORVX_IOCTL_CARD_TYPE_GET replies
};

// ModuleID counts only as a REG_DWORD: as text or binary it acts as if missing, and the card type
// reads 0. Without BaseAddress there is no probe, yet the card type still comes from ModuleID. In
// the last row the TavroF is probed but doesn't match 0x53, so the card type shows the registered
// number, not the module found.
constexpr SlotValuesCase kSlotValueCases[] = {
    {"Registered", REG_DWORD, 82, true, true, true, 82},
    {"ModuleIdMissing", REG_NONE, 0, true, false, false, 0},
    {"ModuleIdAsText", REG_SZ, 0, true, false, false, 0},
    {"ModuleIdAsBinary", REG_BINARY, 82, true, false, false, 0},
    {"BaseAddressMissing", REG_DWORD, 82, false, false, false, 82},
    {"ModuleIdMismatch", REG_DWORD, 0x53, true, true, false, 0x53},
};

class SlotValuesTest : public XpeTest, public ::testing::WithParamInterface<SlotValuesCase> {};

TEST_P(SlotValuesTest, DecidesProbeMarkAndCardType) {
    const auto& c = GetParam();
    boot(kRig);
    // The boot has already loaded the driver with good values. The reload empties the port logs
    // after this edit, so the checks below see the second load alone.
    reload([&] {
        const auto key = slot_key(3);
        // Deleted in each case, so that REG_NONE, which matches neither branch below, leaves the
        // value missing.
        delete_value(key, "ModuleID");
        // Three bytes: the two digits and the terminating zero.
        if (c.module_type == REG_SZ) set_value(key, "ModuleID", REG_SZ, "82", 3);
        if (c.module_type == REG_BINARY || c.module_type == REG_DWORD)
            set_value(key, "ModuleID", c.module_type, &c.module_id, sizeof c.module_id);
        if (!c.base_address) delete_value(key, "BaseAddress");
    });
    const auto log = machine().log(3)->entries();
    EXPECT_EQ(!log.empty(), c.probed);
    EXPECT_EQ(was_reset(machine().log(3)), c.present);
    // Slot 1 keeps its bit 0x02 whatever happens to slot 3, which adds 0x08 when it is present.
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), c.present ? 0x0Au : 0x02u);

    HANDLE device = open_slot(3);
    // The device opens in each case, even when its slot was not marked.
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    MotionRequest r{};
    ASSERT_TRUE(request(device, KORVX_REQ_CARD_TYPE_GET, r));
    EXPECT_EQ(r.w[0] & 0xFFFF, DRV_SUCCESS);
    EXPECT_EQ(get(r, korvx::card_type::ModuleId), c.card_type);
    CloseHandle(device);
}

INSTANTIATE_TEST_SUITE_P(Slot3, SlotValuesTest, ::testing::ValuesIn(kSlotValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XpeTest, FailedDeviceCreationEndsTheScanButNotTheLoad) {
    boot(kRig);
    // Set after the boot, so the first load is whole and only the reload meets the failure.
    tavro::nt::set_faults({.failing_devices = {u"\\Device\\tavrof-2"}});
    reload();
    tavro::nt::clear_faults();
    // The device made before the failure stays, and slots 3 to 7 get none.
    EXPECT_EQ(tavro::nt::device_names(), std::vector<std::u16string>{u"\\Device\\tavrof-1"});
    EXPECT_EQ(count_lines("[ERROR]IoCreateDevice fail...\n"), 1);
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0x02u) << "slot 3 was never scanned";
    EXPECT_FALSE(was_reset(machine().log(3)));
}

TEST_F(XpeTest, FailedLinkLeavesADeviceNobodyOpensByName) {
    boot(kRig);
    tavro::nt::set_faults({.failing_links = {u"\\DosDevices\\tavrof-1"}});
    reload();
    tavro::nt::clear_faults();
    EXPECT_EQ(count_lines("WARNING - Unable to create symbolic link for Win32 Apps\n"), 1);
    EXPECT_EQ(tavro::nt::device_names().size(), 7u);
    // Applications open the device through its link, so the device exists but its name leads
    // nowhere.
    EXPECT_EQ(open_slot(1), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0x0Au) << "the slot is still checked and marked";

    // Drops the lines of the load, so the counts below belong to the unload.
    tavro::nt::clear_debug_output();
    tavro::nt::unload_all_drivers();
    EXPECT_EQ(count_lines("WARNING - Unable to remove Win32 link\n"), 0) << "no link, nothing to remove";
    EXPECT_EQ(count_lines("Deleting device object...\n"), 7);
}

TEST_F(XpeTest, FailedActiveDevicesWriteKeepsTheEarlierValue) {
    boot(kRig);
    // Shows first that a working load replaces 0x55. Without this step, finding 0x55 at the end
    // could also mean that the load never writes the value.
    reload([] { set_dword(kServiceKey, "ActiveDevices", 0x55); });
    ASSERT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0x0Au);
    reload([] {
        // Written before the fault is injected, since the fault names a Set of this same value.
        set_dword(kServiceKey, "ActiveDevices", 0x55);
        tavro::platform::registry().inject({tavro::platform::RegOp::Set, kServiceKey, "ActiveDevices"});
    });
    // TearDown clears the faults of tavro::nt; this one belongs to the registry and is cleared
    // here.
    tavro::platform::registry().clear_faults();
    EXPECT_EQ(count_lines("ERROR - korvxfActiveSlot write!!!\n"), 1);
    EXPECT_EQ(read_dword(kServiceKey, "ActiveDevices"), 0x55u);
    EXPECT_EQ(tavro::nt::device_names().size(), 7u) << "the load succeeds";
}

TEST_F(XpeTest, UnloadRemovesEveryLinkAndDevice) {
    boot(kRig);
    tavro::nt::clear_debug_output();
    // Removes the accesses of the load's chip resets, so whatever is logged next comes from the
    // unload.
    clear_logs();
    tavro::nt::unload_all_drivers();
    EXPECT_TRUE(machine().log(1)->entries().empty()) << "the chips are left as they are";
    EXPECT_TRUE(machine().log(3)->entries().empty());
    EXPECT_EQ(count_lines("Deleting device object...\n"), 7);
    EXPECT_EQ(count_lines("WARNING - Unable to remove Win32 link\n"), 0);
    EXPECT_TRUE(tavro::nt::device_names().empty());
    EXPECT_TRUE(tavro::nt::symbolic_link_names().empty());
}

}  // namespace
}  // namespace tavrof_test
