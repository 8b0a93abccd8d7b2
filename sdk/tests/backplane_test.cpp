// Port primitives, slot addressing and the backplane exports, against the
// backplane register device's log and the modules in the slots.
#include <array>
#include <cstring>
#include <vector>

#include "platform/hw/board.h"
#include "sdk/tests/sdk_fixture.h"

namespace {

using namespace sdktest;
using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// Each test gets a freshly loaded SDK, with the board and the backplane's access log at hand.
// TearDown adds a check to all of them: no port may have been touched without the right to it.
class BackplaneTest : public testing::Test {
protected:
    LoadedSdk sdk;
    hw::Board& board = sdk.machine().board();
    hw::AccessLog& log = board.backplane_log();

    void TearDown() override { EXPECT_EQ(platform::ungranted_port_accesses(), 0u); }
};

// An address is 0x2000 plus 0x800 for each slot plus the offset. Slot 255 gives 0x2000 + 0x7F800 =
// 0x81800, of which the port keeps the low 16 bits, 0x1800. Slot 256 is cut to a byte first and so
// lands on slot 0.
TEST_F(BackplaneTest, SlotAddressesWrapTheSlotAt256AndThePortAt16Bits) {
    struct Case {
        unsigned slot;  // as the caller passes it, before the byte cut
        int offset;
        unsigned long address;
        std::uint16_t port;
    };
    constexpr Case cases[] = {
        {0, 0, 0x2000, 0x2000},      {1, 0x10, 0x2810, 0x2810}, {7, 0, 0x5800, 0x5800},
        {8, 3, 0x6003, 0x6003},      {255, 0, 0x81800, 0x1800}, {256, 0x10, 0x2010, 0x2010},
        {1, -0x10, 0x27F0, 0x27F0},
    };
    auto* addr = sdk.get<decltype(::_vam_slot_addr)>("_Z14_vam_slot_addrhi");
    auto* offset = VAM(sdk, _vam_get_slot_offset);
    auto* slot_in = VAM(sdk, _vam_slot_inp);
    auto* slot_out = VAM(sdk, _vam_slot_outp);
    for (const Case& c : cases) {
        const auto slot = static_cast<unsigned char>(c.slot);
        EXPECT_EQ(addr(slot, c.offset), c.address) << c.slot;
        // Taking the offset away again leaves the slot's base, also for a negative offset: 0x27F0
        // less -0x10 is 0x2800.
        EXPECT_EQ(offset(slot), c.address - c.offset) << c.slot;
        if (c.slot == 1) continue;  // the TavroF's own window
        auto& port = sdk.record(c.port);
        slot_out(slot, c.offset, 0x5A);
        EXPECT_EQ(slot_in(slot, c.offset) & 0xFF, 0x5Au) << c.slot;
        // One write and one read reached exactly this port, which proves the 16-bit wrap as well
        // as the value read back.
        EXPECT_EQ(port.entries().size(), 2u) << c.slot;
    }
    // Through the real modules: each slot's id byte.
    EXPECT_EQ(slot_in(1, 0) & 0xFF, 0x52u);
    EXPECT_EQ(slot_in(3, 0) & 0xFF, 0x53u);
    EXPECT_EQ(VAM(sdk, _vam_inp)(0x2800) & 0xFF, 0x52u);
    EXPECT_EQ(VAM(sdk, GPIO_InputByte)(0x3000), 0x52u);
}

TEST_F(BackplaneTest, WordsAreTwoByteCyclesLowByteFirst) {
    // The recorder covers two neighbouring ports and logs offsets from 0x6100, so a word shows up
    // as accesses to offsets 0 and 1.
    auto& port = sdk.record(0x6100, 2);
    VAM(sdk, GPIO_OutputWord)(0x6100, 0xABCD);
    EXPECT_EQ(writes_of(port), (Writes{{0, 0xCD}, {1, 0xAB}}));
    EXPECT_EQ(VAM(sdk, GPIO_InputWord)(0x6100), 0xABCDu);
    // Changing the upper port alone turns 0xABCD into 0x12CD, so the word read takes its high byte
    // from the higher address.
    VAM(sdk, GPIO_OutputByte)(0x6101, 0x12);
    EXPECT_EQ(VAM(sdk, GPIO_InputWord)(0x6100), 0x12CDu);
}

TEST_F(BackplaneTest, SlotCountForEveryCode) {
    // Indexed by the code the backplane reports. Codes 1 to 6 mean one slot less than the code,
    // code 7 means 7, so 6 does not occur, and code 0 yields 255.
    constexpr std::array<DWORD, 8> kCounts = {255, 0, 1, 2, 3, 4, 5, 7};
    auto* count = VAM(sdk, vam_GetSlotCount);
    for (std::uint8_t code = 0; code < 8; ++code) {
        board.backplane().set_slot_code(code);
        EXPECT_EQ(count(), kCounts[code]) << "code " << int(code);
    }
}

// One controller per process: each rig boots in its own scope.
TEST(BackplaneIdTest, IdTextAndDipSwitchFromTheRig) {
    char text[16];
    {
        LoadedSdk sdk(rig_with([](hw::Rig& r) {
            r.board.hardware_id = 3;
            r.board.dip_switch = 1;
        }));
        // The filler makes stray writes visible: a byte beyond the terminator would no longer be
        // '#'.
        std::memset(text, '#', sizeof text);
        VAM(sdk, vam_GetBackplaneID)(text);
        EXPECT_STREQ(text, "1.0.3.0");
        // The switch setting is the complement of what the port delivers: 0xFE inverted is 1.
        EXPECT_EQ(VAM(sdk, vam_GetDIPSwitch)(), 1u) << "port reads 0xFE";
    }
    LoadedSdk sdk(rig_with([](hw::Rig& r) { r.board.hardware_id = 255; }));
    std::memset(text, '#', sizeof text);
    VAM(sdk, vam_GetBackplaneID)(text);
    EXPECT_STREQ(text, "1.0.255.0");
    EXPECT_EQ(text[10], '#') << "at most 10 bytes";
    sdk.machine().board().backplane().set_dip_switch(0xA5);
    EXPECT_EQ(VAM(sdk, vam_GetDIPSwitch)(), 0xA5u);
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
}

TEST_F(BackplaneTest, ResetWritesItsFiveRegistersInOrderUnderBothNames) {
    // Types 1 and 2 enabled beforehand stay enabled.
    VAM(sdk, _vam_outp)(0x700A, 0x06);
    VAM(sdk, _vam_outp)(0x700C, 0x08);
    for (const char* name : {"vam_ResetBackplane", "vam_ResetSystemToDefault"}) {
        // The setup writes above, and the first name's writes on the second round, must not count
        // towards the sequence being compared.
        log.clear();
        sdk.get<decltype(vam_ResetBackplane)>(name)();
        EXPECT_EQ(writes_of(log), (Writes{{0x08, 0}, {0x22, 0}, {0x09, 0xFF}, {0x03, 0xFF}, {0x01, 0xFF}})) << name;
    }
    const auto state = board.backplane().state();
    EXPECT_EQ(state.enable[1], 0x06);
    EXPECT_EQ(state.enable[2], 0x08);
}

TEST_F(BackplaneTest, EoiRetriggerAndRouting) {
    VAM(sdk, vam_EOI)();
    VAM(sdk, vam_EnableRetrigger)(0x1234);
    // The end of interrupt is 0xFF written to register 0x03. The retrigger argument is cut to its
    // low byte, 0x1234 to 0x34, before it goes to register 0x06.
    EXPECT_EQ(writes_of(log), (Writes{{0x03, 0xFF}, {0x06, 0x34}}));
    EXPECT_EQ(board.backplane().state().eoi_count, 1u);

    struct Route {
        int slot;
        int written;  // -1: nothing written
    };
    // The value written has all bits set but the slot's own: slot 3 clears 0x08 from 0xFF and
    // gives 0xF7. Slots outside 0 to 7 are refused without wrapping, so 256 does not turn into
    // slot 0.
    constexpr Route kRoutes[] = {{0, 0xFE}, {3, 0xF7}, {7, 0x7F}, {8, -1}, {31, -1}, {32, -1}, {256, -1}, {-1, -1}};
    auto* change = VAM(sdk, vam_ChangeSlot);
    for (const Route& r : kRoutes) {
        log.clear();
        change(r.slot);
        const Writes want = r.written < 0 ? Writes{} : Writes{{0x02, static_cast<std::uint8_t>(r.written)}};
        EXPECT_EQ(writes_of(log), want) << "slot " << r.slot;
    }
    // Slot 7 was the last one accepted, and the refused slots after it in the table did not
    // disturb its 0x7F.
    EXPECT_EQ(board.backplane().state().routing, 0x7F) << "the last routed slot stays routed";
}

TEST_F(BackplaneTest, PresenceOnlyForSlotsWithABit) {
    // The default rig: modules in slots 1 to 3, the CPU in slot 0.
    auto* exists = sdk.get<decltype(::_vam_slot_exists)>("_Z16_vam_slot_existsh");
    auto* module = VAM(sdk, vam_ModuleExists);
    constexpr int kPresent[] = {0, 1, 1, 1, 0, 0, 0, 0};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(exists(static_cast<unsigned char>(slot)), kPresent[slot]) << slot;
        EXPECT_EQ(module(nullptr, slot), kPresent[slot]) << slot;
    }
    log.clear();
    // 0x1002 is here because its low byte is 2, an occupied slot: vam_ModuleExists must judge the
    // whole int and not a cut one.
    for (int slot : {8, 9, 31, 32, 255, -1, 0x1002}) {
        EXPECT_EQ(module(nullptr, slot), FALSE) << slot;
        // This export takes a byte, so -1 would arrive as 255 and 0x1002 as 2, which is present.
        // Values that do not fit are therefore left out.
        if (slot >= 0 && slot <= 255) {
            EXPECT_EQ(exists(static_cast<unsigned char>(slot)), 0) << slot;
        }
    }
    EXPECT_TRUE(log.entries().empty()) << "no presence read for a slot without a bit";
}

