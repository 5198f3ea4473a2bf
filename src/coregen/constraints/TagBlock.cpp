/*
 * Locates tagged blocks in the lines of a text template and removes either the tag lines or the
 * whole block. Find returns line indexes into the list it was given, so Keep or Drop must work on
 * that same list before anything else is added or removed, and a further block needs a new Find.
 * The version helpers compare numbers, not text.
 */
#include "coregen/constraints/TagBlock.h"

TagBlock TagBlock::Find(const QStringList &lines, const QString &tag)
{
    TagBlock block;
    const QString open = QLatin1Char('<') + tag;
    const QString close = QStringLiteral("</%1>").arg(tag);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(open)) {
            block.start = i;
            block.name = tag;
            block.attributes += ParseAttributes(line);
        }
        // Tested after the start tag, so a line holding both tags gives end equal to start, which
        // Found rejects.
        if (line.contains(close)) {
            block.end = i;
            break;
        }
    }
    // An end tag without a start tag before it reports nothing.
    if (!block.Found())
        return TagBlock();
    return block;
}

QList<QPair<QString, QString>> TagBlock::ParseAttributes(const QString &line)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &word : line.split(QLatin1Char(' '))) {
        if (!word.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = word.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        QString value = parts.at(1);
        const int first = value.indexOf(QLatin1Char('"'));
        // The word version="v2019.1,newer"> gives v2019.1,newer: the cut after the last quote also
        // takes the closing bracket.
        if (first >= 0)
            value.remove(0, first + 1);
        const int last = value.lastIndexOf(QLatin1Char('"'));
        if (last >= 0)
            value.truncate(last);
        pairs.append({parts.at(0), value});
    }
    return pairs;
}

void TagBlock::Keep(QStringList &lines, const TagBlock &block)
{
    if (!block.Found() || block.end >= lines.size())
        return;
    // The end goes first because removing the start line would shift the end index down by one.
    lines.removeAt(block.end);
    lines.removeAt(block.start);
}

void TagBlock::Drop(QStringList &lines, const TagBlock &block)
{
    if (!block.Found() || block.end >= lines.size())
        return;
    lines.erase(lines.begin() + block.start, lines.begin() + block.end + 1);
}

int TagBlock::VersionNumber(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return -1;
    // "2019.10" gives 516874 and "2019.2" gives 516866, so minor 10 ranks above minor 2.
    return parts.at(0).toInt() * 256 + parts.at(1).toInt();
}

bool TagBlock::VersionAtLeast(const QString &version, const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2 || parts.at(1).compare(QLatin1String("newer"), Qt::CaseInsensitive) != 0)
        return false;
    QString least = parts.at(0);
    if (least.startsWith(QLatin1Char('v')) || least.startsWith(QLatin1Char('V')))
        least.remove(0, 1);
    return VersionNumber(version) >= VersionNumber(least);
}
