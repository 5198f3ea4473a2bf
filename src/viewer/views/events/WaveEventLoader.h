#pragma once

#include <QtGlobal>

class SdfIntf;
class SignalDataBaseDecoder;
class Wave;

// Loads a wave row's events for the visible window from the database and prepares its image:
// the value valid at the first visible sample, then every change before the last visible sample.
class WaveEventLoader
{
public:
    // False when the signal has no value at the window (nothing to draw). Takes the database lock.
    // level: the folding level to read (0 raw). Clears the row's redraw flag.
    // events (when given) receives the number of events loaded.
    static bool Load(SdfIntf *database, Wave *wave, quint64 first, quint64 last, int width, int level,
                     int *events = nullptr);
    // Reads and draws at once through a decoder of the caller's own on the database's file (no lock
    // taken: the caller keeps the file from changing meanwhile). The events go from the decoder
    // straight to the drawing (the row keeps three of them). False when there was nothing to draw.
    static bool LoadAndDraw(SignalDataBaseDecoder *reader, Wave *wave, quint64 first, quint64 last, int width,
                            int level, int *events = nullptr);
    // Pixels per sample for a window shown over width pixels.
    static double Scale(quint64 first, quint64 last, int width);
};
