#include "coregen/IPGenVhdlAlt.h"

#include <QDir>
#include <QMap>

quint32 IPGenVhdlAlt::ParseVersionNumber(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return 0;
    quint32 value = 0;
    int shift = 16;
    for (const QString &part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        value += (ok ? number : 0u) << shift;
        shift -= 8;
    }
    return value;
}

QString IPGenVhdlAlt::ChooseVersionFolder(const QString &folder, const QString &version)
{
    QMap<quint32, QString> versions;
    for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        versions.insert(ParseVersionNumber(name), name);
    const quint32 installed = ParseVersionNumber(version);
    QString chosen;
    for (auto it = versions.cbegin(); it != versions.cend() && it.key() <= installed; ++it)
        chosen = it.value();
    return chosen;
}
