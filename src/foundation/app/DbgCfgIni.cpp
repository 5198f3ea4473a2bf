/*
 * Reads switches from a text file by scanning it from start to end on each query. MatchingLines
 * collects the split words of the matching lines, and Value and Switch both take the last of them,
 * so a later line overrides an earlier one.
 */
#include "foundation/app/DbgCfgIni.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// "Key = true" splits into "Key", "=" and "true", which puts the value at index 2.
constexpr int kValueWord = 2;

bool LineMatches(const QString &line, const QStringList &words, const QString &key,
                 DbgCfgIni::KeyMatch match)
{
    switch (match) {
    case DbgCfgIni::KeyMatch::Containment:
        return line.contains(key);
    case DbgCfgIni::KeyMatch::FirstWord:
        // A blank after the value leaves the line end as a fourth word, so such a line fails here
        // but passes LeadingWord.
        return words.size() == 3 && words.first().trimmed() == key;
    case DbgCfgIni::KeyMatch::LeadingWord:
        return words.size() >= 3 && words.first() == key;
    }
    return false;
}

} // namespace

DbgCfgIni::DbgCfgIni()
    : m_path(DefaultPath())
{
}

DbgCfgIni::DbgCfgIni(const QString &path)
    : m_path(path)
{
}

QString DbgCfgIni::DefaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DbgCfg.ini");
}

QList<QStringList> DbgCfgIni::MatchingLines(const QString &key, KeyMatch match) const
{
    QList<QStringList> lines;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        // Cutting at the NUL also drops the line end; reading goes on with the next line.
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        // The line end stays on the last word; trimming the value removes it.
        const QString line = QString::fromUtf8(raw);
        const QStringList words = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (LineMatches(line, words, key, match))
            lines.append(words);
    }
    return lines;
}

std::optional<QString> DbgCfgIni::Value(const QString &key, KeyMatch match) const
{
    const QList<QStringList> lines = MatchingLines(key, match);
    // Only a containment match can be this short; the other forms require three words.
    if (lines.isEmpty() || lines.last().size() <= kValueWord)
        return std::nullopt;
    return lines.last().at(kValueWord).trimmed();
}

std::optional<bool> DbgCfgIni::Switch(const QString &key, KeyMatch match) const
{
    const QList<QStringList> lines = MatchingLines(key, match);
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList &words = lines.last();
    if (words.size() <= kValueWord)
        return false;
    QString value = words.at(kValueWord).trimmed();
    // "True" therefore turns a first-word switch on but leaves a containment switch off.
    if (match != KeyMatch::Containment)
        value = value.toLower();
    return value == QLatin1String("true");
}
