#include "import/VcdChunk.h"

void VcdChunk::Clear(int parts)
{
    text.resize(0);
    streams.resize(size_t(parts));
    for (std::vector<quint8>& stream : streams)
        stream.clear();
    endPosition = 0;
    lines = 0;
    hasTime = false;
    firstTime = Line();
    firstTimeValue = 0;
    lastTime = 0;
    stopAtFirstTime = false;
    refused = Line();
    refusedTooLong = false;
}

void VcdChunk::Text::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    // Grown by at least half: pieces differ by a line or so, and new storage is slow to touch.
    const size_t grown = qMax(capacity, m_capacity + m_capacity / 2);
    std::unique_ptr<char[]> data(new char[grown]);
    if (m_size > 0)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = grown;
}
