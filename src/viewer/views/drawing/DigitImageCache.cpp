/*
 * Builds number labels by copying ready-made glyph images side by side instead of drawing text
 * each time. Ensure has to run before Number: it renders the ten digits and the minus in the given
 * colours and heights, and Compose then only copies those images into a new one.
 */
#include "viewer/views/drawing/DigitImageCache.h"

#include <QPainter>

#include "viewer/config/text/TextPixelWidth.h"

QFont DigitImageCache::RulerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

DigitImageCache::DigitImageCache(const QFont &font) : m_font(font)
{
}

QImage DigitImageCache::Render(const QString &text, int height) const
{
    // A QImage with a zero side is null and cannot be painted on, hence the minimum of 1.
    QImage image(qMax(1, TextPixelWidth(m_font, text)), qMax(1, height), QImage::Format_RGB32);
    image.fill(m_background);
    QPainter painter(&image);
    painter.setFont(m_font);
    painter.setPen(m_foreground);
    painter.drawText(image.rect(), 0, text);
    return image;
}

void DigitImageCache::Ensure(const QColor &background, const QColor &foreground, int digitHeight, int minusHeight)
{
    // The rebuild count forces the first rendering even when the arguments equal the members'
    // initial values. A changed height rebuilds as well.
    if (m_rebuilds > 0 && background == m_background && foreground == m_foreground &&
        digitHeight == m_digitHeight && minusHeight == m_minusHeight)
        return;
    m_background = background;
    m_foreground = foreground;
    m_digitHeight = digitHeight;
    m_minusHeight = minusHeight;
    for (int d = 0; d < 10; ++d)
        m_digits[d] = Render(QString::number(d), digitHeight);
    m_minus = Render(QStringLiteral("-"), minusHeight);
    ++m_rebuilds;
}

QImage DigitImageCache::Compose(const QString &text) const
{
    int width = 0;
    for (QChar c : text)
        width += c.isDigit() ? m_digits[c.digitValue()].width() : m_minus.width();
    QImage image(qMax(1, width), qMax(1, m_digitHeight), QImage::Format_RGB32);
    image.fill(m_background);
    QPainter painter(&image);
    // Places the glyphs from the right: for "-12" with widths 4, 6 and 6 the total is 16, so "2"
    // lands at 10, "1" at 4 and "-" at 0.
    int right = width;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QImage &part = text.at(i).isDigit() ? m_digits[text.at(i).digitValue()] : m_minus;
        right -= part.width();
        painter.drawImage(right, 0, part);
    }
    return image;
}

QImage DigitImageCache::Number(qint64 value) const
{
    return Compose(QString::number(value));
}

QImage DigitImageCache::Number(quint64 value) const
{
    return Compose(QString::number(value));
}
