#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The text of the value changes in a run of consecutive samples: a producer that walks the
// signals one after the other appends each change's line with its sample, then the samples are
// written in time order, each sample's lines in the order they were appended. Walking signal
// after signal keeps each signal's data in the cache for all its changes of the run.
//
// The lines are kept in one buffer in the order they come; Order sorts them by sample (a counting
// sort that keeps the order within a sample), so a run costs a few allocations however many
// samples it covers.
//
// The run's length follows the text it took: it halves after a run that took more than the budget
// and doubles after a whole run that took less than a quarter of it (1 to MaxSamples samples), so
// the memory stays near the budget however many signals change, or near one sample's text.
class ChangeWindow
{
public:
    static constexpr size_t Budget = size_t(16) << 20;
    static constexpr quint64 MaxSamples = 4096;
    static constexpr quint64 FirstSamples = 64;

    explicit ChangeWindow(size_t budget = Budget);
    ~ChangeWindow();
    ChangeWindow(const ChangeWindow &) = delete;
    ChangeWindow &operator=(const ChangeWindow &) = delete;

    // Starts a run at sample first that ends at last at the latest; returns the run's last sample.
    quint64 Begin(quint64 first, quint64 last);
    // Starts a run of exactly the samples first .. last (at most MaxSamples of them), whatever
    // length Begin would give: for a run whose length was chosen elsewhere.
    void Open(quint64 first, quint64 last);
    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    // Room for n characters of a line of sample (First() .. Last()); all n are to be filled. The
    // room stays valid until the next Append.
    char *Append(quint64 sample, size_t n)
    {
        Q_ASSERT(sample >= m_first && sample <= m_last);
        if (m_capacity - m_used < n)
            GrowText(n);
        if (m_lines == m_lineSample.size())
            GrowLines();
        m_lineSample[m_lines] = quint32(sample - m_first);
        m_lineStart[m_lines++] = m_used;
        char *at = m_text.get() + m_used;
        m_used += n;
        return at;
    }
    // Sorts the lines appended by sample; then HasText and CopySample tell each sample's text.
    void Order();
    // Characters appended to the run.
    size_t Bytes() const { return m_used; }
    // Whether the run's i-th sample (0 .. Last() - First()) has lines (after Order).
    bool HasText(size_t i) const { return m_bucket[i + 1] != m_bucket[i]; }
    // The characters of the run's i-th sample's lines (after Order).
    size_t SampleBytes(size_t i) const { return m_sampleBytes[i]; }
    // Copies the run's i-th sample's lines to out (after Order); returns how many characters.
    size_t CopySample(size_t i, char *out) const;
    // Characters the text keeps past its end (short lines are moved that many at once).
    static constexpr size_t Slack = 16;
    // Adapts the next run's length to the text the run took (Bytes(), or the text it made).
    void Ended(size_t total);
    // The length the next run takes at most.
    quint64 Samples() const { return m_samples; }

private:
    void GrowText(size_t n);
    void GrowLines();

    std::unique_ptr<char[]> m_text;
    size_t m_used = 0;
    size_t m_capacity = 0;
    // Per line in the order appended: its sample's offset in the run and where its text starts.
    std::vector<quint32> m_lineSample;
    std::vector<size_t> m_lineStart;
    size_t m_lines = 0;
    // After Order: the lines of sample i are m_order[m_bucket[i] .. m_bucket[i + 1]).
    std::vector<size_t> m_bucket;
    std::vector<size_t> m_order;
    std::vector<size_t> m_place;
    // After Order: the characters of each sample's lines.
    std::vector<size_t> m_sampleBytes;
    quint64 m_first = 0;
    quint64 m_last = 0;
    size_t m_count = 0;
    size_t m_budget;
    quint64 m_samples = FirstSamples;
};
