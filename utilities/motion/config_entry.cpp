#include "utilities/motion/config_entry.h"

namespace {

std::uint8_t low_byte(std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

tavro::config::AxisConfigEntry entry_of(const AxisConfig& c) {
    tavro::config::AxisConfigEntry e{};
    e.pulseMode = low_byte(c.pulseMode);
    e.encMode = low_byte(c.encMode);
    e.lmtLevel = low_byte(c.lmtLevel);
    e.homeLevel = low_byte(c.homeLevel);
    e.nrHomeLevel = low_byte(c.nrHomeLevel);
    e.indexLevel = low_byte(c.indexLevel);
    e.slimitEnable = low_byte(c.slimitEnable);
    if (e.slimitEnable == 1) {
        e.slimitSrc = low_byte(c.slimitSrc);
        e.slimitPlus = c.slimitPlus;
        e.slimitMinus = c.slimitMinus;
    }
    e.inpEnable = low_byte(c.inpEnable);
    e.inpLevel = low_byte(c.inpLevel);
    e.in3Enable = low_byte(c.in3Enable);
    e.in3Level = low_byte(c.in3Level);
    e.almEnable = low_byte(c.almEnable);
    e.almLevel = low_byte(c.almLevel);
    e.filterMode = c.filterMode;
    e.delayTime = c.delayTime;
    return e;
}

void store_entry(AxisConfig& c, const tavro::config::AxisConfigEntry& e) {
    c.pulseMode = e.pulseMode;
    c.encMode = e.encMode;
    c.lmtLevel = e.lmtLevel;
    c.homeLevel = e.homeLevel;
    c.nrHomeLevel = e.nrHomeLevel;
    c.indexLevel = e.indexLevel;
    c.slimitEnable = e.slimitEnable;
    if (c.slimitEnable == 1) {
        c.slimitSrc = e.slimitSrc;
        c.slimitPlus = e.slimitPlus;
        c.slimitMinus = e.slimitMinus;
    }
    c.inpEnable = e.inpEnable;
    c.inpLevel = e.inpLevel;
    c.in3Enable = e.in3Enable;
    c.in3Level = e.in3Level;
    c.almEnable = e.almEnable;
    c.almLevel = e.almLevel;
    c.filterMode = e.filterMode;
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
