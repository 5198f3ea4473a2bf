/*
 * Turns colours and flags into attribute text and back, and reads unsigned numbers, trimming each
 * number before it is parsed.
 */
#include "viewer/config/file/CfgXml.h"

#include <QStringList>

QString CfgXml::ColorText(const QColor &color)
{
    return QStringLiteral("%1,%2,%3,%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QColor CfgXml::ParseColor(const QString &text, const QColor &fallback)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return fallback;
    int rgba[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const qint64 value = parts[i].trimmed().toLongLong(&ok);
        // A part that is no number counts as 0, so "x,10,20,255" gives 0,10,20,255, while
        // "300,0,0,255" gives an invalid colour rather than fallback.
        if (ok && (value < 0 || value > 255))
            return QColor();
        rgba[i] = ok ? int(value) : 0;
    }
    return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

QString CfgXml::FlagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

bool CfgXml::ParseFlag(const QString &text)
{
    return text.trimmed().toLongLong() != 0;
}

quint64 CfgXml::ParseUnsigned(const QString &text)
{
    return text.trimmed().toULongLong();
}
