#pragma once

#include <QtGlobal>

// The arithmetic of the sample view's window: the horizontal scroll model over the window's centre,
// the window a centre gives, and the folding level for a number of samples per pixel.
class SampleWindow
{
public:
    struct Horizontal {
        quint64 value = 0; // centre sample
        quint64 minimum = 0;
        quint64 maximum = 0;
        quint64 pageStep = 0;
        quint64 singleStep = 0;
    };

    // The model for showing first..last of n samples; all zero when everything (or nothing) is shown.
    static Horizontal Model(quint64 n, quint64 first, quint64 last);
    // The window around a centre the scroll bar gives: clamped to [minimum, maximum]; the whole
    // database when the model's maximum is 0. last >= first always.
    static void WindowAt(const Horizontal &model, quint64 centre, quint64 n, quint64 &first, quint64 &last);
    // The centre after steps single steps towards the start or the end, clamped after each step.
    static quint64 Step(const Horizontal &model, bool towardsStart, int steps);
    // Levels read for (last + 1 - first) samples over width pixels: each level folds 16 samples.
    static int FoldingLevel(quint64 first, quint64 last, int width, int maxLevel);
    // The vertical offset after a drag by dy pixels (positive: downwards, showing earlier rows).
    static int DragVertical(int offset, int dy, int maximum);
};
