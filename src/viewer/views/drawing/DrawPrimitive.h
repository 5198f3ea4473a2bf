#pragma once

#include <QtGlobal>

#include "viewer/views/timescale/SampleAxis.h"

class QPainter;
class WaveCfg;

// What every drawing primitive of a wave row shares: the painter of the row's image, the row's
// configuration and geometry, and the mapping of samples onto pixels (x = (s - first) * scale).
class DrawPrimitive
{
public:
    virtual ~DrawPrimitive();

    void Setup(WaveCfg *wave, QPainter *painter);
    void SetWidth(int width) { m_width = width; }
    void SetFirstSample(quint64 first) { m_firstSample = first; }
    void SetScale(double scale) { m_scale = scale; }

protected:
    virtual void SetupGeometry() {}
    // The positions in pixels of an event starting at sample and followed by one at next: its start
    // (0 when it began before the window) and its end, each the position of its sample on the axis,
    // so that the event's columns are the columns of its samples. Inline: drawn rows call it for
    // every change.
    void Extent(quint64 sample, quint64 next, double &start, double &end) const
    {
        start = SampleAxis::Position(m_firstSample, m_scale, sample);
        end = SampleAxis::Position(m_firstSample, m_scale, next < sample ? sample : next);
    }

    QPainter *m_painter = nullptr;
    WaveCfg *m_wave = nullptr;
    int m_width = 0;
    quint64 m_firstSample = 0;
    double m_scale = 0;
    int m_height = 0;
    int m_top = 0;
    int m_bottom = 0;
};
