#pragma once

// The bytes of a written identification ROM file: the 8-digit binary values of a .coe, or the
// "aa : bbbbbbbb;" lines of a .mif in address order. An unreadable line gives an empty image.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace RomImage {

inline QByteArray FromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const bool mif = path.endsWith(QLatin1String(".mif"));
    const QRegularExpression line(mif ? QStringLiteral("^([0-9a-f]{2}) : ([01]{8});$")
                                      : QStringLiteral("^([01]{8})[,;]$"));
    QByteArray bytes;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(raw));
        if (!m.hasMatch())
            continue;
        if (mif && m.captured(1).toInt(nullptr, 16) != bytes.size())
            return {};
        bytes.append(char(m.captured(mif ? 2 : 1).toInt(nullptr, 2)));
    }
    return bytes;
}

} // namespace RomImage
