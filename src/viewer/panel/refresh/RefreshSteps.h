#pragma once

#include <QVector>

// What a refresh pass does for a code: the steps of the panel, in order, with their arguments.
// Codes outside 0..27 (and 5, 23) have no step; the pass still ends with a repaint.
namespace RefreshSteps {
enum Step : int {
    ClearViews,          // X
    ShowFullRange,       // F
    UpdateMarkers,       // M(reset, keepEmpty)
    UpdateLayout,        // L
    UpdateVisibleObjects,// V
    UpdateVScrollbar,    // S
    ResetVerticalOffset, // S0
    UpdateWaveObjects,   // W
    UpdateNameLabels,    // N(remeasure, redrawAll, invalidate)
    UpdateValuesAtMarker,// A(remeasure, redrawAll, invalidate)
    UpdateTimeScale,     // T(enable)
    PaintSamples,        // P(force, invalidate)
    ReapplyVisibleRange, // R
    Unlock,              // U(feature)
};

struct Entry {
    Step step;
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const Entry &o) const { return step == o.step && a == o.a && b == o.b && c == o.c; }
};

QVector<Entry> ForCode(int code);
} // namespace RefreshSteps
