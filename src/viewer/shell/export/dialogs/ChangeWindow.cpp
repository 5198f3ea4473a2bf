#include "viewer/shell/export/dialogs/ChangeWindow.h"

#include <algorithm>
#include <cstring>

ChangeWindow::ChangeWindow(size_t budget) : m_budget(budget) {}

ChangeWindow::~ChangeWindow() = default;

quint64 ChangeWindow::Begin(quint64 first, quint64 last)
{
    m_first = first;
    m_last = last - first < m_samples ? last : first + m_samples - 1;
    m_count = size_t(m_last - m_first + 1);
    if (m_texts.size() < m_count)
        m_texts.resize(m_count);
    for (size_t i = 0; i < m_count; ++i)
        m_texts[i].used = 0;
    return m_last;
}

char *ChangeWindow::Append(quint64 sample, size_t n)
{
    Q_ASSERT(sample >= m_first && sample <= m_last);
    Text &t = m_texts[size_t(sample - m_first)];
    if (t.capacity - t.used < n)
        return Grow(t, n);
    char *at = t.data.get() + t.used;
    t.used += n;
    return at;
}

char *ChangeWindow::Grow(Text &t, size_t n)
{
    const size_t capacity = std::max<size_t>({t.used + n, t.capacity * 2, 256});
    std::unique_ptr<char[]> data(new char[capacity]);
    if (t.used != 0)
        std::memcpy(data.get(), t.data.get(), t.used);
    t.data = std::move(data);
    t.capacity = capacity;
    char *at = t.data.get() + t.used;
    t.used += n;
    return at;
}

void ChangeWindow::Adapt(size_t total)
{
    if (total > m_budget && m_samples > 1) {
        m_samples /= 2;
        // Shorter runs need fewer texts: give back the memory of the samples left out.
        if (m_texts.size() > size_t(m_samples))
            m_texts.resize(size_t(m_samples));
    } else if (total < m_budget / 4 && m_samples < MaxSamples && m_count == size_t(m_samples)) {
        m_samples *= 2;
    }
}
