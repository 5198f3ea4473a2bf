/*
 * Turns a bus value into a height and draws the wave as connected line segments. Setup calls
 * SetupGeometry, which fits the scale and sizes the conversion buffer, so it must run before any
 * event is drawn. DrawRaw joins an event's level to the next event's level, while DrawFolded joins
 * it to the level the previous folded event left in m_previousY. Both take their columns from
 * Horizontal and their heights from Y.
 */
#include "viewer/views/drawing/DrawAnalogLine.h"

#include <QPainter>

#include <cstring>

#include "foundation/text/BigNumberText.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/events/WaveEvent.h"

DrawAnalogLine::DrawAnalogLine() : m_converter(new BigNumberText)
{
}

DrawAnalogLine::~DrawAnalogLine() = default;

void DrawAnalogLine::SetupGeometry()
{
    // The scale follows the row's height and range at every setup, so a changed row height or
    // analog range takes effect at the next drawing.
    const CfgAnalogWave &analog = m_wave->AnalogCfg();
    m_analogScale.Update(static_cast<quint32>(m_wave->GetWidthInBits()), m_height - m_top - m_bottom - 1,
                   analog.GetRangeMinimumValue(), analog.GetRangeMaximumValue());
    m_buffer.assign(static_cast<size_t>(qMax(1, m_wave->GetWidthInBytes())), 0);
}

int DrawAnalogLine::Y(const uchar *value)
{
    const quint32 width = static_cast<quint32>(m_wave->GetWidthInBits());
    const uchar *ordered = value;
    // Radix 4 and 5 values are converted in m_buffer, so the event's own bytes stay unchanged.
    // Flipping the top bit turns two's-complement order into unsigned order: in 4 bits, -1 (1111)
    // becomes 0111 and 0 becomes 1000.
    if (width > 0 && (m_wave->GetRadix() == 4 || m_wave->GetRadix() == 5)) {
        std::memcpy(m_buffer.data(), value, m_buffer.size());
        if (m_wave->GetRadix() == 4)
            m_converter->ToggleTopBitBytes(m_buffer.data(), width, m_buffer.data());
        else
            m_converter->SignBitToOffsetBytes(m_buffer.data(), width, m_buffer.data());
        ordered = m_buffer.data();
    }
    // Pixel rows count downwards, so a larger scaled value gives a smaller y: height 20, top 2 and
    // scaled value 5 give 12.
    return m_height - 1 - m_top - m_analogScale.Scale(ordered);
}

void DrawAnalogLine::Horizontal(const WaveEvent *event, const WaveEvent *next, bool first, bool last, int &x1, int &x2) const
{
    const quint64 sample = event->GetSample();
    double start = 0;
    double end = 0;
    // The last event has no successor, so next is not read for it; its end becomes the row's right
    // edge below.
    Extent(sample, last ? sample : next->GetSample(), start, end);
    // The first event starts at the left edge; the others in the columns of their samples.
    x1 = first ? 0 : SampleAxis::Column(start);
    x2 = last ? m_width - 1 : SampleAxis::Column(end);
}

void DrawAnalogLine::DrawRaw(const WaveEvent *event, const WaveEvent *next, bool first, bool last)
{
    int x1 = 0;
    int x2 = 0;
    Horizontal(event, next, first, last, x1, x2);
    const int y1 = Y(event->Part(0));
    const int y2 = last ? y1 : Y(next->Part(0));
    const QLine lines[2] = {QLine(x1, y1, x2, y1), QLine(x2, y1, x2, y2)};
    m_painter->drawLines(lines, 2);
}

void DrawAnalogLine::DrawFolded(const WaveEvent *event, const WaveEvent *next, bool first, bool last)
{
    int x1 = 0;
    int x2 = 0;
    Horizontal(event, next, first, last, x1, x2);
    const int yF = Y(event->Part(0));
    const int yMin = Y(event->Part(1));
    const int yMax = Y(event->Part(2));
    const int yL = Y(event->Part(3));
    // With no event before it, the first one starts from its own first value, which shrinks the
    // joining stroke to a point. This also drops the level left over from an earlier row, so
    // events must be passed in order, beginning with first set.
    if (first)
        m_previousY = yF;
    const QLine lines[5] = {QLine(x1, m_previousY, x1, yF), QLine(x1, yF, x1, yMin), QLine(x1, yMin, x1, yMax),
                            QLine(x1, yMax, x1, yL), QLine(x1, yL, x2, yL)};
    m_painter->drawLines(lines, 5);
    m_previousY = yL;
}
