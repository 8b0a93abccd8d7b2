/*
 * Simulates the far side of each COM port in time stamps: a byte from the port goes to the modules
 * that listen at that moment, and their replies reach the port's sink, each with the time its
 * frame ends. The subclasses differ in who listens: every module of a network, or the one slot the
 * latch selects. SerialLines builds and owns the lines.
 */
#include "platform/hw/serial_line.h"

#include <algorithm>

namespace tavro::hw {

Nanos byte_time(const LineRig& line) {
    // In half bits, for the one and a half stop bits.
    static constexpr unsigned kStopHalfBits[] = {2, 3, 4};
    // Eight data bits, no parity and one stop bit give 2 * 9 + 2 = 20 half bits, about 86.8
    // microseconds at 115200 baud. Stop codes above 2 count as two stop bits.
    const unsigned half_bits =
        2u * (1u + line.data_bits + (line.parity != 0 ? 1u : 0u)) + kStopHalfBits[std::min<unsigned>(line.stop_bits, 2)];
    const std::uint32_t baud = std::max<std::uint32_t>(line.baud, 1);
    return static_cast<Nanos>(half_bits) * 1'000'000'000 / (2 * static_cast<Nanos>(baud));
}

void SerialLine::connect(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void SerialLine::disconnect() {
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
}

// Runs without the mutex, because send() takes it for each reply and it is not recursive.
void SerialLine::deliver(std::uint8_t byte, const LineRig& framing) {
    if (!(framing == settings_)) return;
    std::vector<VeskModule*> heard;
    listeners(heard);
    for (VeskModule* m : heard) {
        if (auto reply = m->hear(byte)) send(reply->bytes, reply->delay, reply->gap);
    }
}

void SerialLine::send(std::string_view bytes, Nanos delay, Nanos gap) {
    std::lock_guard lock(mutex_);
    const Nanos frame = byte_time(settings_);
    // A reply starts no earlier than the end of the one before it, so answers from several modules
    // queue up instead of overlapping.
    Nanos at = std::max(clock_.now() + delay, far_free_at_);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) at += gap;
        at += frame;
        // The sink is called at once, with a time that may lie ahead, and under the mutex: it must
        // not call back into connect(), disconnect() or send().
        if (sink_) sink_(at, static_cast<std::uint8_t>(bytes[i]));
    }
    far_free_at_ = std::max(far_free_at_, at);
}

SerialNetwork::SerialNetwork(Clock& clock, const SerialNetworkRig& rig) : SerialLine(clock, rig.line) {
    for (const auto& m : rig.modules) modules_.push_back(std::make_unique<VeskModule>(m));
}

VeskModule* SerialNetwork::module(unsigned address) {
    for (auto& m : modules_)
        if (m->address() == address) return m.get();
    return nullptr;
}

void SerialNetwork::listeners(std::vector<VeskModule*>& out) {
    for (auto& m : modules_) out.push_back(m.get());
}

BackplaneLine::BackplaneLine(Clock& clock, const Rig& rig) : SerialLine(clock, rig.serial.backplane_line) {
    for (unsigned slot = 1; slot < kSlotCount; ++slot) {
        if (rig.slots[slot].module != ModuleKind::Serial) continue;
        VeskModuleRig m = rig.slots[slot].serial;
        // The address in the rig is overridden, since the latch alone picks the module.
        m.address = 0;
        modules_[slot] = std::make_unique<VeskModule>(m);
    }
}

VeskModule* BackplaneLine::module(unsigned slot) { return slot < kSlotCount ? modules_[slot].get() : nullptr; }

void BackplaneLine::listeners(std::vector<VeskModule*>& out) {
    const std::uint8_t latch = routing_ ? routing_() : 0xFF;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        // A latch of 0xF5 has bits 1 and 3 clear, so slot 1 is chosen; if it holds no serial
        // module, nobody hears the byte and slot 3 is not tried.
        if (latch & (1u << slot)) continue;
        if (modules_[slot]) out.push_back(modules_[slot].get());
        return;
    }
}

SerialLines::SerialLines(Clock& clock, const Rig& rig) {
    lines_.resize(rig.serial.ports + 1);
    // The backplane takes its port first; a network on the same port, on one already taken or
    // beyond the last port is dropped.
    if (rig.serial.backplane_port != 0 && rig.serial.backplane_port <= rig.serial.ports) {
        auto line = std::make_unique<BackplaneLine>(clock, rig);
        backplane_ = line.get();
        lines_[rig.serial.backplane_port] = std::move(line);
    }
    for (const auto& net : rig.serial.networks) {
        if (net.port < lines_.size() && !lines_[net.port]) lines_[net.port] = std::make_unique<SerialNetwork>(clock, net);
    }
}

SerialLine* SerialLines::line(unsigned port) { return port < lines_.size() ? lines_[port].get() : nullptr; }

// Null for the backplane's port as well as for an empty one.
SerialNetwork* SerialLines::network(unsigned port) { return dynamic_cast<SerialNetwork*>(line(port)); }

}  // namespace tavro::hw
