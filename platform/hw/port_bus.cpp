#include "platform/hw/port_bus.h"

namespace tavro::hw {

void AccessLog::record(const Access& a) {
    std::lock_guard lock(mutex_);
    ring_.push(a);
}

std::vector<Access> AccessLog::entries() const {
    std::vector<Access> out;
    std::lock_guard lock(mutex_);
    out.reserve(ring_.size());
    ring_.for_each([&out](const Access& a) { out.push_back(a); });
    return out;
}

std::uint64_t AccessLog::dropped() const {
    std::lock_guard lock(mutex_);
    return ring_.dropped();
}

void AccessLog::clear() {
    std::lock_guard lock(mutex_);
    ring_.clear();
}

AccessLog& PortBus::map(std::uint16_t base, std::uint16_t length, unsigned stride, PortDevice& device) {
    std::lock_guard lock(mutex_);
    if (stride == 0) stride = 1;
    // The log has its own allocation, so the returned reference survives growth of the window
    // list, until unmap_all destroys it. The device is only pointed to and must outlive the
    // mapping.
    windows_.push_back(Window{base, length, stride, &device, std::make_unique<AccessLog>()});
    return *windows_.back().log;
}

void PortBus::unmap_all() {
    std::lock_guard lock(mutex_);
    windows_.clear();
}

PortBus::Window* PortBus::decode(std::uint16_t port, std::uint16_t& offset) {
    for (auto& w : windows_) {
        if (port < w.base) continue;
        const std::uint32_t delta = port - w.base;
        // With base 0x300 and stride 2, port 0x304 is offset 2 and port 0x305 belongs to no
        // offset.
        if (delta % w.stride != 0) continue;
        const std::uint32_t o = delta / w.stride;
        if (o >= w.length) continue;
        offset = static_cast<std::uint16_t>(o);
        return &w;
    }
    return nullptr;
}

std::uint8_t PortBus::in(std::uint16_t port) {
    std::lock_guard lock(mutex_);
    std::uint16_t offset = 0;
    Window* w = decode(port, offset);
    if (!w) return 0xFF;
    const std::uint8_t v = w->device->read(offset);
    w->log->record({offset, Direction::In, v});
    return v;
}

void PortBus::out(std::uint16_t port, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    std::uint16_t offset = 0;
    Window* w = decode(port, offset);
    if (!w) return;
    w->log->record({offset, Direction::Out, value});
    w->device->write(offset, value);
}

}  // namespace tavro::hw
