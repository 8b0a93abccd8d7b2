// The binary per-slot configuration file of the Selvo build: the file the
// library's tavro_load_config reads, written from and read into the store.
#pragma once

#include "utilities/motion/config_entry.h"
#include "utilities/motion/param_store.h"

inline constexpr const char16_t* kDefaultConfigBinPath = u"\\System_Disk\\Talvik\\System\\TAVRO_Config.bin";

// Writes a temporary file beside `path` and puts it in place only when all
// 480 bytes are written, so a failed save keeps the old file whole.
void SaveConfigBin(const ParamStore& store, const char16_t* path, const FileNotice& notice);
// Loads a file that holds a record for every scanned card, and programs every
// axis; any other file changes nothing.
void LoadConfigBin(ParamStore& store, const char16_t* path, const FileNotice& notice);
// The start-up load: the default file, when it exists.
void LoadStartupConfigBin(ParamStore& store, const FileNotice& notice);
