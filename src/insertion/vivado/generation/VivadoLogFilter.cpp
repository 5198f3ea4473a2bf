/*
 * Holds one log in memory and sorts its error lines into real errors and ignorable ones. Load must
 * come before NextErrors, which can be repeated because it leaves the content unchanged.
 */
#include "insertion/vivado/generation/VivadoLogFilter.h"

#include <QFile>

VivadoLogFilter::VivadoLogFilter()
{
    SetIgnoredIds();
}

void VivadoLogFilter::SetIgnoredIds()
{
    m_ignoredIds = QStringList{QStringLiteral("Common 17-354"), QStringLiteral("Common 17-356")};
}

quint32 VivadoLogFilter::Load(const QString &path)
{
    // Cleared before opening, so after a failed load no lines of the previous log are reported.
    m_content.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LogOpenFailed;
    m_content = file.readAll();
    return 0;
}

int VivadoLogFilter::NextErrors(QString &errors, QString &warnings) const
{
    errors.clear();
    int result = 0;
    // Only the text before the first NUL byte is read.
    const int nul = m_content.indexOf('\0');
    const QString text = QString::fromLocal8Bit(nul < 0 ? m_content : m_content.left(nul));
    // Each line is a copy, because IsIgnored edits it: "ERROR: [Common 17-354] text" goes to the
    // warnings as "[Common 17-354] text".
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (!line.toUpper().contains(QLatin1String("ERROR:")))
            continue;
        QString &target = IsIgnored(line) ? warnings : errors;
        if (&target == &errors)
            result = 1;
        if (!target.isEmpty())
            target += QLatin1Char('\n');
        target += line.simplified();
    }
    return result;
}

bool VivadoLogFilter::IsIgnored(QString &line) const
{
    for (const QString &id : m_ignoredIds) {
        if (line.contains(id, Qt::CaseInsensitive)) {
            line.remove(QStringLiteral("ERROR:"));
            while (line.startsWith(QLatin1Char(' ')))
                line.remove(0, 1);
            return true;
        }
    }
    return false;
}
