/*
 * Stores a sample number and up to four equally wide value parts side by side in one block. The
 * constructor fixes the selectors and chooses inline or heap storage once; Set then overwrites the
 * same bytes for each new value.
 */
#include "viewer/views/events/WaveEvent.h"

#include <algorithm>
#include <cstring>

#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

WaveEvent::WaveEvent(int widthInBytes, std::initializer_list<quint32> selectors)
    : m_widthInBytes(widthInBytes < 1 ? 1 : widthInBytes)
{
    for (quint32 selector : selectors) {
        // Selectors beyond MaxParts are ignored.
        if (m_partCount < MaxParts)
            m_selectors[m_partCount++] = static_cast<quint8>(selector);
    }
    const size_t bytes = static_cast<size_t>(m_partCount) * static_cast<size_t>(m_widthInBytes);
    // Zeroed like the inline bytes. Four parts of 4 bytes make 16 and stay inline; at 5 bytes each
    // they need 20 and go to the heap.
    if (bytes > static_cast<size_t>(InlineBytes))
        m_heap.reset(new uchar[bytes]());
}

WaveEvent::~WaveEvent() = default;

void WaveEvent::Set(SignalValue *value)
{
    const qint64 sample = value->GetSample();
    // A negative sample would turn into a huge unsigned number, so it becomes 0.
    SetSample(sample < 0 ? 0 : static_cast<quint64>(sample));
    // The configuration's width may exceed what the value holds (a stale .cfg): copy no more than
    // the value's own bytes and leave the rest zero.
    const SignalDefinition *definition = value->GetDefinition();
    // Without a definition a single byte is taken. With 2 bytes held and a width of 4, two are
    // copied and two zeroed.
    const size_t held = definition ? static_cast<size_t>(std::max(definition->GetWidthInBytes(), 1)) : 1;
    const size_t width = static_cast<size_t>(m_widthInBytes);
    const size_t copied = std::min(held, width);
    for (size_t i = 0; i < m_partCount; ++i) {
        uchar *out = PartData(i);
        const uchar *data = value->GetData(m_selectors[i]);
        if (data != nullptr)
            std::memcpy(out, data, copied);
        else
            std::memset(out, 0, copied);
        if (copied < width)
            std::memset(out + copied, 0, width - copied);
    }
}
