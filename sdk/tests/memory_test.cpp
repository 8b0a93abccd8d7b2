// The SRAM and the EEPROM through the SDK's exports, down to the board's
// models: bounds, the page register per byte, the two-wire bus with its
// acknowledge polling, write protection, a silent EEPROM, persistence.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/hw/eeprom.h"
#include "platform/hw/sram.h"
#include "sdk/tests/sdk_fixture.h"

namespace {

using namespace sdktest;

// Binds the memory exports of one loaded SDK. The pointers belong to that load, so after an unload
// and a new load a new object is needed, and the LoadedSdk must outlive this one.
struct Memories {
    explicit Memories(LoadedSdk& s)
        : sdk(s),
          read(VAM(s, vam_ReadMemory)),
          write(VAM(s, vam_WriteMemory)),
          error(VAM(s, vam_GetLastError)),
          clear(VAM(s, vam_ClearLastError)) {}
    hw::Board& board() { return sdk.machine().board(); }

    LoadedSdk& sdk;
    decltype(&vam_ReadMemory) read;
    decltype(&vam_WriteMemory) write;
    decltype(&vam_GetLastError) error;
    decltype(&vam_ClearLastError) clear;
};

// Each block of 256 bytes is shifted by 13 against the one before, so data from a wrong page does
// not compare equal by accident. With seed 3, addresses 0, 0x100 and 0x800 hold 3, 16 and 107.
std::vector<BYTE> pattern(std::size_t size, unsigned seed) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>((i * 7 + (i >> 8) * 13 + seed) & 0xFF);
    return bytes;
}

// One block request, tried as a read and as a write with the same expected outcome. Type 0 is the
// SRAM, 1 the EEPROM, and others are invalid.
struct BlockCase {
    DWORD address;
    DWORD length;
    int type;
    BOOL result;
    DWORD error;  // stored on failure
};
// A block may end exactly at the memory's size, so length 0 at 0x80000 is accepted and at 0x80001
// is not. In the wrapping cases a 32-bit sum would look valid: 0x100 + 0xFFFFFF80 comes out as
// 0x80.
constexpr BlockCase kBlocks[] = {
    {0x7FFFF, 1, 0, TRUE, 0},
    {0x7FFFF, 2, 0, FALSE, VAM_ERR_SRAM_ADDRESS},
    {0x80000, 0, 0, TRUE, 0},
    {0x80001, 0, 0, FALSE, VAM_ERR_SRAM_ADDRESS},
    {0x10, 0xFFFFFFF8u, 0, FALSE, VAM_ERR_SRAM_ADDRESS},  // address + length wraps past 2^32
    {0x3FFF, 1, 1, TRUE, 0},
    {0x4000, 1, 1, FALSE, VAM_ERR_EEPROM_ADDRESS},
    {0x4000, 0, 1, TRUE, 0},
    {0x100, 0xFFFFFF80u, 1, FALSE, VAM_ERR_EEPROM_ADDRESS},
    {0, 1, 2, FALSE, VAM_ERR_MEMORY_TYPE},
    {0, 0, -1, FALSE, VAM_ERR_MEMORY_TYPE},
};

TEST(MemoryTest, BlocksOutsideTheMemoryOrOfAnotherTypeFailBeforeAnyPortAccess) {
    LoadedSdk sdk;
    Memories m(sdk);
    for (const BlockCase& c : kBlocks) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << "/" << c.length << " type " << c.type);
        // Two bytes are enough even for the huge lengths, because those requests are refused
        // before the buffer is used.
        BYTE buffer[2] = {0x5A, 0x5A};
        m.board().sram_log().clear();
        m.board().eeprom_log().clear();
        m.clear();
        EXPECT_EQ(m.read(c.address, buffer, c.length, c.type), c.result);
        EXPECT_EQ(m.error(), c.error);
        // Without this the write could pass on the code that the read left behind.
        m.clear();
        EXPECT_EQ(m.write(c.address, buffer, c.length, c.type), c.result);
        EXPECT_EQ(m.error(), c.error);
        const std::size_t accesses = m.board().sram_log().entries().size() + m.board().eeprom_log().entries().size();
        // Both logs together must show accesses exactly when a valid block has a length; refused
        // and empty blocks leave the ports alone.
        EXPECT_EQ(accesses > 0, c.result == TRUE && c.length > 0);
    }
    auto* size = VAM(sdk, vam_GetMemorySize);
    EXPECT_EQ(size(0), 0x80000u);
    EXPECT_EQ(size(1), 0x4000u);
    m.clear();
    EXPECT_EQ(size(2), 0u);
    EXPECT_EQ(m.error(), VAM_ERR_MEMORY_TYPE);
}

