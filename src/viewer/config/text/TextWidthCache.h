#pragma once

#include <QChar>
#include <QHash>

class QFont;
class QFontMetrics;

// Text widths summed from per-character widths measured once each: texts measured again and
// again (bus values, names) cost one lookup per character. One cache belongs to one user and
// thread; give it its font right after constructing it.
class TextWidthCache
{
public:
    TextWidthCache();
    ~TextWidthCache();
    TextWidthCache(const TextWidthCache &) = delete;
    TextWidthCache &operator=(const TextWidthCache &) = delete;

    // New metrics; widths already cached stay.
    void SetFont(const QFont &font);
    int CharWidth(QChar character);
    int MeasureChar(QChar character);
    // The sum of the characters' widths, without kerning.
    int TextWidth(const QString &text);

private:
    QHash<QChar, int> m_widths;
    QFontMetrics *m_metrics = nullptr;
};
