#include "viewer/views/WaveEvent.h"

#include <algorithm>
#include <cstring>

#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

WaveEvent::WaveEvent(int widthInBytes, std::initializer_list<quint32> selectors)
    : m_widthInBytes(widthInBytes < 1 ? 1 : widthInBytes), m_selectors(selectors)
{
    m_parts.resize(m_selectors.size(), std::vector<uchar>(static_cast<size_t>(m_widthInBytes), 0));
}

WaveEvent::~WaveEvent() = default;

void WaveEvent::Set(SignalValue *value)
{
    const qint64 sample = value->GetSample();
    SetSample(sample < 0 ? 0 : static_cast<quint64>(sample));
    // The configuration's width may exceed what the value holds (a stale .cfg): copy no more than
    // the value's own bytes and leave the rest zero.
    const SignalDefinition *definition = value->GetDefinition();
    const size_t held = definition ? static_cast<size_t>(std::max(definition->GetWidthInBytes(), 1)) : 1;
    for (size_t i = 0; i < m_selectors.size(); ++i) {
        std::vector<uchar> &out = m_parts[i];
        std::fill(out.begin(), out.end(), uchar(0));
        const uchar *data = value->GetData(m_selectors[i]);
        if (data != nullptr)
            std::memcpy(out.data(), data, std::min(held, out.size()));
    }
}
