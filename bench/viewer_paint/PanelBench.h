#pragma once

#include <QString>

// Opens a capture in an offscreen wave panel with a 2000-pixel sample area and measures the
// action road: open to first paint, frames of zoom and scroll actions (queued to repainted),
// events read per frame and memory, with the given number of painting threads (0: all cores).
int RunPanelBench(const QString &path, quint64 samples, int workers);
