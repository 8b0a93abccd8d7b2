// The five digital exports on a parallel I/O module (slot 3): bytes at the
// slot's ports in order, the output shadow, inputs active low.
#include <vector>

#include "sdk/tests/serial_fixture.h"

namespace {

using namespace sdktest;
using Access = hw::Access;

// Each test calls the digital exports on slot 3, then checks three views of the result: the port
// accesses in the module's log, the value the SDK keeps and returns from vam_ReadDO, and the
// levels the module model holds. The log is cleared just before the call under test, so a
// comparison sees that call alone. Every test gets a fresh controller and a fresh load of the SDK,
// so the shadow starts at 0.
class ParallelDioTest : public SerialSdk {
protected:
    hw::ParallelDioModule& dio() { return *sdk.machine().dio(3); }
    hw::AccessLog& log() { return *sdk.machine().log(3); }
    // Offset 0 reads as the id byte but writes as output byte 0, so only its reads are dropped.
    std::vector<Access> accesses() {
        std::vector<Access> out;
        for (const Access& a : log().entries())
            if (a.offset != 0 || a.dir == hw::Direction::Out) out.push_back(a);  // the routing's id byte reads aside
        return out;
    }
    static Access out(std::uint16_t offset, std::uint8_t v) { return {offset, hw::Direction::Out, v}; }
    static Access in(std::uint16_t offset, std::uint8_t v) { return {offset, hw::Direction::In, v}; }
};

TEST_F(ParallelDioTest, WholePortWritesByCountAndTheShadow) {
    struct WriteCase {
        int count;
        DWORD value;
        BOOL ok;
        std::vector<Access> writes;
    };
    // The refused counts come last: they must leave 0x89ABCDEF from the 32-bit row in both shadow
    // and module.
    const WriteCase kCases[] = {
        {8, 0x1A5, 1, {out(0, 0xA5)}},
        {4, 0x0F, 1, {out(0, 0x0F)}},
        {7, 0x7F, 1, {out(0, 0x7F)}},  // seven outputs are written as a byte-wide module
        {16, 0x1234, 1, {out(0, 0x34), out(1, 0x12)}},
        {32, 0x89ABCDEF, 1, {out(0, 0xEF), out(1, 0xCD), out(2, 0xAB), out(3, 0x89)}},
        {12, 0x55, 0, {}},
        {0, 0x55, 0, {}},
    };
    DWORD shadow = 0;
    for (const WriteCase& c : kCases) {
        log().clear();
        // Cleared first, so that the zero checked below shows the refused call set no code.
        VAM(sdk, vam_SetLastError)(0);
        EXPECT_EQ(VAM(sdk, vam_WriteDO)(nullptr, 3, c.count, c.value), c.ok) << c.count;
        EXPECT_EQ(error(), 0u) << "no code for a count without a row";
        EXPECT_EQ(accesses(), c.writes) << c.count;
        if (c.ok) shadow = c.value;
        DWORD v = 0;
        // Read with count 1 on purpose: after the first row it still returns 0x1A5, though only
        // 0xA5 reached the port.
        ASSERT_TRUE(VAM(sdk, vam_ReadDO)(nullptr, 3, 1, &v));
        EXPECT_EQ(v, shadow) << "the whole value, not masked to the count";
    }
    EXPECT_EQ(dio().outputs(), 0x89ABCDEFu);
    EXPECT_EQ(sdk.machine().bus().in(0x3800), dio().id()) << "slot 3's window starts at 0x3800";
}

TEST_F(ParallelDioTest, SingleBitsStartFromTheShadowOrFromZero) {
    log().clear();
    ASSERT_TRUE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 8, 3, 1));
    EXPECT_EQ(accesses(), (std::vector<Access>{out(0, 0x08)})) << "a slot never written starts at 0";
    ASSERT_TRUE(VAM(sdk, vam_WriteDO)(nullptr, 3, 8, 0x01));
    log().clear();
    ASSERT_TRUE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 8, 3, 1));
    EXPECT_EQ(accesses(), (std::vector<Access>{out(0, 0x09)}));
    ASSERT_TRUE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 16, 9, 1));
    // From 0x09, setting bit 9 gives 0x209, and clearing bit 0 leaves 0x208.
    ASSERT_TRUE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 16, 0, 0));
    DWORD v = 0;
    ASSERT_TRUE(VAM(sdk, vam_ReadDO)(nullptr, 3, 16, &v));
    EXPECT_EQ(v, 0x208u);
    EXPECT_EQ(dio().outputs(), 0x208u);
    // Seven outputs: written as a byte-wide module, as vam_WriteDO writes them.
    log().clear();
    ASSERT_TRUE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 7, 6, 1));
    // Bit 6 makes the shadow 0x248, but only its low byte 0x48 is written; the module keeps 0x02
    // in its second byte.
    EXPECT_EQ(accesses(), (std::vector<Access>{out(0, 0x48)}));
    ASSERT_TRUE(VAM(sdk, vam_ReadDO)(nullptr, 3, 7, &v));
    EXPECT_EQ(v, 0x248u) << "the shadow keeps the bits beyond the count";
    EXPECT_EQ(dio().outputs(), 0x248u);
    log().clear();
    EXPECT_FALSE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 12, 1, 1));
    EXPECT_TRUE(accesses().empty());
    // With a count of 8 the highest bit is 7.
    EXPECT_FALSE(VAM(sdk, vam_WriteDOBit)(nullptr, 3, 8, 8, 1));
    EXPECT_EQ(error(), VAM_ERR_INPUT_CHANNEL_RANGE);
}

