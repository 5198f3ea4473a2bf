#pragma once

#include <QString>

class WaveView;

// The sample view's frames over a written capture (the main bench's file of n samples): first
// paint, zoom and scroll frames through the view's refresh steps (window, rows of the vertical
// window, paint pass, copy to the screen), events read per frame and memory, at 1, 2 and all
// painting threads.
int RunViewBench(const QString &path, quint64 n);

// The view's refresh steps for a new window of samples, up to and with the paint pass (the copy to
// the screen is the caller's).
void RunViewPass(WaveView *view, quint64 first, quint64 last);
