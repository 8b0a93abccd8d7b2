// Seeded fuzz of module replies: random lengths and bytes, with and without
// terminator and checksum, answered to every I/O export on both serial
// routes. No export may crash, write past its outputs or report a code
// outside the failure table.
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>

#include "sdk/tests/serial_fixture.h"

namespace {

using namespace sdktest;

constexpr DWORD kTableCodes[] = {0,
                                 VAM_ERR_UART_RESPONSE,
                                 VAM_ERR_UART_TIMEOUT,
                                 VAM_ERR_UART_CHECKSUM,
                                 VAM_ERR_UART_UNDER_RANGE,
                                 VAM_ERR_UART_OVER_RANGE};

std::string random_reply(std::mt19937& rng) {
    static constexpr char kAlphabet[] = ">!?+-.0123456789ABCDEFabcdef \rLDI";
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> byte(0, 255);
    const int k = kind(rng);
    // Mostly short replies, some near and past the buffer's length.
    const std::size_t length = k < 7 ? rng() % 24 : k < 9 ? rng() % 300 : 2000 + rng() % 200;
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(kind(rng) < 8 ? kAlphabet[pick(rng)] : static_cast<char>(byte(rng)));
    if (!out.empty() && kind(rng) < 8) out[0] = kind(rng) < 5 ? '>' : '!';
    if (kind(rng) < 7) out.push_back('\r');
    return out;
}

TEST(VeskFuzz, RandomRepliesGiveOnlyTheTablesCodes) {
    LoadedSdk sdk(hw::parse_rig(kSerialRig, "serial.toml"));
    HANDLE ports[] = {VAM(sdk, uart_Open)("COM2"), VAM(sdk, uart_Open)("COM1")};
    hw::VeskModule* modules[] = {sdk.machine().serial().network(2)->module(3), sdk.machine().serial().backplane()->module(2)};
    const int slots[] = {0x1003, 2};
    auto* last_error = VAM(sdk, vam_GetLastError);
    for (unsigned seed : {1u, 7u, 2026u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 150; ++round) {
            const int r = round % 2;
            const bool checksum = rng() % 4 == 0;
            VAM(sdk, uart_EnableCheckSum)(ports[r], checksum);
            hw::VeskFaults f;
            f.reply = random_reply(rng);
            modules[r]->set_faults(f);
            const int n = static_cast<int>(rng() % 34);
            const int c = static_cast<int>(rng() % 18);
            std::array<DWORD, VAM_AI_VALUES_MAX + 1> words;
            std::array<float, VAM_AI_VALUES_MAX + 1> floats;
            words.fill(0xDEADBEEF);
            floats.fill(-7.0f);
            DWORD a = 0, b = 0;
            LONG l = 0;
            float v = 0;
            HANDLE p = ports[r];
            const int s = slots[r];
            const std::function<BOOL()> calls[] = {
                [&] { return VAM(sdk, vam_WriteDO)(p, s, n, rng()); },
                [&] { return VAM(sdk, vam_WriteDOBit)(p, s, n, c, 1); },
                [&] { return VAM(sdk, vam_ReadDO)(p, s, n, &a); },
                [&] { return VAM(sdk, vam_ReadDI)(p, s, n, &a); },
                [&] { return VAM(sdk, vam_ReadDIO)(p, s, n, c, &a, &b); },
                [&] { return VAM(sdk, vam_ReadDILatch)(p, s, n, 1, &a); },
                [&] { return VAM(sdk, vam_ReadDIOLatch)(p, s, n, c, 0, &a, &b); },
                [&] { return VAM(sdk, vam_ClearDILatch)(p, s); },
                [&] { return VAM(sdk, vam_ReadDICNT)(p, s, c, n, &l); },
                [&] { return VAM(sdk, vam_ClearDICNT)(p, s, c, n); },
                [&] { return VAM(sdk, vam_WriteAO)(p, s, c % 10, n, 1.5f); },
                [&] { return VAM(sdk, vam_ReadAO)(p, s, c, n, &v); },
                [&] { return VAM(sdk, vam_ReadAI)(p, s, c % 10, n, &v); },
                [&] { return VAM(sdk, vam_ReadAIHex)(p, s, c % 10, n, &a); },
                [&] { return VAM(sdk, vam_ReadAIAll)(p, s, floats.data()); },
                [&] { return VAM(sdk, vam_ReadAIAllHex)(p, s, words.data()); },
                [&] { return VAM(sdk, vam_ReadCNT)(p, s, c % 16, &a); },
                [&] { return VAM(sdk, vam_ClearCNT)(p, s, c % 16); },
                [&] { return VAM(sdk, vam_ReadCNTOverflow)(p, s, c % 16, &a); },
            };
            for (std::size_t k = 0; k < std::size(calls); ++k) {
                VAM(sdk, vam_SetLastError)(0);
                const BOOL result = calls[k]();
                const DWORD code = last_error();
                EXPECT_TRUE(result == 0 || result == 1);
                // Counts and channels outside a command's fields are refused before anything is sent.
                const bool allowed = std::find(std::begin(kTableCodes), std::end(kTableCodes), code) !=
                                         std::end(kTableCodes) ||
                                     code == VAM_ERR_CHANNEL_RANGE || code == VAM_ERR_INPUT_CHANNEL_RANGE;
                EXPECT_TRUE(allowed) << std::hex << code << std::dec << " call " << k << " seed " << seed << " round "
                                     << round;
                EXPECT_TRUE(result == 0 || code == 0 || code == VAM_ERR_UART_UNDER_RANGE ||
                            code == VAM_ERR_UART_OVER_RANGE)
                    << "a success leaves no failure code, call " << k;
            }
            EXPECT_EQ(floats[VAM_AI_VALUES_MAX], -7.0f) << "seed " << seed << " round " << round;
            EXPECT_EQ(words[VAM_AI_VALUES_MAX], 0xDEADBEEFu) << "seed " << seed << " round " << round;
        }
    }
    for (HANDLE h : ports) VAM(sdk, uart_Close)(h);
}

}  // namespace
