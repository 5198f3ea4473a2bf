/*
 * Measures the text as one string, with font metrics built for each call.
 */
#include "viewer/config/text/TextPixelWidth.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

int TextPixelWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}
