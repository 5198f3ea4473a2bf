#pragma once

#include "viewer/shell/UiFeatures.h"

#include <atomic>

// One lock or unlock of a feature handed from another thread to the GUI thread: the GUI side
// fills wasLocked and then sets done, which the asking thread polls.
struct UiLockRequest
{
    UiFeatures feature = 0;
    bool wasLocked = false;
    std::atomic<bool> done{false};
};