TEST(MemoryTest, SramRoundTripsTheWholeMemoryWritingThePageBeforeEveryByte) {
    LoadedSdk sdk;
    Memories m(sdk);
    const std::vector<BYTE> bytes = pattern(hw::kSramSize, 3);
    ASSERT_EQ(m.write(0, bytes.data(), hw::kSramSize, 0), TRUE);
    // Looks into the board's model directly, since a read and a write with the same addressing
    // mistake would agree with each other. 0x7FF and 0x800 lie on either side of the first page
    // border.
    for (std::uint32_t a : {0u, 0x7FFu, 0x800u, 0x805u, 0x40000u, 0x7FFFFu}) EXPECT_EQ(m.board().sram().memory().get(a), bytes[a]);
    std::vector<BYTE> back(hw::kSramSize);
    ASSERT_EQ(m.read(0, back.data(), hw::kSramSize, 0), TRUE);
    EXPECT_TRUE(back == bytes);

    m.board().backplane_log().clear();
    m.board().sram_log().clear();
    BYTE two[2];
    ASSERT_EQ(m.read(0x7FF, two, 2, 0), TRUE);
    ASSERT_EQ(m.read(0x805, two, 2, 0), TRUE);
    using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;
    // The page is the address divided by 0x800: 0x7FF is in page 0, and 0x800, 0x805 and 0x806 are
    // in page 1. The register is written for each byte even if the page stays the same.
    EXPECT_EQ(writes_of(m.board().backplane_log()), (Writes{{0x0F, 0}, {0x0F, 1}, {0x0F, 1}, {0x0F, 1}}));
    std::vector<std::uint16_t> offsets;
    for (const auto& a : m.board().sram_log().entries()) offsets.push_back(a.offset);
    // Within the window the offset is the address modulo 0x800, so going from 0x7FF to 0x800
    // starts again at 0.
    EXPECT_EQ(offsets, (std::vector<std::uint16_t>{0x7FF, 0x000, 0x005, 0x006}));
    EXPECT_EQ(two[0], bytes[0x805]);
    EXPECT_EQ(two[1], bytes[0x806]);
}

TEST(MemoryTest, EepromRoundTripsTheWholeMemoryOnTheTwoWireBus) {
    LoadedSdk sdk;
    Memories m(sdk);
    const std::vector<BYTE> bytes = pattern(hw::kEepromSize, 11);
    ASSERT_EQ(m.write(0, bytes.data(), hw::kEepromSize, 1), TRUE);
    // As many write cycles as bytes: the SDK writes them one at a time and does not gather them
    // into device pages.
    EXPECT_EQ(m.board().eeprom().write_cycles(), hw::kEepromSize);
    for (std::uint32_t a : {0u, 0x3Fu, 0x40u, 0x123u, 0x3FFFu}) EXPECT_EQ(m.board().eeprom().memory().get(a), bytes[a]);
    std::vector<BYTE> back(hw::kEepromSize);
    ASSERT_EQ(m.read(0, back.data(), hw::kEepromSize, 1), TRUE);
    EXPECT_TRUE(back == bytes);
    EXPECT_EQ(platform::ungranted_port_accesses(), 0u);
}

TEST(MemoryTest, EepromWritesWaitForTheEndOfTheDevicesWriteCycle) {
    LoadedSdk sdk;
    Memories m(sdk);
    const BYTE first[] = {0x12};
    ASSERT_EQ(m.write(0x123, first, 1, 1), TRUE);
    EXPECT_TRUE(m.board().eeprom().busy()) << "the call returns while the device still writes";
    const BYTE second[] = {0x34};
    ASSERT_EQ(m.write(0x124, second, 1, 1), TRUE) << "the address phase polls until the device answers";
    BYTE back[2] = {};
    // Follows directly on the second write, so the read too has to wait until the device answers
    // again.
    ASSERT_EQ(m.read(0x123, back, 2, 1), TRUE);
    EXPECT_EQ(back[0], 0x12);
    EXPECT_EQ(back[1], 0x34);
    EXPECT_EQ(m.board().eeprom().write_cycles(), 2u);
}