// Equal addresses show that two names lead to the same function, so a change to one changes the
// other as well.
TEST_F(BackplaneTest, AliasesShareOneEntryAndMappingNeedsNone) {
    EXPECT_EQ(GetProcAddress(sdk.module(), "_vam_outp"), GetProcAddress(sdk.module(), "GPIO_OutputByte"));
    EXPECT_EQ(GetProcAddress(sdk.module(), "_vam_map"), GetProcAddress(sdk.module(), "_vam_get_base_address"));
    EXPECT_EQ(GetProcAddress(sdk.module(), "_vam_slot_map"), GetProcAddress(sdk.module(), "_vam_get_base_address"));
    EXPECT_EQ(GetProcAddress(sdk.module(), "vam_ResetSystemToDefault"),
              GetProcAddress(sdk.module(), "vam_ResetBackplane"));
    EXPECT_EQ(VAM(sdk, _vam_map)(0x1234), 0u);
}

// The decorated names exist; their plain names do not.
TEST_F(BackplaneTest, CppLinkageNamesAreExportedDecoratedOnly) {
    for (const char* plain : {"_vam_slot_addr", "_vam_slot_exists", "VEP_WriteEnable", "vam_AnsiToWideString",
                              "vam_WideStringToAnsi"})
        EXPECT_EQ(GetProcAddress(sdk.module(), plain), nullptr) << plain;
    // In the decorated form 14 is the length of the name, and the trailing letters are the
    // parameter types: h for unsigned char, i for int. Changing a parameter type would change the
    // exported name and break applications that look it up.
    EXPECT_NE(GetProcAddress(sdk.module(), "_Z14_vam_slot_addrhi"), nullptr);
    EXPECT_NE(GetProcAddress(sdk.module(), "_Z16_vam_slot_existsh"), nullptr);
}

}  // namespace

