/*
 * Turns strings into Tcl words, lists and command lines. TclQuote tries the lightest form first:
 * the bare text, then braces, then a backslash before each special character; TclList applies it
 * to each element. TclCommandLine quotes nothing and only enforces the line rule, so a braced
 * value that holds a raw line break makes it refuse the command.
 */
#include "foundation/text/TclQuote.h"

namespace {

bool IsSpecial(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
    case ';':
    case '"':
    case '$':
    case '[':
    case ']':
    case '{':
    case '}':
    case '\\':
    case 0:
        return true;
    default:
        return false;
    }
}

// Braces keep the text as it is when they nest evenly inside it and it holds no backslash (a
// backslash-newline is substituted even within braces) and no NUL.
bool CanBrace(const QString &value)
{
    // The depth may not drop below zero on the way: "}{" has as many closing as opening braces,
    // but its first brace would end the word.
    int depth = 0;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QString TclQuote(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("{}");
    // A leading # would start a comment where Tcl expects a command, so such a value is never left
    // bare.
    bool plain = !value.startsWith(QLatin1Char('#'));
    for (int i = 0; plain && i < value.size(); ++i)
        plain = !IsSpecial(value.at(i));
    if (plain)
        return value;
    if (CanBrace(value))
        return QLatin1Char('{') + value + QLatin1Char('}');

    QString out;
    out.reserve(value.size() * 2);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\v':
            out += QLatin1String("\\v");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case 0:
            // All four hex digits are written, so a digit that follows in the value is not read as
            // part of the escape.
            out += QLatin1String("\\u0000");
            break;
        default:
            if (IsSpecial(c) || (i == 0 && c == QLatin1Char('#')))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QString TclList(const QStringList &values)
{
    QStringList words;
    words.reserve(values.size());
    for (const QString &value : values)
        words << TclQuote(value);
    return words.join(QLatin1Char(' '));
}

bool TclCommandLine(const QString &command, QString *line)
{
    *line = command;
    // Only one line feed is taken off; a second one is found below and refuses the command.
    if (line->endsWith(QLatin1Char('\n')))
        line->chop(1);
    if (line->contains(QLatin1Char('\n')) || line->contains(QLatin1Char('\r'))) {
        line->clear();
        return false;
    }
    *line += QLatin1Char('\n');
    return true;
}
