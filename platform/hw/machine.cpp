#include "platform/hw/machine.h"

namespace tavro::hw {

Machine::Machine(Rig rig, std::unique_ptr<Clock> clock) : rig_(std::move(rig)), clock_(std::move(clock)) {
    // Slot 0 is empty unless the rig's kind takes a card there.
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const SlotRig& s = rig_.slots[slot];
        modules_[slot] = make_module(s.module, *clock_, s);
        if (!modules_[slot]) continue;
        // The window is 0x80 card offsets; with a stride it spreads over more
        // ports but never past the slot's 0x800.
        const unsigned stride = s.stride ? s.stride : 1;
        const unsigned length = std::min<unsigned>(kSlotWindowLength, kSlotPortStride / stride);
        logs_[slot] = &bus_.map(slot_base(slot), static_cast<std::uint16_t>(length), stride, *modules_[slot]);
    }
    board_ = std::make_unique<Board>(rig_, *clock_, bus_);
    serial_ = std::make_unique<SerialLines>(*clock_, rig_);
    if (BackplaneLine* line = serial_->backplane())
        line->set_routing([this] { return board_->backplane().state().routing; });
}

PortDevice* Machine::module(unsigned slot) { return slot < kSlotCount ? modules_[slot].get() : nullptr; }

TavroFModule* Machine::tavrof(unsigned slot) { return dynamic_cast<TavroFModule*>(module(slot)); }

ParallelDioModule* Machine::dio(unsigned slot) { return dynamic_cast<ParallelDioModule*>(module(slot)); }

}  // namespace tavro::hw
