#include "utilities/motion/config_bin.h"

#include <string>
#include <vector>

#include "utilities/motion/movra_texts.h"

namespace {

namespace cfg = tavro::config;

std::u16string temporary_beside(const char16_t* path) { return std::u16string(path) + u".tmp"; }

bool write_records(HANDLE file, const cfg::ConfigFile& records) {
    for (const auto& record : records) {
        const auto bytes = cfg::encode_record(record);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
        if (written != bytes.size()) return false;
    }
    return FlushFileBuffers(file) != FALSE;
}

bool read_records(HANDLE file, cfg::ConfigFile& records) {
    for (auto& record : records) {
        std::array<std::uint8_t, cfg::kSlotRecordSize> bytes{};
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return false;
        if (read != bytes.size()) return false;
        record = cfg::decode_record(bytes);
    }
    return true;
}

}  // namespace

void SaveConfigBin(const ParamStore& store, const char16_t* path, const FileNotice& notice) {
    cfg::ConfigFile records{};
    for (int i = 0; i < store.cardCount(); ++i) {
        const auto slot = store.card_slot(i);
        if (!slot) break;
        cfg::SlotConfigRecord& record = records[*slot];
        record.cardPresent = 1;
        for (int k = 0; k < 2; ++k) {
            AxisConfig config;
            store.GetAxisConfig(*slot, kAxisCodes[k], config);
            record.axis[k] = entry_of(config);
        }
    }

    const std::u16string temporary = temporary_beside(path);
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        notice(kCreateFailedText);
        return;
    }
    const bool written = write_records(file, records);
    CloseHandle(file);
    if (!written || !MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        notice(kAccessFailedText);
    }
}

void LoadConfigBin(ParamStore& store, const char16_t* path, const FileNotice& notice) {
    const HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        notice(kOpenFailedText);
        return;
    }
    cfg::ConfigFile records{};
    const bool read = read_records(file, records);
    CloseHandle(file);
    if (!read) {
        notice(kAccessFailedText);
        return;
    }

    std::vector<int> slots;
    for (int i = 0; i < store.cardCount(); ++i) {
        const auto slot = store.card_slot(i);
        if (!slot || records[*slot].cardPresent == 0) {
            notice(kNotCompatibleText);
            return;
        }
        slots.push_back(*slot);
    }
    for (int slot : slots) load_card(store, slot, records[slot]);
}

void LoadStartupConfigBin(ParamStore& store, const FileNotice& notice) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(kDefaultConfigBinPath, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    LoadConfigBin(store, kDefaultConfigBinPath, notice);
    FindClose(search);
}
