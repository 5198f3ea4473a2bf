/*
 * Draws a bus row cell by cell. Render readies the image and the cell drawer, then Draw hands over
 * each loaded event with its follower.
 */
#include "viewer/views/waves/WaveBus.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/events/WaveEventBusRaw.h"
#include "viewer/views/events/WaveEventBusFolded.h"

WaveBus::WaveBus(WaveCfg *wave) : Wave(wave)
{
    SetEvents(new WaveEventList(new WaveEventBusRaw(wave->GetWidthInBytes()), new WaveEventBusFolded(wave->GetWidthInBytes())));
}

void WaveBus::Render(bool folded)
{
    // Runs first because it may replace the painter that Setup receives.
    Wave::Render(folded);
    m_draw.Setup(m_wave, m_painter.get());
}

void WaveBus::Draw(bool folded)
{
    if (!m_painter)
        return;
    m_draw.SetWidth(m_width);
    m_draw.SetFirstSample(m_firstSample);
    m_draw.SetScale(m_scale);
    // Captured by reference below, so one variable serves all events of the row.
    int end = -1;
    ForEachEvent([&](WaveEvent *event, WaveEvent *following, bool, bool last) {
        if (folded)
            m_draw.DrawFolded(event, following, last, end);
        else
            m_draw.DrawRaw(event, following, last, end);
    });
}
