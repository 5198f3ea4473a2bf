#pragma once

#include "viewer/shell/locking/UiFeatures.h"

#include <atomic>

// One lock or unlock of a feature handed from another thread to the GUI thread: the GUI side
// fills wasLocked and then sets done, which the asking thread polls.
struct UiLockRequest
{
    explicit UiLockRequest(UiFeatures f) : feature(f) { sent.store(true, std::memory_order_release); }
    // Read first by the GUI side: makes the request's fields visible to it.
    bool Received() const { return sent.load(std::memory_order_acquire); }

    std::atomic<bool> sent{false};
    UiFeatures feature = 0;
    bool wasLocked = false;
    std::atomic<bool> done{false};
};
