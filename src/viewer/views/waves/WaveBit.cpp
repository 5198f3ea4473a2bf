#include "viewer/views/waves/WaveBit.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/events/WaveEventBitRaw.h"
#include "viewer/views/events/WaveEventBitFolded.h"

WaveBit::WaveBit(WaveCfg *wave) : Wave(wave)
{
    SetEvents(new WaveEventList(new WaveEventBitRaw(), new WaveEventBitFolded()));
}

void WaveBit::Render(bool folded)
{
    Wave::Render(folded);
    m_draw.Setup(m_wave, m_painter.get());
}

namespace {
// The level an event draws: a raw value's byte, a folded group's last level (as its events keep).
uchar Level(const uchar *value, bool folded)
{
    return folded ? uchar((value[0] >> 1) & 1u) : value[0];
}
} // namespace

void WaveBit::BeginDrawing()
{
    m_draw.SetWidth(m_width);
    m_draw.SetFirstSample(m_firstSample);
    m_draw.SetScale(m_scale);
    m_draw.BeginRow();
}

bool WaveBit::DrawRuns(bool folded, const RunFeed &feed)
{
    if (!m_painter || !m_events)
        return true;
    BeginDrawing();
    // The first event was read through its value object; the changes come straight from the
    // decoded blocks, each drawn once the start of the one after it is known.
    const WaveEvent *first = m_events->First(false);
    if (!first->IsValid())
        return true;
    quint64 sample = first->GetSample();
    uchar level = folded ? first->Part(1)[0] : first->Part(0)[0];
    double end = -1;
    for (BlockRun run = feed(); run.count != 0; run = feed()) {
        const uchar *value = run.values;
        for (quint32 i = 0; i < run.count; ++i, value += run.valueSize) {
            const quint64 next = quint64(run.samples[i]);
            m_draw.DrawInnerEvent(sample, next, level, end);
            sample = next;
            level = Level(value, folded);
        }
    }
    m_draw.DrawEvent(sample, sample, true, level, end);
    return true;
}

void WaveBit::Draw(bool folded)
{
    if (!m_painter)
        return;
    BeginDrawing();
    double end = -1;
    ForEachEvent([&](WaveEvent *event, WaveEvent *following, bool, bool last) {
        if (folded)
            m_draw.DrawFolded(event, following, last, end);
        else
            m_draw.DrawRaw(event, following, last, end);
    });
}
