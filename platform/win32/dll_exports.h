#pragma once
// How a DLL bound by ordinal tells the loader its ordinals: it exports the
// table `tavro_dll_ordinals`, ended by an entry with ordinal 0, and
// GetProcAddress(module, MAKEINTRESOURCEA(n)) resolves the name of ordinal n.
#include "platform/win32/windows.h"

extern "C" {

typedef struct _TAVRO_DLL_ORDINAL {
    WORD ordinal;
    const char* name;
} TAVRO_DLL_ORDINAL;

}  // extern "C"

inline constexpr const char* kDllOrdinalTableSymbol = "tavro_dll_ordinals";
