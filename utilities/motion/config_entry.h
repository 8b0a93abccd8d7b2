// Between the stored AxisConfig and the per-axis entry of the configuration
// files (the binary file's layout; the INI loader reads into the same form).
#pragma once

#include <functional>
#include <string_view>

#include "tavro_config_file.h"
#include "utilities/motion/card_params.h"
#include "utilities/motion/param_store.h"

// What a file operation tells the user (a message box in the dialogs).
using FileNotice = std::function<void(std::string_view text)>;

tavro::config::AxisConfigEntry entry_of(const AxisConfig& config);

// Stores a loaded entry. The limit source and values are taken only when the
// entry turns the software limit on; servo, interrupt factors and `applied`
// keep what they held.
void store_entry(AxisConfig& config, const tavro::config::AxisConfigEntry& entry);

// Stores both entries of a card's loaded record and programs both axes,
// whether or not their values changed.
void load_card(ParamStore& store, int slot, const tavro::config::SlotConfigRecord& record);
