// User-mode port instructions and the port-access service "\\.\hwgate" that
// grants them on Brano XP embedded and turns the slots' interrupts into
// signals of the events "VAM_SLOT_EVENT_<slot>".
#include "platform/win32/port_access.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "platform/boot/controller.h"
#include "platform/win32/devices.h"
#include "platform/win32/events.h"

namespace tavro::platform {
namespace {

constexpr char kServiceName[] = "hwgate";
constexpr char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

std::atomic<unsigned> open_handles{0};
std::atomic<std::uint64_t> refused{0};

// The service's own references keep the slot events' names from boot to
// shutdown, whether or not anything in the process has them open.
using SlotEvents = std::array<std::shared_ptr<EventObject>, 8>;

// Opening the service for reading grants the process port I/O until the
// handle is closed.
class PortService final : public DeviceNode {
public:
    OpenToken open(DWORD access, DWORD, DWORD& error) override {
        if ((access & GENERIC_READ) == 0) {
            error = ERROR_ACCESS_DENIED;
            return 0;
        }
        open_handles.fetch_add(1, std::memory_order_acq_rel);
        return 1;
    }
    DWORD ioctl(OpenToken, DWORD, void*, DWORD, void*, DWORD, DWORD*) override { return ERROR_INVALID_FUNCTION; }
    void close(OpenToken) override { open_handles.fetch_sub(1, std::memory_order_acq_rel); }
};

bool granted(Controller& c) {
    if (c.kind() != hw::PlatformKind::BranoXpe) return true;
    if (open_handles.load(std::memory_order_acquire) != 0) return true;
    refused.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// The boot of Brano XP embedded starts the service and writes the processor's
// name, which the rig gives, into the hardware description.
void start(Controller& c) {
    refused.store(0, std::memory_order_relaxed);
    c.registry().set_string(kProcessorKey, "ProcessorNameString", c.rig().board.processor_name);
    register_device(kServiceName, std::make_shared<PortService>());
    if (!c.rig().board.slot_events) return;
    auto events = std::make_shared<SlotEvents>();
    for (unsigned s = 0; s < events->size(); ++s)
        (*events)[s] = named_event("VAM_SLOT_EVENT_" + std::to_string(s), false, false);
    c.machine().board().backplane().set_interrupt_sink([events](unsigned slot) { set_event(*(*events)[slot]); });
}

void stop(Controller& c) {
    c.machine().board().backplane().set_interrupt_sink(nullptr);
    unregister_device(kServiceName);
}

const bool registered = register_driver_stage({"port-access-service", {hw::PlatformKind::BranoXpe}, start, stop});

}  // namespace

std::uint8_t user_port_in(std::uint16_t port) {
    Controller& c = controller();
    if (!granted(c)) return 0xFF;
    return c.machine().bus().in(port);
}

void user_port_out(std::uint16_t port, std::uint8_t value) {
    Controller& c = controller();
    if (!granted(c)) return;
    c.machine().bus().out(port, value);
}

std::uint16_t user_port_in_word(std::uint16_t port) {
    const std::uint8_t low = user_port_in(port);
    const std::uint8_t high = user_port_in(static_cast<std::uint16_t>(port + 1));
    return static_cast<std::uint16_t>(low | high << 8);
}

void user_port_out_word(std::uint16_t port, std::uint16_t value) {
    user_port_out(port, static_cast<std::uint8_t>(value & 0xFF));
    user_port_out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

bool user_port_access_granted() {
    return controller().kind() != hw::PlatformKind::BranoXpe || open_handles.load(std::memory_order_acquire) != 0;
}

std::uint64_t ungranted_port_accesses() { return refused.load(std::memory_order_relaxed); }

unsigned port_service_handles() { return open_handles.load(std::memory_order_acquire); }

}  // namespace tavro::platform
