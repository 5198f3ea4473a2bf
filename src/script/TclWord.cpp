/*
 * Quotes a text for a Tcl script in the lightest form that works, so that ab stays as it is, a b
 * becomes {a b} and a{b becomes a\{b.
 */
#include "script/TclWord.h"

namespace {

bool IsSpecial(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\r': case '\f': case '\v':
    case ';': case '$': case '[': case ']': case '{': case '}': case '"': case '\\':
        return true;
    default:
        return false;
    }
}

} // namespace

QString TclWord(const QString &text)
{
    // An empty text would otherwise leave no word at all.
    if (text.isEmpty())
        return QStringLiteral("{}");
    bool special = text.startsWith(QLatin1Char('#'));
    bool braceable = true;
    for (const QChar c : text) {
        if (IsSpecial(c))
            special = true;
        // Inside braces a final backslash would escape the closing brace, and an unmatched brace
        // would end the word early or leave it open.
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('\\'))
            braceable = false;
    }
    if (!special)
        return text;
    if (braceable)
        return QLatin1Char('{') + text + QLatin1Char('}');
    QString word;
    word.reserve(text.size() * 2);
    if (text.startsWith(QLatin1Char('#')))
        word += QLatin1Char('\\');
    for (const QChar c : text) {
        switch (c.unicode()) {
        // A backslash before a real newline is a line continuation, which Tcl turns into a space,
        // so the newline is spelled as an escape.
        case '\n': word += QLatin1String("\\n"); break;
        case '\t': word += QLatin1String("\\t"); break;
        case '\r': word += QLatin1String("\\r"); break;
        case '\f': word += QLatin1String("\\f"); break;
        case '\v': word += QLatin1String("\\v"); break;
        default:
            if (IsSpecial(c))
                word += QLatin1Char('\\');
            word += c;
        }
    }
    return word;
}