namespace {

// The exported names of start-up, the backplane, the last error and the
// watchdogs, as applications bind them.
constexpr const char* kExportNames[] = {
    "_vam_get_base_address", "_vam_get_slot_offset", "_vam_inp", "_vam_map", "_vam_outp",
    "_Z14_vam_slot_addrhi", "_Z16_vam_slot_existsh", "_vam_slot_inp", "_vam_slot_map", "_vam_slot_outp",
    "GPIO_DriverClose", "GPIO_DriverInit", "GPIO_FloatSub", "GPIO_GetDllVersion", "GPIO_InputByte",
    "GPIO_InputWord", "GPIO_OutputByte", "GPIO_OutputWord", "GPIO_ShortSub", "vam_ChangeSlot",
    "vam_EnableRetrigger", "vam_EOI", "vam_Free", "vam_GetBackplaneID", "vam_GetDIPSwitch",
    "vam_GetSlotCount", "vam_Init", "vam_ModuleExists", "vam_ResetBackplane", "vam_ResetSystemToDefault",
    "vam_ClearLastError", "vam_GetErrorMessage", "vam_GetLastError", "vam_SetLastError",
    "vam_DisableWatchDog", "vam_EnableWatchDog", "vam_GetWatchDogState", "vam_GetWatchDogTime",
    "vam_RefreshWatchDog", "vam_SetWatchDogTime",
};

TEST(ExportNamesTest, EveryNameIsExported) {
    LoadedSdk sdk;
    // A lookup by string is bound at run time, so a renamed export would still compile and be
    // noticed here.
    for (const char* name : kExportNames) EXPECT_NE(GetProcAddress(sdk.module(), name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(sdk.module(), "DllMain"), nullptr) << "the entry point is no export";
}

}  // namespace
