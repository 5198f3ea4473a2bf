#include "viewer/shell/export/dialogs/ChangeWindow.h"

#include <algorithm>
#include <cstring>

ChangeWindow::ChangeWindow(size_t budget) : m_budget(budget) {}

ChangeWindow::~ChangeWindow() = default;

quint64 ChangeWindow::Begin(quint64 first, quint64 last)
{
    Open(first, last - first < m_samples ? last : first + m_samples - 1);
    return m_last;
}

void ChangeWindow::Open(quint64 first, quint64 last)
{
    Q_ASSERT(last >= first && last - first < MaxSamples);
    m_first = first;
    m_last = last;
    m_count = size_t(m_last - m_first + 1);
    m_used = 0;
    m_lines = 0;
}

void ChangeWindow::GrowText(size_t n)
{
    const size_t capacity = std::max<size_t>({m_used + n, m_capacity * 2, 4096});
    // Short lines are copied Slack characters at a time: the text has them past its end.
    std::unique_ptr<char[]> text(new char[capacity + Slack]());
    if (m_used != 0)
        std::memcpy(text.get(), m_text.get(), m_used);
    m_text = std::move(text);
    m_capacity = capacity;
}

void ChangeWindow::GrowLines()
{
    const size_t lines = std::max<size_t>(256, m_lineSample.size() * 2);
    m_lineSample.resize(lines);
    m_lineStart.resize(lines);
}

void ChangeWindow::Order()
{
    // Counting sort by sample: the lines of a sample keep the order they were appended in.
    m_bucket.assign(m_count + 1, 0);
    m_sampleBytes.assign(m_count, 0);
    for (size_t k = 0; k < m_lines; ++k) {
        const quint32 i = m_lineSample[k];
        ++m_bucket[i + 1];
        m_sampleBytes[i] += (k + 1 < m_lines ? m_lineStart[k + 1] : m_used) - m_lineStart[k];
    }
    for (size_t i = 0; i < m_count; ++i)
        m_bucket[i + 1] += m_bucket[i];
    if (m_order.size() < m_lines)
        m_order.resize(m_lines);
    // Each sample's next free place in m_order, taken from the starts of the buckets.
    m_place.assign(m_bucket.begin(), m_bucket.end() - 1);
    for (size_t k = 0; k < m_lines; ++k)
        m_order[m_place[m_lineSample[k]]++] = k;
}

size_t ChangeWindow::CopySample(size_t i, char *out) const
{
    char *at = out;
    char *const end = out + m_sampleBytes[i];
    for (size_t b = m_bucket[i]; b < m_bucket[i + 1]; ++b) {
        const size_t k = m_order[b];
        const size_t n = (k + 1 < m_lines ? m_lineStart[k + 1] : m_used) - m_lineStart[k];
        const char *from = m_text.get() + m_lineStart[k];
        // A short line is moved Slack characters at once (one fixed-size move instead of a call
        // per line) where the sample's text goes on that far: the next lines overwrite what
        // lands past it, and nothing past the sample's text is touched.
        if (n <= Slack && size_t(end - at) >= Slack)
            std::memcpy(at, from, Slack);
        else
            std::memcpy(at, from, n);
        at += n;
    }
    return size_t(at - out);
}

void ChangeWindow::Ended(size_t total)
{
    if (total > m_budget && m_samples > 1)
        m_samples /= 2;
    else if (total < m_budget / 4 && m_samples < MaxSamples && m_count == size_t(m_samples))
        m_samples *= 2;
}
