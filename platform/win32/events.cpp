// Events: manual- and auto-reset, named and unnamed.
#include "platform/win32/events.h"

#include "platform/win32/object_names.h"
#include "platform/win32/waitable.h"
#include "platform/win32/windows.h"

namespace tavro::platform {

// Guarded by the sync lock.
struct EventObject {
    bool manual_reset = false;
    bool set = false;
};

namespace {

class EventHandle final : public Waitable {
public:
    EventHandle(std::shared_ptr<EventObject> object, DWORD access) : object_(std::move(object)), access_(access) {}
    bool signalled(std::thread::id) const override { return object_->set; }
    // An auto-reset event lets one waiter through per signal.
    void satisfy(std::thread::id) override {
        if (!object_->manual_reset) object_->set = false;
    }
    bool may_modify() const { return (access_ & EVENT_MODIFY_STATE) != 0; }
    EventObject& object() { return *object_; }

private:
    std::shared_ptr<EventObject> object_;
    DWORD access_;
};

ObjectNames<EventObject>& names() {
    static auto* n = new ObjectNames<EventObject>;
    return *n;
}

std::shared_ptr<EventObject> make_event(bool manual_reset, bool initially_set) {
    auto event = std::make_shared<EventObject>();
    event->manual_reset = manual_reset;
    event->set = initially_set;
    return event;
}

// Creates the named event, or finds it (`existed`).
std::shared_ptr<EventObject> create_or_find(const std::string& name, bool manual_reset, bool initially_set,
                                            bool& existed) {
    return names().create(name, [&] { return make_event(manual_reset, initially_set); }, existed);
}

void change(EventObject& event, bool set) {
    std::lock_guard lock(sync_lock());
    event.set = set;
    if (set) sync_changed();
}

// SetEvent and ResetEvent: the handle must be an event opened for changing it.
BOOL change(HANDLE hEvent, bool set) {
    const auto handle = find_handle_as<EventHandle>(hEvent);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!handle->may_modify()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    change(handle->object(), set);
    return TRUE;
}

}  // namespace

std::shared_ptr<EventObject> named_event(const std::string& name, bool manual_reset, bool initially_set) {
    bool existed = false;
    return create_or_find(name, manual_reset, initially_set, existed);
}

void set_event(EventObject& event) { change(event, true); }

}  // namespace tavro::platform

using namespace tavro::platform;

extern "C" {

// Opening an existing event keeps its type and state, as the system's call does.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName) {
    std::shared_ptr<EventObject> object;
    bool existed = false;
    if (lpName == nullptr) {
        object = make_event(bManualReset != FALSE, bInitialState != FALSE);
    } else {
        object = create_or_find(lpName, bManualReset != FALSE, bInitialState != FALSE, existed);
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return insert_handle(std::make_shared<EventHandle>(std::move(object), EVENT_ALL_ACCESS));
}

HANDLE OpenEventA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
    auto object = names().open(lpName);
    if (!object) return nullptr;
    return insert_handle(std::make_shared<EventHandle>(std::move(object), dwDesiredAccess));
}

BOOL SetEvent(HANDLE hEvent) { return change(hEvent, true); }
BOOL ResetEvent(HANDLE hEvent) { return change(hEvent, false); }

}  // extern "C"
