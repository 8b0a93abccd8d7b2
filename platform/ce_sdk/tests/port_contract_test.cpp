// The Windows CE builds' port contract on the controller's bus: the slot
// count from the backplane's slot code, byte ports at once and in order, and
// a Selvo card in slot 0 reached and loaded through it.
#include <gtest/gtest.h>

#include <string>

#include "platform/boot/test_controller.h"
#include "platform/hw/rig.h"
#include "vam_sdk.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;

hw::Rig rig_of(hw::PlatformKind kind, std::uint8_t slot_code) {
    hw::Rig rig = hw::default_rig(kind);
    rig.board.slot_code = slot_code;
    return rig;
}

TEST(PortContractTest, SlotCountFollowsTheRigsSlotCode) {
    struct Case {
        std::uint8_t code;
        DWORD count;
    };
    constexpr Case kCases[] = {{0, 255}, {4, 3}, {7, 7}};
    for (auto kind : {hw::PlatformKind::Selvo, hw::PlatformKind::BranoCe6}) {
        for (const Case& c : kCases) {
            platform::TestController controller(rig_of(kind, c.code));
            EXPECT_EQ(vam_GetSlotCount(), c.count) << hw::to_string(kind) << " code " << int(c.code);
        }
    }
}

class Recorder final : public hw::PortDevice {
public:
    std::uint8_t read(std::uint16_t) override { return 0x3C; }
    void write(std::uint16_t, std::uint8_t) override {}
};

TEST(PortContractTest, EachByteReachesItsPortAtOnceInCallOrder) {
    platform::TestController controller(hw::PlatformKind::BranoCe6);
    Recorder recorder;
    auto& log = controller->machine().bus().map(0x4800, 4, 1, recorder);
    _vam_outp(0x4802, 0x11);
    _vam_outp(0x4800, 0x22);
    EXPECT_EQ(_vam_inp(0x4803) & 0xFF, 0x3Cu);
    _vam_outp(0x4802, 0x33);
    const std::vector<hw::Access> want = {{2, hw::Direction::Out, 0x11},
                                          {0, hw::Direction::Out, 0x22},
                                          {3, hw::Direction::In, 0x3C},
                                          {2, hw::Direction::Out, 0x33}};
    EXPECT_EQ(log.entries(), want);
}

// Slot 0 of a Selvo backplane takes a card: its window answers at 0x2000, and
// the device manager loads the stream driver for it, which checks the card's
// id through the contract.
TEST(PortContractTest, SelvoCardInSlotZero) {
    hw::Rig rig = hw::parse_rig("platform = \"selvo\"\n[slot.0]\nmodule = \"tavrof\"\n", "slot0.toml");
    platform::TestController controller(std::move(rig));
    EXPECT_EQ(_vam_inp(0x2000) & 0xFF, 0x52u);
    EXPECT_EQ(_vam_inp(0x7004) & 0x01, 0u) << "presence bit of slot 0";
    HANDLE h = CreateFileW(u"ZEV1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << "no driver instance for slot 0, error " << GetLastError();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace
