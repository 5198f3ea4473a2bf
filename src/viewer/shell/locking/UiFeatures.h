#pragma once

#include <QMetaType>

// A lockable feature of a viewer window (see UiLocker); registered as "UiFeatures" so that it can
// travel in queued signals.
using UiFeatures = int;

namespace UiFeature {
enum : int {
    OpenDatabase = 0,
    EditSignals = 1,
    CloseDatabase = 2,
};

// Registers the "UiFeatures" name for queued connections; safe to call more than once.
void RegisterMetaType();
} // namespace UiFeature
