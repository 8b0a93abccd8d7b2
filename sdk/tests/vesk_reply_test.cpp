// The failure table of the serial-module exports and the replies that only
// a module's exact bytes show: the routes' error codes, the remote
// single-input form, the analog token rules, bounds and the reply lengths.
#include <string>

#include "platform/hw/backplane.h"
#include "sdk/tests/serial_fixture.h"

namespace {

using namespace sdktest;
using platform::com_port;

class VeskReplyTest : public SerialSdk {
protected:
    // Makes the module answer every command with exactly these bytes.
    void replies(hw::VeskModule& m, const std::string& bytes) {
        hw::VeskFaults f;
        f.reply = bytes;
        m.set_faults(f);
    }
    hw::VeskModule& dio_remote() { return remote(3); }
    hw::VeskModule& ai_remote() { return remote(0x0A); }
};

TEST_F(VeskReplyTest, RoutesFailWithTheirCodes) {
    struct FaultCase {
        const char* name;
        hw::VeskFaults faults;
        bool checksum;
        DWORD remote_code, local_code;
    };
    hw::VeskFaults silent, bad_sum, wrong_first, no_end, slow;
    silent.silent = true;
    bad_sum.bad_checksum = true;
    wrong_first.first_char = '?';
    no_end.no_terminator = true;
    slow.delay = hw::milliseconds(250);
    const FaultCase cases[] = {
        {"silence", silent, false, VAM_ERR_UART_RESPONSE, VAM_ERR_UART_TIMEOUT},
        {"bad checksum", bad_sum, true, VAM_ERR_UART_RESPONSE, VAM_ERR_UART_CHECKSUM},
        {"wrong first character", wrong_first, false, VAM_ERR_UART_RESPONSE, VAM_ERR_UART_RESPONSE},
        {"no terminator", no_end, false, VAM_ERR_UART_RESPONSE, VAM_ERR_UART_TIMEOUT},
        {"late", slow, false, VAM_ERR_UART_RESPONSE, VAM_ERR_UART_TIMEOUT},
    };
    for (const FaultCase& c : cases) {
        for (const bool remote_route : {true, false}) {
            hw::VeskModule& m = remote_route ? dio_remote() : local(2);
            HANDLE port = remote_route ? network : backplane;
            m.reset();
            m.set_checksum(c.checksum);
            m.set_faults(c.faults);
            VAM(sdk, uart_EnableCheckSum)(port, c.checksum);
            DWORD v = 0x77;
            EXPECT_FALSE(VAM(sdk, vam_ReadDO)(port, remote_route ? 0x1003 : 2, 16, &v)) << c.name;
            EXPECT_EQ(error(), remote_route ? c.remote_code : c.local_code) << c.name << " remote " << remote_route;
            EXPECT_EQ(v, 0x77u) << "no value written on failure";
            VAM(sdk, uart_EnableCheckSum)(port, 0);
        }
    }
}

TEST_F(VeskReplyTest, SlotsWithoutASerialModuleAreRefusedBeforeAnythingIsSent) {
    struct SlotCase {
        int slot;
        DWORD code;
    };
    constexpr SlotCase kCases[] = {
        {0, VAM_ERR_MODULE_NOT_EXIST},     // the CPU slot: no presence bit cleared
        {3, VAM_ERR_UNKNOWN_MODULE},       // the parallel module
        {1, VAM_ERR_UNKNOWN_MODULE},       // a TavroF: any id byte but 0xFF is a parallel module
        {9, VAM_ERR_MODULE_NOT_EXIST},     // no presence bit
        {-1, VAM_ERR_MODULE_NOT_EXIST},
        {0x1100, VAM_ERR_SLOT_RANGE},      // remote address 0x100 has three digits
    };
    com_port(1)->clear_transmitted();
    com_port(2)->clear_transmitted();
    for (const SlotCase& c : kCases) {
        float v = 0;
        EXPECT_FALSE(VAM(sdk, vam_ReadAI)(c.slot >= 0x1000 ? network : backplane, c.slot, 0, 1, &v)) << c.slot;
        EXPECT_EQ(error(), c.code) << c.slot;
    }
    clock().advance(hw::milliseconds(10));
    EXPECT_EQ(com_port(1)->transmitted(), "");
    EXPECT_EQ(com_port(2)->transmitted(), "");
}

TEST_F(VeskReplyTest, DigitalRepliesByCount) {
    // One input on the remote route: "@07DI", data after the fourth character's 0.
    remote(7).set_inputs(1);
    DWORD v = 0;
    ASSERT_TRUE(VAM(sdk, vam_ReadDI)(network, 0x1007, 1, &v));
    EXPECT_EQ(remote(7).received(), "@07DI\r");
    EXPECT_EQ(v, 1u);
    // The reply >A55A for 8 inputs and 8 outputs.
    replies(remote(3), ">A55A\r");
    DWORD in = 0, out = 0;
    ASSERT_TRUE(VAM(sdk, vam_ReadDIO)(network, 0x1003, 8, 8, &in, &out));
    EXPECT_EQ(out, 0xA5u);
    EXPECT_EQ(in, 0x5Au);
    // A reply shorter than the counts say carries no value.
    replies(remote(3), ">A5\r");
    EXPECT_FALSE(VAM(sdk, vam_ReadDIO)(network, 0x1003, 8, 8, &in, &out));
    EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE);
    // 24 outputs: three bytes, masked by the count (not cut to 16 bits).
    replies(remote(3), ">ABCDEF\r");
    ASSERT_TRUE(VAM(sdk, vam_ReadDO)(network, 0x1003, 24, &out));
    EXPECT_EQ(out, 0xABCDEFu);
    // Latches of one input: the value in the high digits of six.
    remote(7).reset();
    remote(7).set_inputs(1);
    ASSERT_TRUE(VAM(sdk, vam_ReadDILatch)(network, 0x1007, 1, 1, &in));
    EXPECT_EQ(remote(7).received(), "$07L1\r");
    EXPECT_EQ(in, 1u);
    replies(remote(3), "!\r");
    EXPECT_FALSE(VAM(sdk, vam_ReadDIOLatch)(network, 0x1003, 4, 4, 0, &in, &out)) << "no digits to read";
    EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE);
    EXPECT_FALSE(VAM(sdk, vam_ReadDILatch)(network, 0x1003, 8, 10, &in)) << "a latch type of two digits";
    EXPECT_EQ(error(), VAM_ERR_CHANNEL_RANGE);
}

