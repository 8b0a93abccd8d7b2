#include "utilities/motion/config_entry.h"

namespace {

using Entry = tavro::config::AxisConfigEntry;

constexpr std::uint16_t kFilterGroupBits = 0x1F;

// The settings a file entry holds in one byte each, beside the stored field.
struct ByteField {
    std::int32_t AxisConfig::*stored;
    std::uint8_t Entry::*filed;
};

constexpr ByteField kLevelFields[] = {
    {&AxisConfig::pulseMode, &Entry::pulseMode},     {&AxisConfig::encMode, &Entry::encMode},
    {&AxisConfig::lmtLevel, &Entry::lmtLevel},       {&AxisConfig::homeLevel, &Entry::homeLevel},
    {&AxisConfig::nrHomeLevel, &Entry::nrHomeLevel}, {&AxisConfig::indexLevel, &Entry::indexLevel},
    {&AxisConfig::slimitEnable, &Entry::slimitEnable},
};
constexpr ByteField kInputFields[] = {
    {&AxisConfig::inpEnable, &Entry::inpEnable}, {&AxisConfig::inpLevel, &Entry::inpLevel},
    {&AxisConfig::in3Enable, &Entry::in3Enable}, {&AxisConfig::in3Level, &Entry::in3Level},
    {&AxisConfig::almEnable, &Entry::almEnable}, {&AxisConfig::almLevel, &Entry::almLevel},
};

template <class Fields>
void file_bytes(const Fields& fields, const AxisConfig& c, Entry& e) {
    for (const auto& f : fields) e.*f.filed = static_cast<std::uint8_t>(c.*f.stored & 0xFF);
}

template <class Fields>
void store_bytes(const Fields& fields, AxisConfig& c, const Entry& e) {
    for (const auto& f : fields) c.*f.stored = e.*f.filed;
}

}  // namespace

Entry entry_of(const AxisConfig& c) {
    Entry e{};
    file_bytes(kLevelFields, c, e);
    // The limit source and values mean something only while the limit is on.
    if (e.slimitEnable == 1) {
        e.slimitSrc = static_cast<std::uint8_t>(c.slimitSrc & 0xFF);
        e.slimitPlus = c.slimitPlus;
        e.slimitMinus = c.slimitMinus;
    }
    file_bytes(kInputFields, c, e);
    e.filterMode = c.filterMode;
    e.delayTime = c.delayTime;
    return e;
}

void store_entry(AxisConfig& c, const Entry& e) {
    store_bytes(kLevelFields, c, e);
    if (c.slimitEnable == 1) {
        c.slimitSrc = e.slimitSrc;
        c.slimitPlus = e.slimitPlus;
        c.slimitMinus = e.slimitMinus;
    }
    store_bytes(kInputFields, c, e);
    // Only bits 0 to 4 name an input group: the filter setter refuses the
    // others, and no check box could clear them.
    c.filterMode = e.filterMode & kFilterGroupBits;
    for (int i = 0; i < 5; ++i) c.filterInputs[i] = (e.filterMode >> i) & 1;
    c.delayTime = e.delayTime;
}

void load_card(ParamStore& store, int slot, const tavro::config::SlotConfigRecord& record) {
    for (int k = 0; k < 2; ++k) {
        AxisConfig* stored = store.axis_config(slot, k);
        if (stored == nullptr) return;
        store_entry(*stored, record.axis[k]);
        store.ApplyAxisConfig(slot, kAxisCodes[k]);
    }
}
