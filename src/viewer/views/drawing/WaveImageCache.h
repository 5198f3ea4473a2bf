#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <list>
#include <memory>

// Finished renderings of one row, looked up by what they show: text, colours, selection and (for
// waves) the first sample and scale. Bounded: past MaxEntries the least recently used rendering
// goes; spare entries keep their pixel buffers for the next rendering of the same size.
class WaveImageCache
{
public:
    static constexpr size_t MaxEntries = 16;
    static constexpr size_t MaxSpares = 4;

    const QImage *Find(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                       quint64 firstSample, double scale, bool *shown = nullptr);
    const QImage *FindLabel(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                            bool *shown = nullptr);
    void Insert(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                const QImage &image, quint64 firstSample, double scale);
    void InsertLabel(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                     const QImage &image);
    // Whether a rendering with these keys is stored (no flag or order changes).
    bool Contains(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                  quint64 firstSample, double scale) const;
    void ClearCurrent();
    void Clear();

    size_t Count() const { return m_cached.size(); }
    size_t SpareCount() const { return m_spare.size(); }

private:
    struct Entry {
        QString text;
        QColor background;
        QColor foreground;
        bool selected = false;
        QImage image;
        bool shown = false;
        quint64 firstSample = 0;
        double scale = 0;

        // Texts as strings, colours as values, sample and scale exactly.
        bool Matches(const QString &t, const QColor &b, const QColor &f, bool s, quint64 first, double sc) const
        {
            return text == t && background == b && foreground == f && selected == s && firstSample == first &&
                   scale == sc;
        }
    };
    std::list<Entry>::iterator Lookup(const QString &text, const QColor &background, const QColor &foreground,
                                      bool selected, quint64 firstSample, double scale);
    void MoveToSpare(std::list<Entry>::iterator it);

    std::list<Entry> m_cached; // least recently used first
    std::list<Entry> m_spare;
};
