#pragma once

#include <QtGlobal>

// A value query: which signal, at which sample, at which folding level (0 = raw values,
// L = values folded over 16^L samples). Kept by the caller and passed by pointer.
struct SignalValueRequest
{
    quint32 signalId = 0;
    quint64 sample = 0;
    quint8 level = 0;
};
