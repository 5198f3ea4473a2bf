/*
 * Prepares what a drawing class needs for one row: Setup takes the wave, painter, height and
 * spacings, and Extent turns samples into pixels.
 */
#include "viewer/views/DrawPrimitive.h"

#include "viewer/config/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"

DrawPrimitive::~DrawPrimitive() = default;

void DrawPrimitive::Setup(WaveCfg *wave, QPainter *painter)
{
    m_wave = wave;
    m_painter = painter;
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    m_height = wave->GetHeight();
    m_top = static_cast<int>(settings->WaveSpacingTop());
    m_bottom = static_cast<int>(settings->WaveSpacingBottom());
    SetupGeometry();
}

// With m_firstSample 100 and m_scale 2, samples 104 to 110 give start 8 and length 12, while 90 to
// 110 are cut at the left edge to start 0 and length 20.
void DrawPrimitive::Extent(quint64 sample, quint64 next, double &start, double &length) const
{
    // A next before sample counts as zero length; the unsigned subtraction below would wrap
    // otherwise.
    const quint64 end = next < sample ? sample : next;
    if (m_firstSample > sample) {
        start = 0;
        length = end > m_firstSample ? static_cast<double>(end - m_firstSample) * m_scale : 0;
    } else {
        start = static_cast<double>(sample - m_firstSample) * m_scale;
        length = static_cast<double>(end - sample) * m_scale;
    }
}
