#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One Vivado run log: its "ERROR:" lines, of which those naming an ignored message id
// ("Common 17-354", "Common 17-356") count as warnings.
class VivadoLogFilter
{
public:
    static constexpr quint32 LogOpenFailed = 0x80030416;

    VivadoLogFilter();

    // 0, or LogOpenFailed when the file cannot be read.
    quint32 Load(const QString &path);
    // The real error lines, simplified and joined by line feeds, into errors; the ignored ones,
    // without "ERROR:" and leading blanks, appended to warnings. 1 when a real error was found.
    int NextErrors(QString &errors, QString &warnings) const;
    // True when the line names an ignored id (any letter case); the line then loses every
    // "ERROR:" and its leading blanks.
    bool IsIgnored(QString &line) const;
    void SetIgnoredIds();

private:
    QByteArray m_content;
    QStringList m_ignoredIds;
};
