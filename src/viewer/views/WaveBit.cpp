/*
 * Draws a one-bit wave by feeding its raw or folded events, in order, to a DrawSingleBitLine.
 */
#include "viewer/views/WaveBit.h"

#include "viewer/config/WaveCfg.h"
#include "viewer/views/WaveEventBitRaw.h"
#include "viewer/views/WaveEventBitFolded.h"

WaveBit::WaveBit(WaveCfg *wave) : Wave(wave)
{
    SetEvents(new WaveEventList(new WaveEventBitRaw(), new WaveEventBitFolded()));
}

void WaveBit::Render(bool folded)
{
    // The base goes first because Setup stores the raw painter pointer as it stands afterwards.
    Wave::Render(folded);
    m_draw.Setup(m_wave, m_painter.get());
}

void WaveBit::Draw(bool folded)
{
    if (!m_painter)
        return;
    m_draw.SetWidth(m_width);
    m_draw.SetFirstSample(m_firstSample);
    m_draw.SetScale(m_scale);
    m_draw.BeginRow();
    // Carried from event to event: -1 tells the drawer that no event came before, so the first one
    // gets no edge.
    double end = -1;
    ForEachEvent([&](WaveEvent *event, WaveEvent *following, bool, bool last) {
        if (folded)
            m_draw.DrawFolded(event, following, last, end);
        else
            m_draw.DrawRaw(event, following, last, end);
    });
}
