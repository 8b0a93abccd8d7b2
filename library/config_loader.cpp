// tavro_load_config: reads the per-slot configuration file and applies each
// found card's record, axis by axis, through the configuration setters.
#include <array>

#include "config_loader.h"
#include "exports_request.h"

using namespace tavro::lib;
using tavro::config::AxisPlan;
using tavro::config::ConfigFile;
using tavro::config::Setter;
using tavro::config::SetterCall;

namespace {

constexpr std::size_t kPathChars = 260;  // including the terminator
// Where the motion utility keeps the file on each controller.
constexpr const WCHAR* kDefaultConfigPath = kCeBuild ? u"\\System_Disk\\Talvik\\System\\TAVRO_Config.bin"
                                                     : u"\\System_Disk\\Talvik\\System\\TAVROF_Config.bin";

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// The caller's path into the path buffer; false when it does not fit or
// cannot be read.
bool copy_path(LPCWSTR path, std::array<WCHAR, kPathChars>& buffer) {
    for (std::size_t i = 0; i < kPathChars; ++i) {
        if (!guarded_read_element(path, i, buffer[i])) return false;
        if (buffer[i] == 0) return true;
    }
    return false;
}

// The eight records, one read per record; false when the file cannot be
// opened or any read delivers less than a whole record.
bool read_records(LPCWSTR path, ConfigFile& file) {
    FileHandle h(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) return false;
    for (auto& record : file) {
        std::array<std::uint8_t, tavro::config::kSlotRecordSize> bytes;
        DWORD read = 0;
        if (!ReadFile(h.get(), bytes.data(), bytes.size(), &read, nullptr) || read != bytes.size()) return false;
        record = tavro::config::decode_record(bytes);
    }
    return true;
}

ResultCode apply(BYTE slot, WORD axis, const SetterCall& c) {
    const auto& w = c.words;
    switch (c.setter) {
    case Setter::PulseMode: return tavro_set_pls_cfg(slot, axis, w[0], w[1], w[2]);
    case Setter::EncoderMode: return tavro_set_enc_cfg(slot, axis, w[0], 0);
    case Setter::Limit: return tavro_set_limit(slot, axis, w[0], w[1]);
    case Setter::HomeCfg: return tavro_set_home_cfg(slot, axis, w[0], w[1], w[2], w[3]);
    case Setter::SoftLimit: return tavro_set_softlimit(slot, axis, w[0], w[1], c.plusLimit, c.minusLimit);
    case Setter::Inp: return tavro_set_inp(slot, axis, w[0], w[1]);
    case Setter::Alarm: return tavro_set_alarm(slot, axis, w[0], w[1]);
    case Setter::Filter: return tavro_set_filter(slot, axis, w[0], w[1], w[2]);
    }
    return SUCCESS_NO_ERROR;
}

bool card_is_open(BYTE slot) { return check_slot_axis(slot, AXIS_SKIP, AXIS_SKIP) == SUCCESS_NO_ERROR; }

}  // namespace

extern "C" ResultCode tavro_load_config(LPCWSTR path) {
    WORD count = 0;
    if (const auto rc = tavro_scan(&count, nullptr)) return rc;

    std::array<WCHAR, kPathChars> path_buffer{};
    if (!copy_path(path != nullptr ? path : kDefaultConfigPath, path_buffer)) return ERROR_CONFIG_FILE_ACCESS;
    ConfigFile file{};
    if (!read_records(path_buffer.data(), file)) return ERROR_CONFIG_FILE_ACCESS;

    // Every found card needs its record before anything is applied.
    for (WORD index = 0; index < count; ++index) {
        BYTE slot = 0;
        if (const auto rc = tavro_get_cardinfo(index, &slot, nullptr)) return rc;
        if (slot >= file.size() || file[slot].cardPresent == 0) return ERROR_CONFIG_CARD_MISSING;
    }

    // A refused setting does not stop the loader; the first refusal is the
    // result, so that no failure is reported as success.
    ResultCode result = SUCCESS_NO_ERROR;
    for (WORD index = 0; index < count; ++index) {
        BYTE slot = 0;
        if (const auto rc = tavro_get_cardinfo(index, &slot, nullptr)) return rc;
        if (!card_is_open(slot)) return ERROR_CONFIG_CARD_NOT_OPEN;
        for (unsigned i = 0; i < 2; ++i) {
            const WORD axis = i == 0 ? AXIS_X : AXIS_Y;
            const AxisPlan plan = tavro::config::plan_axis(file[slot].axis[i]);
            for (std::size_t k = 0; k < plan.count; ++k) {
                const ResultCode rc = apply(slot, axis, plan.calls[k]);
                if (rc != SUCCESS_NO_ERROR && result == SUCCESS_NO_ERROR) result = rc;
            }
        }
    }
    return result;
}
