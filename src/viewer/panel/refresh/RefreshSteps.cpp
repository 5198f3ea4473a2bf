/*
 * Maps a refresh code to the ordered steps of its pass. The short helpers build one entry each, so
 * a case reads as its sequence, and arguments a step does not take stay 0.
 */
#include "viewer/panel/refresh/RefreshSteps.h"

namespace RefreshSteps {

namespace {
Entry X() { return {ClearViews}; }
Entry F() { return {ShowFullRange}; }
Entry M(int reset, int keepEmpty) { return {UpdateMarkers, reset, keepEmpty}; }
Entry L() { return {UpdateLayout}; }
Entry V() { return {UpdateVisibleObjects}; }
Entry S() { return {UpdateVScrollbar}; }
Entry S0() { return {ResetVerticalOffset}; }
Entry W() { return {UpdateWaveObjects}; }
Entry N(int r, int d, int i) { return {UpdateNameLabels, r, d, i}; }
Entry A(int r, int d, int i) { return {UpdateValuesAtMarker, r, d, i}; }
Entry T(int e) { return {UpdateTimeScale, e}; }
Entry P(int f, int i) { return {PaintSamples, f, i}; }
Entry R() { return {ReapplyVisibleRange}; }
Entry U(int n) { return {Unlock, n}; }
} // namespace

QVector<Entry> ForCode(int code)
{
    switch (code) {
    case 0: return {M(1, 1), L(), V(), S(), W(), N(1, 1, 0), A(1, 1, 0), T(1), P(1, 0), U(0)};
    case 1: return {X(), V(), S(), W(), N(1, 0, 0), A(0, 0, 0), P(0, 0), T(1), U(1)};
    // U(2) comes last, so the feature is released only after the steps before it have run.
    case 2: return {X(), F(), M(1, 0), L(), V(), S0(), W(), N(0, 1, 0), A(0, 1, 0), T(0), P(1, 0), U(2)};
    // Markers follow the layout step here, which has set their area by then.
    case 3: return {L(), S(), W(), N(0, 1, 0), A(0, 1, 0), P(1, 0), M(0, 0)};
    case 4: return {P(1, 0)};
    case 6: return {N(1, 0, 0), A(1, 0, 0)};
    case 7: return {A(0, 0, 0)};
    case 8: return {N(0, 0, 0), A(0, 0, 0), P(0, 0)};
    // The one code that passes the invalidate argument, to the labels, the values and the painting
    // alike.
    case 9: return {W(), N(0, 0, 1), A(1, 0, 1), P(0, 1)};
    case 10:
    case 11: return {X(), V(), S(), W(), N(1, 0, 0), A(1, 0, 0), P(0, 0), T(1)};
    case 12:
    case 13:
    case 17:
    case 18: return {X(), V(), S(), W(), N(0, 0, 0), A(0, 0, 0), P(0, 0), T(1)};
    // The same as code 0, but ending with M(0, 0) in place of the unlock.
    case 14: return {M(1, 1), L(), V(), S(), W(), N(1, 1, 0), A(1, 1, 0), T(1), P(1, 0), M(0, 0)};
    case 15: return {V(), S(), W(), N(1, 1, 0), A(1, 1, 0), T(1), P(1, 0)};
    case 16:
    case 20: return {N(0, 0, 0), A(0, 0, 0), P(0, 0)};
    // The same as code 1 without its unlock.
    case 19: return {X(), V(), S(), W(), N(1, 0, 0), A(0, 0, 0), P(0, 0), T(1)};
    case 21: return {A(0, 0, 0)};
    case 22:
    case 24:
    case 25: return {X(), V(), S(), W(), N(1, 0, 0), A(0, 0, 0), P(0, 0)};
    // R stands before P, so that the samples are painted for the window just applied again.
    case 26: return {X(), L(), M(0, 0), V(), S(), W(), N(1, 1, 0), A(1, 1, 0), T(1), R(), P(1, 0)};
    case 27: return {N(1, 0, 0), A(0, 1, 0), P(1, 0)};
    default: return {};
    }
}

} // namespace RefreshSteps