TEST(MemoryTest, WriteProtectionRefusesWritesAndTheRefusalLeavesLaterTransfersSound) {
    LoadedSdk sdk(hw::default_rig(hw::PlatformKind::BranoXpe), false);
    hw::AccessLog& mirror = sdk.record(0xD8FF);
    sdk.load();
    Memories m(sdk);
    const std::vector<BYTE> bytes = pattern(16, 5);
    ASSERT_EQ(m.write(0x200, bytes.data(), 16, 1), TRUE);
    mirror.clear();
    m.board().eeprom_log().clear();

    VAM(sdk, vam_EnableEEPROM)(0);
    using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;
    // Protecting writes 0x0F to the control port and enabling writes 0x0D, which differ in bit
    // 0x02 alone.
    EXPECT_EQ(writes_of(m.board().eeprom_log()), (Writes{{0, 0x0F}})) << "only the control port";
    EXPECT_TRUE(mirror.entries().empty());

    const BYTE other[] = {0xEE, 0xEE};
    m.clear();
    EXPECT_EQ(m.write(0x204, other, 2, 1), FALSE);
    // A refused write reports the same code as an address out of range, so callers cannot tell the
    // two apart by the code.
    EXPECT_EQ(m.error(), VAM_ERR_EEPROM_ADDRESS);
    EXPECT_EQ(m.board().eeprom().memory().get(0x204), bytes[4]);
    // The refused byte leaves nothing behind: a read of another address
    // polls, addresses and returns that address's data.
    BYTE back[3] = {};
    m.clear();
    ASSERT_EQ(m.read(0x209, back, 3, 1), TRUE);
    EXPECT_EQ(m.error(), 0u);
    EXPECT_EQ(back[0], bytes[9]);
    EXPECT_EQ(back[2], bytes[11]);

    m.board().eeprom_log().clear();
    VAM(sdk, vam_EnableEEPROM)(1);
    EXPECT_EQ(writes_of(m.board().eeprom_log()), (Writes{{0, 0x0D}}));
    ASSERT_EQ(m.write(0x204, other, 2, 1), TRUE);
    EXPECT_EQ(m.board().eeprom().memory().get(0x205), 0xEE);

    // Protection is switched on again first; otherwise the write below would succeed through the
    // earlier enable and prove nothing about VEP_WriteEnable.
    VAM(sdk, vam_EnableEEPROM)(0);
    sdk.get<decltype(::VEP_WriteEnable)>("_Z15VEP_WriteEnablev")();
    ASSERT_EQ(m.write(0x206, other, 1, 1), TRUE);
    EXPECT_EQ(m.board().eeprom().memory().get(0x206), 0xEE);
}

TEST(MemoryTest, ASilentEepromFailsTheCall) {
    LoadedSdk sdk;
    Memories m(sdk);
    // The device no longer acknowledges, so the polling has to give up and report a failure in
    // both directions instead of waiting for ever.
    m.board().eeprom().set_present(false);
    BYTE buffer[2] = {0x11, 0x22};
    m.clear();
    EXPECT_EQ(m.write(0x10, buffer, 2, 1), FALSE);
    EXPECT_EQ(m.error(), VAM_ERR_EEPROM_ADDRESS);
    m.clear();
    EXPECT_EQ(m.read(0x10, buffer, 2, 1), FALSE);
    EXPECT_EQ(m.error(), VAM_ERR_EEPROM_ADDRESS);
    m.board().eeprom().set_present(true);
    EXPECT_EQ(m.write(0x10, buffer, 2, 1), TRUE) << "the bus was left stopped";
    EXPECT_EQ(m.board().eeprom().memory().get(0x11), 0x22);
}

// `EEP_Protect` owned by the calling thread, as another EEPROM user would own it.
HANDLE hold_eeprom_mutex() {
    // Opens the mutex but does not create it, so the SDK must be loaded before this is called. On
    // success the caller owns both the mutex and the handle: it releases the first on this same
    // thread and then closes the second.
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "EEP_Protect");
    if (mutex == nullptr || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "EEP_Protect not taken";
        return nullptr;
    }
    return mutex;
}

TEST(MemoryTest, EepromBlocksHoldTheMutexThatOtherProcessesShare) {
    LoadedSdk sdk;
    Memories m(sdk);
    HANDLE mutex = hold_eeprom_mutex();
    ASSERT_NE(mutex, nullptr);
    m.board().eeprom_log().clear();
    // Stored by the writer thread and read by the test, hence atomic; it starts as FALSE so that
    // only a finished write can set it.
    std::atomic<BOOL> result{FALSE};
    // The SDK calls have to come from other threads: a Windows mutex lets its owning thread take
    // it again, so a call from this one would not wait.
    std::thread writer([&] {
        const BYTE value[] = {0x77};
        result = m.write(0x42, value, 1, 1);
    });
    std::thread protector([&] { VAM(sdk, vam_EnableEEPROM)(0); });
    // Time for both threads to reach the mutex. If they are slower the log is still empty, so a
    // loaded machine cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(m.board().eeprom_log().entries().empty()) << "nobody drives the bus while another owner holds it";
    ReleaseMutex(mutex);
    writer.join();
    protector.join();
    CloseHandle(mutex);
    // Either order: the write before the protection, or refused after it.
    EXPECT_EQ(m.board().eeprom().memory().get(0x42) == 0x77, result.load() == TRUE);
}

