// The slot tool's model: which module each slot 1 to 7 holds, which slots a
// driver key under Drivers\BuiltIn names and which a loaded driver names;
// and the writing and deleting of a slot's driver key. The dialog owns one
// and shows its records; the model tells of a failed key operation through
// the notice it is given (the dialog's message box).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "tools/slot_config/registry_key.h"
#include "tools/slot_config/slot_records.h"

class SlotModel {
public:
    using Notice = std::function<void(LPCWSTR text)>;

    explicit SlotModel(Notice notice);

    // Reads each slot's module id byte once; slots 1 to 7 whatever the
    // controller's slot count.
    void ScanSlots();
    // SLOT_CONFIGURED from the driver key of each slot with a supported module.
    void ReadBuiltInKeys();
    // SLOT_ACTIVE from the device manager's list of loaded drivers.
    void ReadActiveDrivers();
    void AddDriverKey(int slot);
    void DeleteDriverKey(int slot);

    // Slot 1 to 7.
    const SlotRecord& record(int slot) const { return slotRecords[static_cast<std::size_t>(slot - kFirstSlot)]; }

private:
    static constexpr int kKeyNameChars = 8;  // "ZEV8" and the terminator, with room

    SlotRecord& at(int slot) { return slotRecords[static_cast<std::size_t>(slot - kFirstSlot)]; }
    // The sub-key of Drivers\BuiltIn to delete for the slot: its own module's
    // key, or for a slot without a supported module the key that marked it
    // configured. Empty when there is none.
    std::u16string KeyToDelete(int slot) const;
    // Deletes the sub-key of Drivers\BuiltIn (open in `builtIn`); when that
    // fails, or the root is not open, empties the still open key of its values.
    void RemoveKey(RegistryKey& builtIn, RegistryKey& key, LPCWSTR name);

    std::array<SlotRecord, kLastSlot> slotRecords{};
    // Per slot: the name of the driver key that set its SLOT_CONFIGURED.
    std::array<std::array<WCHAR, kKeyNameChars>, kLastSlot> configuredBy{};
    Notice notice_;
};