TEST_F(VeskReplyTest, AnalogTokensRangesAndBounds) {
    struct AiCase {
        const char* reply;
        BOOL ok;
        float value;
        DWORD code;
    };
    const AiCase kSingle[] = {
        {">+05.123\r", 1, 5.123f, 0},
        {">+9999\r", 0, 9999.0f, VAM_ERR_UART_OVER_RANGE},
        {">-0000\r", 0, 0.0f, VAM_ERR_UART_UNDER_RANGE},
        {"!+1.500\r", 1, 1.5f, 0},
        {"!+0001.500\r", 0, -1.0f, VAM_ERR_UART_RESPONSE},  // "!" longer than 8
        {">abc\r", 0, -1.0f, VAM_ERR_UART_RESPONSE},
    };
    for (const AiCase& c : kSingle) {
        replies(ai_remote(), c.reply);
        float v = -1;
        EXPECT_EQ(VAM(sdk, vam_ReadAI)(network, 0x100A, 0, 3, &v), c.ok) << c.reply;
        EXPECT_FLOAT_EQ(v, c.value) << c.reply;
        EXPECT_EQ(error(), c.code) << c.reply;
    }
    float all[VAM_AI_VALUES_MAX + 1];
    auto read_all = [&](const std::string& reply) {
        replies(ai_remote(), reply);
        std::fill(std::begin(all), std::end(all), -7.0f);
        return VAM(sdk, vam_ReadAIAll)(network, 0x100A, all);
    };
    ASSERT_TRUE(read_all(">+01.000-02.500+00.000\r"));
    EXPECT_EQ(error(), 0u);
    EXPECT_FLOAT_EQ(all[0], 1.0f);
    EXPECT_FLOAT_EQ(all[1], -2.5f);
    EXPECT_FLOAT_EQ(all[2], 0.0f);
    EXPECT_FLOAT_EQ(all[3], -7.0f);
    ASSERT_TRUE(read_all(">+01.000+9999+00.000\r"));
    EXPECT_EQ(error(), VAM_ERR_UART_OVER_RANGE);
    ASSERT_TRUE(read_all(">+01.000-0000\r")) << "the last token without the terminator is five characters";
    EXPECT_EQ(error(), VAM_ERR_UART_UNDER_RANGE);
    EXPECT_FLOAT_EQ(all[1], -9999.0f);
    std::string many = ">";
    for (int i = 0; i < 290; ++i) many += "+01.000";
    ASSERT_TRUE(read_all(many + "\r"));
    EXPECT_FLOAT_EQ(all[VAM_AI_VALUES_MAX - 1], 1.0f);
    EXPECT_FLOAT_EQ(all[VAM_AI_VALUES_MAX], -7.0f) << "no value beyond the bound";

    DWORD hex[VAM_AI_VALUES_MAX + 1];
    std::fill(std::begin(hex), std::end(hex), 0x77u);
    replies(ai_remote(), ">0000FFFF+9999\r");
    ASSERT_TRUE(VAM(sdk, vam_ReadAIAllHex)(network, 0x100A, hex));
    EXPECT_EQ(hex[0], 0x0000u);
    EXPECT_EQ(hex[1], 0xFFFFu);
    EXPECT_EQ(hex[2], 0x7FFFu);
    EXPECT_EQ(hex[3], 0x77u);
    replies(ai_remote(), ">\r");
    EXPECT_TRUE(VAM(sdk, vam_ReadAIAllHex)(network, 0x100A, hex)) << "no group: nothing written";
    replies(ai_remote(), ">12G4\r");
    EXPECT_FALSE(VAM(sdk, vam_ReadAIAllHex)(network, 0x100A, hex));
    EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE);
}

