// Resource and control numbers of Cadrel.
#pragma once

#include "platform/ui/values.h"

inline constexpr UINT IDD_SLOT_CONFIG = 102;
inline constexpr int IDB_SLOT_IMAGES = 129;
inline constexpr int IDI_MODULES = 132;    // the picture at the dialog's top left
inline constexpr int IDI_TOOL_ICON = 133;  // the window's large and small icon

inline constexpr int IDC_SLOT_TREE = 1000;
// Row s (0 to 7) has IDC_ADD_REG0 + 2s and IDC_DELETE_REG0 + 2s.
inline constexpr int IDC_ADD_REG0 = 1001;
inline constexpr int IDC_DELETE_REG0 = 1002;
inline constexpr int IDC_UPDATE_REGISTRIES = 1025;
inline constexpr int IDC_FLUSH_REGISTRY = 1026;
inline constexpr int IDC_EXIT = 1027;

inline constexpr int kRows = 8;  // row 0 is the CPU, rows 1 to 7 the I/O slots
inline constexpr int kSlotImageWidth = 17;

// The pictures of IDB_SLOT_IMAGES, by what each shows.
enum SlotImage : int {
    kImageCardLoaded = 0,       // module, driver key and loaded driver
    kImageCardNotLoaded = 1,    // module and driver key, no driver loaded
    kImageCardNoKey = 2,        // module without a driver key
    kImageCardRemoved = 3,      // a driver key names the slot, no module there
    kImageChip = 4,
    kImageChipWarning = 5,
    kImageCpu = 6,              // slot 0
    kImageUnsupported = 7,      // no supported module and no key
};

constexpr int add_box(int row) { return IDC_ADD_REG0 + 2 * row; }
constexpr int delete_box(int row) { return IDC_DELETE_REG0 + 2 * row; }
