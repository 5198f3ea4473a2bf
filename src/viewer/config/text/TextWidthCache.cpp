/*
 * Sums text widths from a table of character widths that fills as new characters turn up. SetFont
 * must come first: until then each unmeasured character counts as 0 and is not stored, so it is
 * measured properly once a font is set.
 */
#include "viewer/config/text/TextWidthCache.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

TextWidthCache::TextWidthCache() = default;

TextWidthCache::~TextWidthCache()
{
    delete m_metrics;
}

void TextWidthCache::SetFont(const QFont &font)
{
    delete m_metrics;
    m_metrics = new QFontMetrics(font);
}

int TextWidthCache::CharWidth(QChar character)
{
    const auto it = m_widths.constFind(character);
    // A stored -1 counts as not measured and leads to a new measurement.
    if (it != m_widths.constEnd() && *it != -1)
        return *it;
    return MeasureChar(character);
}

int TextWidthCache::MeasureChar(QChar character)
{
    // Without a font there is nothing to measure with; nothing is cached then.
    if (m_metrics == nullptr)
        return 0;
    const int width = m_metrics->horizontalAdvance(character);
    m_widths.insert(character, width);
    return width;
}

int TextWidthCache::TextWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += CharWidth(c);
    return width;
}