TEST_F(ParallelDioTest, InputsAreInvertedAndReadHighBytesFirst) {
    struct ReadCase {
        int count;
        std::uint32_t on;
        DWORD value;
        std::vector<std::uint16_t> order;
    };
    // Input byte n is read at offset n + 1. A count of -1 succeeds without reading a port, and a
    // count of 4 masks the byte 0xFF to 0x0F.
    const ReadCase kCases[] = {
        {-1, 0xFFFFFFFF, 0, {}},
        {4, 0xFF, 0x0F, {1}},
        {8, 0x01, 0x01, {1}},
        {16, 0x8000, 0x8000, {2, 1}},
        {32, 0x80000001, 0x80000001, {4, 3, 2, 1}},
    };
    for (const ReadCase& c : kCases) {
        dio().set_inputs(c.on);
        log().clear();
        // A nonzero start value shows that the call stores 0 even when it reads nothing.
        DWORD v = 0x77;
        ASSERT_TRUE(VAM(sdk, vam_ReadDI)(nullptr, 3, c.count, &v)) << c.count;
        EXPECT_EQ(v, c.value) << c.count;
        std::vector<std::uint16_t> order;
        for (const Access& a : accesses()) order.push_back(a.offset);
        EXPECT_EQ(order, c.order) << c.count;
    }
    ASSERT_TRUE(VAM(sdk, vam_WriteDO)(nullptr, 3, 16, 0xBEEF));
    dio().set_inputs(0x00FF);
    DWORD in = 0, o = 0;
    // The count of 99 neither fails the call nor masks the outputs, which come from the shadow.
    ASSERT_TRUE(VAM(sdk, vam_ReadDIO)(nullptr, 3, 16, 99, &in, &o));
    EXPECT_EQ(in, 0x00FFu);
    EXPECT_EQ(o, 0xBEEFu);
    float f = 0;
    EXPECT_FALSE(VAM(sdk, vam_ReadAI)(nullptr, 3, 0, 1, &f));
    EXPECT_EQ(error(), VAM_ERR_UNKNOWN_MODULE);
}

TEST(ParallelDioShadow, IsPerProcessLoadAndStartsAtZero) {
    LoadedSdk sdk(hw::parse_rig(kSerialRig, "serial.toml"));
    ASSERT_TRUE(VAM(sdk, vam_WriteDO)(nullptr, 3, 8, 0x42));
    // Only the library goes; the controller and its module live on, so the outputs stay at 0x42
    // while the new load's shadow is 0.
    sdk.unload();
    sdk.load();
    DWORD v = 0x77;
    ASSERT_TRUE(VAM(sdk, vam_ReadDO)(nullptr, 3, 8, &v));
    EXPECT_EQ(v, 0u) << "whatever the module outputs";
    EXPECT_EQ(sdk.machine().dio(3)->outputs(), 0x42u);
}

}  // namespace
