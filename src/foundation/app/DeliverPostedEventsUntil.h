#pragma once

#include <functional>

// Waits on this thread until done answers true, delivering meanwhile the events posted to this
// thread's objects (the requests another thread waits on: queued calls, a zero-time single shot
// among them, calls handed to this thread) and nothing else. No event loop runs: no timer, input,
// window-system or socket event comes, and no deferred deletion; those asked for meanwhile are
// asked for anew once the wait is over, for the event loop (on the application's thread; elsewhere
// they are delivered). For a wait on another thread that a destructor reaches, where an object in
// the middle of its destruction must not be deleted a second time by its own deferred deletion,
// nor a timer reach what is half taken apart.
void DeliverPostedEventsUntil(const std::function<bool()> &done);
