#pragma once

#include <QtGlobal>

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
    // Start and length in pixels of an event starting at sample, followed by one at next.
    // Inline: drawn rows call it for every change.
    void Extent(quint64 sample, quint64 next, double &start, double &length) const
    {
        const quint64 end = next < sample ? sample : next;
        if (m_firstSample > sample) {
            start = 0;
            length = end > m_firstSample ? static_cast<double>(end - m_firstSample) * m_scale : 0;
        } else {
            start = static_cast<double>(sample - m_firstSample) * m_scale;
            length = static_cast<double>(end - sample) * m_scale;
        }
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
