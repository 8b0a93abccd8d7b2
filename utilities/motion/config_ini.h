// The INI configuration file of the Brano XP embedded build: one section per
// scanned card, one group of keys per axis, written and read through the
// private-profile calls.
#pragma once

#include <optional>
#include <string>

#include "utilities/motion/config_entry.h"
#include "utilities/motion/param_store.h"

// "<Windows directory>\system32\TAVRO_Config.ini", or nothing when that does
// not fit a path.
std::optional<std::string> default_ini_path();
// The same file below a given Windows directory.
std::optional<std::string> ini_path_below(const char* windowsDirectory);

// Writes the file beside `path` under a temporary name and puts it in place
// once every key is written; a failed write keeps the old file and is told.
void SaveConfigIni(const ParamStore& store, const char* path, const FileNotice& notice);
// Reads a section for every scanned card; a missing section or PULSE_MODE
// key, or a value beyond its field, loads nothing.
void LoadConfigIni(ParamStore& store, const char* path, const FileNotice& notice);
// The start-up load: the default file, when it exists.
void LoadStartupConfigIni(ParamStore& store, const FileNotice& notice);
