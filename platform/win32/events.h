#pragma once
// Events the platform itself keeps: the port-access service's slot events,
// which it creates at its start and signals when a slot interrupts. A name
// exists while its object lives (a platform reference or an open handle).
#include <memory>
#include <string>

namespace tavro::platform {

struct EventObject;

// The named event `name`, created when nothing in the process holds it yet.
std::shared_ptr<EventObject> named_event(const std::string& name, bool manual_reset, bool initially_set);
void set_event(EventObject& event);

}  // namespace tavro::platform
