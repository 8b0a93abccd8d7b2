#pragma once
// The handle kinds the wait calls wait on: mutexes, events and threads. Their
// state lives under one lock of the process, so that a wait on several
// objects sees all of them at one moment and takes what it waited for in the
// same step (a wait for all takes nothing until every object is ready).
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/win32/handles.h"

namespace tavro::platform {

// The lock of every sync object's state.
std::mutex& sync_lock();
// Wakes every waiter to look again; called with the lock held, after a change
// that may end a wait.
void sync_changed();

class Waitable : public HandleObject {
public:
    // Whether a wait by `self` would end now. With the sync lock held.
    virtual bool signalled(std::thread::id self) const = 0;
    // What ending a wait does to the object: an auto-reset event resets, a
    // mutex is owned. With the sync lock held.
    virtual void satisfy(std::thread::id) {}
    // A wait for all that found this object signalled but another not: what
    // `signalled` took for it is given back. With the sync lock held.
    virtual void withdraw(std::thread::id) {}
    // Whether the object can become signalled without a sync_changed() of
    // this process (a named mutex that another process holds): its waits
    // look again at short intervals.
    virtual bool polled() const { return false; }
};

// WAIT_OBJECT_0 + i for the first signalled object (all of them: WAIT_OBJECT_0),
// WAIT_TIMEOUT when `milliseconds` passed first (INFINITE: never). Timed on the
// host's clock: a wait is a real blocking wait.
DWORD wait_for_objects(std::span<const std::shared_ptr<Waitable>> objects, bool all, DWORD milliseconds);

}  // namespace tavro::platform
