#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

// Pre-rendered images of the digits 0..9 and of "-", so that rulers compose their numbers from
// images instead of drawing text for every label. Rebuilt only when the colours change.
class DigitImageCache
{
public:
    explicit DigitImageCache(const QFont &font);
    // The rulers' font: Arial, pixel size 10, no antialiasing.
    static QFont RulerFont();

    // Draws the images again when either colour differs from those they were drawn with.
    void Ensure(const QColor &background, const QColor &foreground, int digitHeight, int minusHeight);
    // The decimal text of value (with "-" in front when negative) composed into one image.
    QImage Number(qint64 value) const;
    QImage Number(quint64 value) const;
    const QColor &Background() const { return m_background; }
    const QColor &Foreground() const { return m_foreground; }
    int Rebuilds() const { return m_rebuilds; }

private:
    QImage Compose(const QString &text) const;
    QImage Render(const QString &text, int height) const;

    QFont m_font;
    QColor m_background;
    QColor m_foreground;
    int m_digitHeight = 0;
    int m_minusHeight = 0;
    QImage m_digits[10];
    QImage m_minus;
    int m_rebuilds = 0;
};
