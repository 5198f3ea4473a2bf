/*
 * Draws an analog row as a line. Render readies the image and hands its painter to the line
 * drawer, then Draw passes on each loaded event with its follower, raw or folded.
 */
#include "viewer/views/waves/WaveAnalog.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/events/WaveEventAnalogRaw.h"
#include "viewer/views/events/WaveEventAnalogFolded.h"

WaveAnalog::WaveAnalog(WaveCfg *wave) : Wave(wave)
{
    SetEvents(new WaveEventList(new WaveEventAnalogRaw(wave->GetWidthInBytes()), new WaveEventAnalogFolded(wave->GetWidthInBytes())));
}

void WaveAnalog::Render(bool folded)
{
    // The base may replace the painter, so Setup must come after it to get the current one.
    Wave::Render(folded);
    m_draw.Setup(m_wave, m_painter.get());
}

void WaveAnalog::Draw(bool folded)
{
    if (!m_painter)
        return;
    m_draw.SetWidth(m_width);
    m_draw.SetFirstSample(m_firstSample);
    m_draw.SetScale(m_scale);
    ForEachEvent([&](WaveEvent *event, WaveEvent *following, bool first, bool last) {
        if (folded)
            m_draw.DrawFolded(event, following, first, last);
        else
            m_draw.DrawRaw(event, following, first, last);
    });
}