// The other application: sdk_eeprom_peer beside this program, its standard
// output on a pipe.
struct Peer {
    // Stays -1 if the program could not be started, which the test checks before it waits for the
    // process.
    pid_t pid = -1;
    FILE* output = nullptr;
};

Peer start_peer(const std::filesystem::path& state_dir, const char* address, const char* text) {
    // The helper program is looked for beside the running test binary, so the working directory
    // does not matter.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sdk_eeprom_peer";
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output, and the read end, which only this
    // side uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dir = state_dir.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), const_cast<char*>(address),
                    const_cast<char*>(text), nullptr};
    Peer peer;
    if (posix_spawn(&peer.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) peer.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // This process has closed its copy of the write end by now, so a peer that dies early gives an
    // end of file here instead of a read that blocks for ever.
    peer.output = ::fdopen(out[0], "r");
    return peer;
}

// Two processes on one state directory, each with its own controller: the
// other one's EEPROM block waits while this process holds `EEP_Protect`.
TEST(MemoryTest, AnotherProcessOnTheStateDirectoryWaitsForTheEepromMutex) {
    LoadedSdk sdk;
    Memories m(sdk);
    HANDLE mutex = hold_eeprom_mutex();
    ASSERT_NE(mutex, nullptr);
    // Started only after the mutex is held; the other way round the peer could finish its write
    // first.
    const Peer peer = start_peer(sdk.controller().state_dir(), "0x40", "peer");
    ASSERT_GT(peer.pid, 0) << "sdk_eeprom_peer did not start";
    ASSERT_NE(peer.output, nullptr);
    char line[32] = {};
    // Blocks until the peer announces its write, so the pause below does not have to cover the
    // time it takes to boot.
    ASSERT_NE(std::fgets(line, sizeof line, peer.output), nullptr) << "the peer ended before its write";
    EXPECT_STREQ(line, "writing\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    // With WNOHANG a result of 0 means that the child is still running, here because it is waiting
    // for the mutex.
    EXPECT_EQ(::waitpid(peer.pid, &status, WNOHANG), 0) << "the other process wrote while this one held the mutex";
    EXPECT_EQ(m.board().eeprom().memory().get(0x40), 0xFF);
    ASSERT_TRUE(ReleaseMutex(mutex));
    // This time the wait blocks until the peer has ended, so its write is complete before the
    // bytes are read back.
    ASSERT_EQ(::waitpid(peer.pid, &status, 0), peer.pid);
    std::fclose(peer.output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    BYTE text[4] = {};
    ASSERT_EQ(m.read(0x40, text, 4, 1), TRUE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "peer") << "the bytes are the state directory's";
    CloseHandle(mutex);
}

TEST(MemoryTest, BothMemoriesKeepTheirContentsAcrossARestart) {
    LoadedSdk sdk;
    {
        Memories m(sdk);
        const BYTE sram[] = {1, 2, 3};
        const BYTE eeprom[] = {9, 8};
        // Both blocks end on the last byte of their memory: 0x7FFFD + 3 is 0x80000 and 0x3FFE + 2
        // is 0x4000.
        ASSERT_EQ(m.write(0x7FFFD, sram, 3, 0), TRUE);
        ASSERT_EQ(m.write(0x3FFE, eeprom, 2, 1), TRUE);
    }
    // The SDK is unloaded before the controller restarts and loaded again afterwards, so nothing
    // it kept in its own memory can supply the bytes read below.
    sdk.unload();
    sdk.controller().restart();
    sdk.load();
    Memories m(sdk);
    BYTE sram[3] = {};
    BYTE eeprom[2] = {};
    ASSERT_EQ(m.read(0x7FFFD, sram, 3, 0), TRUE);
    ASSERT_EQ(m.read(0x3FFE, eeprom, 2, 1), TRUE);
    EXPECT_EQ(std::vector<BYTE>(sram, sram + 3), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(std::vector<BYTE>(eeprom, eeprom + 2), (std::vector<BYTE>{9, 8}));
}

}  // namespace
