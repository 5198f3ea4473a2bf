#pragma once

#include <QMetaType>

#include <atomic>

// The done flag of a request to a GUI-thread companion: set by the companion when it finished,
// read by the waiting requester on its own thread.
// Made right before the request is sent, and taken first by the companion: the release store of
// the constructor and the companion's acquire load order what the requester did before (its
// arguments, the stack the flag lives on) before the companion's work. Qt's event queue orders
// them too, but with locks inside the Qt library, which the thread sanitizer cannot see.
struct RequestDone {
    RequestDone() { value.store(false, std::memory_order_release); }
    RequestDone(const RequestDone &) = delete;
    RequestDone &operator=(const RequestDone &) = delete;

    std::atomic<bool> value{false};
    void Taken() const { (void)value.load(std::memory_order_acquire); }
    void Set() { value.store(true); }
    bool IsSet() const { return value.load(); }
};

// The argument types of the panel's requests (queued when they come from a worker thread).
class WaveMarker;
Q_DECLARE_METATYPE(RequestDone *)
Q_DECLARE_METATYPE(WaveMarker **)
Q_DECLARE_METATYPE(bool *)
