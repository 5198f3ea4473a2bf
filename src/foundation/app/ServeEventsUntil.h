#pragma once

#include <functional>

// Runs the thread's event loop (user input aside) until done answers true, asking it every few
// milliseconds, or until timeoutMs have passed (negative: no limit). Returns at once when done
// already holds. True when done held at the end. For a wait on work that reports to this thread
// (queued calls, finished threads) and has no single signal of its end.
bool ServeEventsUntil(const std::function<bool()> &done, int timeoutMs = -1);
