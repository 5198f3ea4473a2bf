#pragma once

// The values a script procedure's help names, read as the help pack's texts write them: a long
// help line "<parameter>: a, b or c" (a range of numbers as "1 to 8", a value in single quotes
// where it is a word of the sentence, "; " and a remark after the list) for what a parameter
// takes, "Answers: a, b or c" for what a procedure answers, and a short help that may end with
// the same list in brackets.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace HelpValues {

// One list of values: the items as written ("1 to 8" is one item) and the values they stand for.
struct List
{
    QString parameter; // empty for an "Answers:" line
    QStringList items;
    QStringList values;
    QString remark;    // the text after "; ", empty when none
    // Other values are taken too ("any other value ..."): no refusal to look for.
    bool Open() const { return remark.contains(QLatin1String("any other")); }
};

// "a, b or c" into its items; false when the text is no such list.
inline bool SplitItems(const QString &text, QStringList &items)
{
    items.clear();
    const int lastOr = text.lastIndexOf(QLatin1String(" or "));
    QStringList parts = (lastOr < 0 ? text : text.left(lastOr)).split(QStringLiteral(", "));
    if (lastOr >= 0)
        parts << text.mid(lastOr + 4);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.size() > 2 && part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2);
        if (part.isEmpty() || (part.contains(QLatin1Char(' ')) && !part.contains(QLatin1String(" to "))))
            return false;
        items << part;
    }
    return !items.isEmpty();
}

// The values of the items: a range "A to B" of whole numbers stands for each of them.
inline QStringList Expand(const QStringList &items)
{
    static const QRegularExpression range(QStringLiteral("^(-?\\d+) to (-?\\d+)$"));
    QStringList values;
    for (const QString &item : items) {
        const QRegularExpressionMatch m = range.match(item);
        if (!m.hasMatch()) {
            values << item;
            continue;
        }
        for (int v = m.captured(1).toInt(); v <= m.captured(2).toInt(); ++v)
            values << QString::number(v);
    }
    return values;
}

// The "<p>: ..." and "Answers: ..." lines of a long help (pieces separated by "\").
inline QList<List> Lists(const QString &longHelp)
{
    static const QRegularExpression line(QStringLiteral("^(?:<(\\w+)>|Answers): (.*)$"));
    QList<List> lists;
    for (const QString &piece : longHelp.split(QLatin1Char('\\'))) {
        const QRegularExpressionMatch m = line.match(piece);
        if (!m.hasMatch())
            continue;
        List list;
        list.parameter = m.captured(1);
        QString text = m.captured(2);
        const int semicolon = text.indexOf(QLatin1String("; "));
        if (semicolon >= 0) {
            list.remark = text.mid(semicolon + 2);
            text = text.left(semicolon);
        }
        if (!SplitItems(text, list.items))
            list.items = QStringList{QStringLiteral("unreadable list: ") + text};
        list.values = Expand(list.items);
        lists << list;
    }
    return lists;
}

// The list a short help ends with, "(a, b or c)"; empty when it ends with none.
inline QStringList ShortHelpItems(const QString &shortHelp)
{
    if (!shortHelp.endsWith(QLatin1Char(')')) || !shortHelp.contains(QLatin1String(" or ")))
        return {};
    const int open = shortHelp.lastIndexOf(QLatin1Char('('));
    QStringList items;
    if (open < 0 || !SplitItems(shortHelp.mid(open + 1, shortHelp.size() - open - 2), items))
        return {};
    return items;
}

// The parameters of the help's "Usage:" line, in order ("<a> [b]" gives a, b).
inline QStringList Parameters(const QString &longHelp)
{
    static const QRegularExpression word(QStringLiteral("[<\\[](\\w+)"));
    QStringList names;
    const QString usage = longHelp.section(QLatin1Char('\\'), 0, 0);
    auto it = word.globalMatch(usage);
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// The help's "Context:" piece: procedures with the same one read and write the same property.
inline QString Context(const QString &longHelp)
{
    for (const QString &piece : longHelp.split(QLatin1Char('\\')))
        if (piece.startsWith(QLatin1String("Context: ")))
            return piece;
    return QString();
}

} // namespace HelpValues
