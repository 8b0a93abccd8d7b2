// The binary file of the Selvo build: its bytes, the library's loader reading
// what the utility saved, a restart's start-up load, files that do not fit,
// and saves that fail without losing the old file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/win32/paths.h"
#include "utilities/motion/config_bin.h"
#include "utilities/motion/movra_texts.h"
#include "utilities/motion/tests/movra_rig.h"

namespace movratest {
namespace {

namespace cfg = tavro::config;

// The narrow spelling of the place SaveConfigBin is given as kDefaultConfigBinPath. The helpers
// below take this one, so the two must name the same file or the tests would read a file nobody
// wrote.
constexpr const char* kBinPath = "\\System_Disk\\Talvik\\System\\TAVRO_Config.bin";

// Reads the bytes from the host's own file, past both the utility and the library. A file that
// cannot be opened reads as no bytes, which the size checks in the tests then catch.
std::vector<std::uint8_t> file_bytes(const char* controller_path) {
    DWORD error = 0;
    const auto host = platform::host_path(controller_path, error);
    std::ifstream in(*host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's whole content. The stream is a temporary, so it is flushed and closed at the
// end of the statement, and a load right after sees every byte; an empty vector leaves a file of
// length 0.
void put_file(const char* controller_path, const std::vector<std::uint8_t>& bytes) {
    DWORD error = 0;
    const auto host = platform::host_path(controller_path, error);
    std::ofstream(*host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
}

// The variant (0 or 1) goes into several fields, so that two axes or two cards exchanged by
// mistake do not compare equal: pulse mode 2 or 3, positive limit 4000 or 4001, delay 2 or 3.
AxisConfig edited_config(int variant) {
    AxisConfig c;
    c.pulseMode = 2 + variant, c.encMode = variant, c.lmtLevel = 1, c.homeLevel = 1, c.indexLevel = variant;
    c.slimitEnable = 1, c.slimitSrc = variant, c.slimitPlus = 4000 + variant, c.slimitMinus = -6000;
    c.inpEnable = 1, c.inpLevel = variant, c.in3Enable = 1, c.in3Level = 1, c.almEnable = 1, c.almLevel = 1;
    c.filterMode = 0x13, c.delayTime = static_cast<std::uint16_t>(2 + variant);
    // The flags repeat the bits of filterMode: 0x13 is binary 10011, which gives 1, 1, 0, 0, 1
    // from the lowest bit. They must agree, because a loaded configuration is compared as a whole.
    for (int i = 0; i < 5; ++i) c.filterInputs[i] = (0x13 >> i) & 1;
    return c;
}

TEST(ConfigBin, OneCardGivesA480ByteFileWithOnlyItsRecordPresent) {
    MovraRig rig(kSelvo, rig_with_cards(kSelvo.kind, {3}));
    ParamStore store(rig.api, rig.open_cards());
    AxisConfig y = edited_config(1);
    store.SetAxisConfig(3, 2, y);
    Notices notices;
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    EXPECT_TRUE(notices.texts.empty());

    const auto bytes = file_bytes(kBinPath);
    ASSERT_EQ(bytes.size(), cfg::kConfigFileSize);
    for (std::size_t slot = 0; slot < cfg::kSlotRecordCount; ++slot) {
        // Records lie in slot order without a header, 60 bytes each, so the record of slot 3
        // starts at byte 180. The other seven must be zero throughout, their present mark
        // included.
        const auto* record = bytes.data() + slot * cfg::kSlotRecordSize;
        if (slot != 3) {
            EXPECT_EQ(std::count(record, record + cfg::kSlotRecordSize, 0), 60) << "record " << slot << " is empty";
            continue;
        }
        // A record is a present mark of four bytes, then 28 bytes for X and 28 for Y. The first
        // part compared therefore holds the mark and X together.
        const std::vector<std::uint8_t> x(record, record + 32), y_entry(record + 32, record + 60);
        // Present, encoder mode 3, the limit off so its source and values stay 0.
        EXPECT_EQ(x, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // Numbers are stored low byte first: A1 0F is 0x0FA1, the 4001 of variant 1, and 90 E8 FF
        // FF is -6000. Near the end, 13 00 is the filter mode and 03 00 the delay of 2 + 1.
        EXPECT_EQ(y_entry, (std::vector<std::uint8_t>{3, 1, 1, 1, 0, 1, 1, 1, 0xA1, 0x0F, 0, 0, 0x90, 0xE8,
                                                      0xFF, 0xFF, 1, 1, 1, 1, 1, 1, 0x13, 0, 3, 0, 0, 0}));
    }
}

TEST(ConfigBin, TheLibraryLoaderGivesTheChipWhatTheUtilityProgrammed) {
    MovraRig rig(kSelvo);
    ParamStore store(rig.api, rig.open_cards());
    store.SetAxisConfig(1, 1, edited_config(0));
    store.SetAxisConfig(1, 2, edited_config(1));
    store.SetAxisConfig(2, 2, edited_config(1));
    struct Chip {
        std::uint16_t wr1, wr2, wr3;
        std::int32_t comp_plus, comp_minus;
        bool operator==(const Chip&) const = default;
    };
    // The loader stops at the limits with stop mode 4 (WR2 bit 2) where the
    // utility uses 0.
    auto settings = [&] {
        // A snapshot in a fixed order, slot 1 X and Y, then slot 2 X and Y. The stop mode bit is
        // masked out of WR2, since it differs by design between the two ways of programming.
        std::vector<Chip> out;
        for (int slot : {1, 2})
            for (unsigned axis : {hw::kAxisX, hw::kAxisY}) {
                const auto r = rig.chip(slot).registers(axis);
                out.push_back({r.wr1, static_cast<std::uint16_t>(r.wr2 & ~0x0004), r.wr3, r.comp_plus, r.comp_minus});
            }
        return out;
    };
    // Slot 2's X axis is the one not set above. With it applied too, the snapshot covers four axes
    // that the utility has dealt with.
    store.ApplyAxisConfig(2, 1);
    const auto programmed = settings();

    Notices notices;
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    ASSERT_TRUE(notices.texts.empty());
    ASSERT_EQ(rig.api.tavro_reset(1), 0);
    ASSERT_EQ(rig.api.tavro_reset(2), 0);
    // Shows that the resets really changed the registers. Without this check a loader that did
    // nothing would pass the comparison below.
    ASSERT_NE(settings(), programmed);
    EXPECT_EQ(rig.library_load_config(nullptr), 0);
    EXPECT_EQ(settings(), programmed);
    // 0x001C is bits 2, 3 and 4. Bit 2 is the one settings() hides, so the loader's own stop mode
    // needs this separate check.
    EXPECT_EQ(rig.chip(1).registers(hw::kAxisX).wr2 & 0x001C, 0x001C) << "high limit logic, stop mode 4";
}

TEST(ConfigBin, ASavedFileLoadsAtTheNextStart) {
    MovraRig rig(kSelvo);
    {
        // The first store lives only in this block, so after the restart the values can come from
        // nowhere but the file.
        ParamStore store(rig.api, rig.open_cards());
        store.SetAxisConfig(2, 1, edited_config(1));
        Notices notices;
        SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    }
    rig.restart();
    ParamStore store(rig.api, rig.open_cards());
    AxisConfig held;
    store.GetAxisConfig(1, 1, held);
    // This axis was saved with its limit off, so the file has no limit values for it. The 777, put
    // in after the restart, must outlive the load.
    held.slimitPlus = 777;
    held.intFactor = 0x80;
    held.intFactorFlags[7] = 1;
    store.SetAxisConfig(1, 1, held);
    // Cleared after the last SetAxisConfig, so that the count and the index below refer to
    // requests of the load alone.
    rig.recorder().clear();
    Notices notices;
    LoadStartupConfigBin(store, notices.sink());
    EXPECT_TRUE(notices.texts.empty());

    AxisConfig loaded;
    store.GetAxisConfig(2, 1, loaded);
    AxisConfig expected = edited_config(1);
    // The saved configuration did not have this mark; a load that programs the axis sets it.
    expected.applied = 1;
    EXPECT_EQ(loaded, expected);
    store.GetAxisConfig(1, 1, loaded);
    EXPECT_EQ(loaded.slimitPlus, 777) << "a limit that is off keeps the stored values";
    EXPECT_EQ(loaded.intFactor, 0x80) << "interrupt factors are not in the file";
    EXPECT_EQ(rig.numbers().size(), 36u);
    // Each axis gets nine requests, so index 8 is the last one for the first axis, slot 1 X. The
    // stored factor 0x80 goes out eight bits higher, as 0x8000.
    EXPECT_EQ(rig.requests()[8], (Request{KORVX_REQ_INT_FACTOR_SET, 0x8000})) << "and are programmed as stored";
}

TEST(ConfigBin, AFileThatDoesNotFitLoadsNothing) {
    MovraRig rig(kSelvo);
    ParamStore store(rig.api, rig.open_cards());
    store.SetAxisConfig(1, 1, edited_config(0));
    Notices notices;
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    const auto good = file_bytes(kBinPath);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string_view notice;
    };
    auto without_slot2 = good;
    // The first byte of record 2 is its present mark, at byte 120. The record of slot 1 stays
    // whole, so this case also shows that one good card is not loaded on its own.
    without_slot2[2 * cfg::kSlotRecordSize] = 0;
    const Case cases[] = {
        {"a scanned card without its record", without_slot2, kNotCompatibleText},
        {"470 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 470), kAccessFailedText},
        {"empty", {}, kAccessFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_file(kBinPath, c.bytes);
        // A new store for each case, so that nothing from an earlier load or from the saved
        // settings can be mistaken for a loaded value.
        ParamStore fresh(rig.api, 2);
        rig.recorder().clear();
        notices.texts.clear();
        LoadConfigBin(fresh, kDefaultConfigBinPath, notices.sink());
        EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(c.notice)});
        EXPECT_TRUE(rig.numbers().empty());
        AxisConfig x;
        fresh.GetAxisConfig(1, 1, x);
        // The saved file holds pulse mode 2 for this axis; 0 means that the refused file left the
        // store alone.
        EXPECT_EQ(x.pulseMode, 0);
    }
    notices.texts.clear();
    LoadConfigBin(store, u"\\System_Disk\\none.bin", notices.sink());
    EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kOpenFailedText)});

    // Records of slots without a card are read, not used.
    auto extra = good;
    // Marks slot 5 as present and gives its X axis pulse mode 9. The load must still succeed, with
    // 36 requests for the two cards that exist.
    extra[5 * cfg::kSlotRecordSize] = 1;
    extra[5 * cfg::kSlotRecordSize + 4] = 9;
    put_file(kBinPath, extra);
    notices.texts.clear();
    rig.recorder().clear();
    LoadConfigBin(store, kDefaultConfigBinPath, notices.sink());
    EXPECT_TRUE(notices.texts.empty());
    EXPECT_EQ(rig.numbers().size(), 36u);
}

TEST(ConfigBin, AFailedSaveKeepsTheOldFileWhole) {
    MovraRig rig(kSelvo);
    ParamStore store(rig.api, rig.open_cards());
    Notices notices;
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    const auto before = file_bytes(kBinPath);
    ASSERT_EQ(before.size(), 480u);
    // Changes the settings after the good save, so that a save which did get through would alter
    // the bytes compared below.
    store.SetAxisConfig(1, 1, edited_config(0));

    // The old file held open without delete sharing: it cannot be replaced.
    HANDLE reader = CreateFileW(kDefaultConfigBinPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    // Closed before the second failure is set up, so that the directory alone is the cause there.
    CloseHandle(reader);
    EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kAccessFailedText)});
    EXPECT_EQ(file_bytes(kBinPath), before);
    // The new content goes to a .tmp file first and then replaces the old one. When replacing
    // fails, the .tmp must be removed again; the next step also needs its name free.
    EXPECT_EQ(GetFileAttributesA("\\System_Disk\\Talvik\\System\\TAVRO_Config.bin.tmp"), INVALID_FILE_ATTRIBUTES);

    // No temporary file can be made.
    notices.texts.clear();
    // A directory under the temporary's name stops the save one step earlier, before anything is
    // written, and the notice differs accordingly.
    ASSERT_TRUE(CreateDirectoryA("\\System_Disk\\Talvik\\System\\TAVRO_Config.bin.tmp", nullptr));
    SaveConfigBin(store, kDefaultConfigBinPath, notices.sink());
    EXPECT_EQ(notices.texts, std::vector<std::string>{std::string(kCreateFailedText)});
    EXPECT_EQ(file_bytes(kBinPath), before);
    EXPECT_EQ(rig.library_load_config(nullptr), 0) << "the library still reads the old file";
}

}  // namespace
}  // namespace movratest