TEST_F(VeskReplyTest, CounterRepliesByLength) {
    struct CntCase {
        const char* reply;
        bool overflow;
        BOOL ok;
        DWORD value;
    };
    constexpr CntCase kCases[] = {
        {">0000001234\r", false, 1, 1234},  // 12 characters: decimal
        {">000004D2\r", false, 1, 0x4D2},   // 10: hexadecimal
        {">\r", false, 0, 0x77},
        {"!06\r", true, 0, 0x77},           // 4 characters: the digit would be the terminator
        {"!0600042\r", true, 1, 42},        // 9: decimal
        {"!06A1F\r", true, 1, 0xA1F},       // 7: hexadecimal
        {"!064\r", true, 0, 0x77},          // 5: no rule for it
    };
    for (const CntCase& c : kCases) {
        replies(remote(6), c.reply);
        DWORD v = 0x77;
        const BOOL ok = c.overflow ? VAM(sdk, vam_ReadCNTOverflow)(network, 0x1006, 0, &v)
                                   : VAM(sdk, vam_ReadCNT)(network, 0x1006, 0, &v);
        EXPECT_EQ(ok, c.ok) << c.reply;
        EXPECT_EQ(v, c.value) << c.reply;
        if (!c.ok) {
            EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE) << c.reply;
        }
    }
}

TEST_F(VeskReplyTest, AReplyMustBeginWithTheCharacterItsRuleNames) {
    // WriteDO's remote reply must be ">"; in a slot either will do.
    replies(remote(3), "!\r");
    EXPECT_FALSE(VAM(sdk, vam_WriteDO)(network, 0x1003, 8, 1));
    EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE);
    replies(local(2), "!\r");
    EXPECT_TRUE(VAM(sdk, vam_WriteDO)(backplane, 2, 8, 1));
    // ReadAO needs "!" on both routes.
    replies(local(5), ">01.000\r");
    float f = 0;
    EXPECT_FALSE(VAM(sdk, vam_ReadAO)(backplane, 5, 0, 4, &f));
    EXPECT_EQ(error(), VAM_ERR_UART_RESPONSE);
}

TEST_F(VeskReplyTest, TimeOfACallIsOneCommandAndOneReply) {
    const hw::Nanos start = clock().now();
    DWORD v = 0;
    ASSERT_TRUE(VAM(sdk, vam_ReadDO)(network, 0x1003, 16, &v));
    // "@03\r" out, the module's 1 ms, ">00000000\r" back, at 115200 baud.
    const hw::Nanos byte = 10 * 1'000'000'000LL / 115200;
    EXPECT_EQ(clock().now() - start, 4 * byte + hw::milliseconds(1) + 10 * byte);
}

}  // namespace
