#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// The text of the value changes in a run of consecutive samples, kept sample by sample: a
// producer that walks the signals one after the other appends each change's text to its sample,
// then the samples are written in time order. Walking signal after signal keeps each signal's
// data in the cache for all its changes of the run; the text of one sample stays in the order the
// signals were walked.
//
// The run's length follows the text it took: it halves after a run that took more than the budget
// and doubles after a whole run that took less than a quarter of it (1 to MaxSamples samples), so
// the memory stays near the budget however many signals change, or near one sample's text.
class ChangeWindow
{
public:
    static constexpr size_t Budget = size_t(16) << 20;
    static constexpr quint64 MaxSamples = 4096;

    explicit ChangeWindow(size_t budget = Budget);
    ~ChangeWindow();
    ChangeWindow(const ChangeWindow &) = delete;
    ChangeWindow &operator=(const ChangeWindow &) = delete;

    // Starts a run at sample first that ends at last at the latest; returns the run's last sample.
    quint64 Begin(quint64 first, quint64 last);
    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    // Room for n characters at the end of the text of sample (First() .. Last()); all n are to be
    // filled.
    char *Append(quint64 sample, size_t n);
    // Calls write(sample, text, size) for every sample of the run that has text, in time order, and
    // adapts the next run's length.
    template <class Write> void Flush(Write &&write)
    {
        size_t total = 0;
        for (size_t i = 0; i < m_count; ++i) {
            Text &t = m_texts[i];
            if (t.used == 0)
                continue;
            write(m_first + i, t.data.get(), t.used);
            total += t.used;
            t.used = 0;
        }
        Adapt(total);
    }
    // The length the next run takes at most.
    quint64 Samples() const { return m_samples; }

private:
    struct Text
    {
        std::unique_ptr<char[]> data;
        size_t used = 0;
        size_t capacity = 0;
    };
    void Adapt(size_t total);
    static char *Grow(Text &t, size_t n);

    std::vector<Text> m_texts;
    quint64 m_first = 0;
    quint64 m_last = 0;
    size_t m_count = 0;
    size_t m_budget;
    quint64 m_samples = 64;
};
