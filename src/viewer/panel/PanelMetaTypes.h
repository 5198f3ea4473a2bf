#pragma once

#include <QMetaType>

#include <atomic>

// The done flag of a request to a GUI-thread companion: set by the companion when it finished,
// read by the waiting requester on its own thread.
struct RequestDone {
    std::atomic<bool> value{false};
    void Set() { value.store(true); }
    bool IsSet() const { return value.load(); }
};

// The argument types of the panel's requests (queued when they come from a worker thread).
class WaveMarker;
Q_DECLARE_METATYPE(RequestDone *)
Q_DECLARE_METATYPE(WaveMarker **)
Q_DECLARE_METATYPE(bool *)
