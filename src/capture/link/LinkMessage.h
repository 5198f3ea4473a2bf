#pragma once

#include <QList>
#include <QString>

// One report of a link bring-up step: level 0 Info, 1 Warning, 2 Error, and its text.
struct LinkMessage
{
    quint32 level = 0;
    QString text;

    bool operator==(const LinkMessage &other) const { return level == other.level && text == other.text; }
    bool operator!=(const LinkMessage &other) const { return !(*this == other); }

    // "0x" and the code in 8 lower-case hexadecimal digits.
    static QString FormatStatusCode(quint32 status)
    {
        return QStringLiteral("0x%1").arg(status, 8, 16, QLatin1Char('0'));
    }
    // " (Error : 0x........)." as failed steps end their texts.
    static QString StatusSuffix(quint32 status)
    {
        return QStringLiteral(" (Error : %1).").arg(FormatStatusCode(status));
    }
};

using LinkMessageList = QList<LinkMessage>;
