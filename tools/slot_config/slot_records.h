// What the slot tool knows of each I/O slot, and the three motion modules it
// writes driver keys for.
#pragma once

#include <string_view>

#include "korvx_ioctl.h"  // the module ids
#include "platform/win32/windows.h"

inline constexpr BYTE SLOT_PRESENT = 0x01;     // a supported id was read in the slot
inline constexpr BYTE SLOT_CONFIGURED = 0x02;  // a driver key names the slot
inline constexpr BYTE SLOT_ACTIVE = 0x04;      // a loaded driver names the slot


inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 7;
inline constexpr WORD SLOT_PORT_BASE = 0x2000;
inline constexpr WORD SLOT_PORT_STRIDE = 0x800;

inline constexpr int kModelNameChars = 10;  // with the terminator

struct SlotRecord {
    BYTE flags = 0;
    BYTE moduleId = MODULE_ID_NONE;
    WCHAR modelName[kModelNameChars] = {};
};

struct SupportedModule {
    BYTE id;
    std::u16string_view modelName;
    std::u16string_view prefix;  // of the driver key's name and the stream device
    std::u16string_view dll;
    std::u16string_view friendlyName;
};

inline constexpr SupportedModule kSupportedModules[] = {
    {MODULE_ID_QUEMO, u"QUEMO", u"MOT", u"QUEMO.DLL", u"TALVIK-QUEMO"},
    {MODULE_ID_QUEMOF, u"QUEMOF", u"MOT", u"QUEMO.DLL", u"TALVIK-QUEMOF"},
    {MODULE_ID_TAVROF, u"TAVROF", u"ZEV", u"TAVRO.DLL", u"TALVIK-TAVROF"},
};

// The module of a supported id; null for every other byte.
constexpr const SupportedModule* supported_module(BYTE id) {
    for (const SupportedModule& m : kSupportedModules) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

constexpr WORD slot_port(int slot) { return static_cast<WORD>(SLOT_PORT_BASE + SLOT_PORT_STRIDE * slot); }
