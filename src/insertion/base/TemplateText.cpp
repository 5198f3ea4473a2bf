#include "insertion/base/TemplateText.h"

#include "foundation/files/WholeFile.h"
#include "foundation/text/TclQuote.h"

#include <QFile>

int TemplateText::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    m_text = file.readAll();
    return 0;
}

int TemplateText::Save(const QString &path, QString *why) const
{
    QString reason;
    if (WholeFile::Save(path, m_text, &reason))
        return 0;
    if (why != nullptr)
        *why = QStringLiteral("Cannot write %1: %2.").arg(path, reason);
    return -1;
}

bool TemplateText::Contains(const QString &tag) const
{
    return m_text.contains(tag.toLatin1());
}

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f')
           || c == QLatin1Char('\r');
}

// The end of the braced word that opens at start (one past its closing brace), or the text's end.
int BracedEnd(const QString &text, int start)
{
    int depth = 0;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && --depth == 0) {
            return i + 1;
        }
    }
    return int(text.size());
}

// The end of a bare or quoted word that starts at start: up to the blank, line end or semicolon
// that ends it, with backslash escapes, bracketed commands and a quoted word's quotes inside.
int WordEnd(const QString &text, int start)
{
    const bool quoted = text.at(start) == QLatin1Char('"');
    int brackets = 0;
    for (int i = quoted ? start + 1 : start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            ++brackets;
        } else if (c == QLatin1Char(']') && brackets > 0) {
            --brackets;
        } else if (brackets == 0 && quoted && c == QLatin1Char('"')) {
            return i + 1;
        } else if (brackets == 0 && !quoted
                   && (IsBlank(c) || c == QLatin1Char('\n') || c == QLatin1Char(';'))) {
            return i;
        }
    }
    return int(text.size());
}

// The value of a word as Tcl reads it where it holds no substitution: a braced word's inside, a
// quoted word's inside, with the backslash escapes that TclQuote writes undone.
QString WordValue(const QString &word)
{
    if (word.startsWith(QLatin1Char('{')) && word.endsWith(QLatin1Char('}')) && word.size() >= 2)
        return word.mid(1, word.size() - 2);
    QString inner = word;
    if (inner.size() >= 2 && inner.startsWith(QLatin1Char('"')) && inner.endsWith(QLatin1Char('"')))
        inner = inner.mid(1, inner.size() - 2);
    QString value;
    value.reserve(inner.size());
    for (int i = 0; i < inner.size(); ++i) {
        QChar c = inner.at(i);
        if (c == QLatin1Char('\\') && i + 1 < inner.size()) {
            c = inner.at(++i);
            switch (c.unicode()) {
            case 'n': c = QLatin1Char('\n'); break;
            case 'r': c = QLatin1Char('\r'); break;
            case 't': c = QLatin1Char('\t'); break;
            case 'v': c = QLatin1Char('\v'); break;
            case 'f': c = QLatin1Char('\f'); break;
            case 'u':
                if (inner.mid(i + 1, 4) == QLatin1String("0000")) {
                    c = QChar(0);
                    i += 4;
                }
                break;
            default: break;
            }
        }
        value += c;
    }
    return value;
}

// A value inside a comment line: one line, with no backslash that could join the next line to it.
QString CommentText(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

} // namespace

int TemplateText::Replace(const QString &tag, const QString &value)
{
    if (tag.isEmpty() || !Contains(tag))
        return 0;
    const QString latinTag = QString::fromLatin1(tag.toLatin1());
    const QString latinValue = QString::fromLatin1(value.toLatin1());
    const QString text = QString::fromLatin1(m_text);
    // Every word of the script that holds the tag becomes one Tcl word of its value with the tag's
    // value in it: a part, a folder or a file name never changes what the script does.
    QString out;
    out.reserve(text.size() + value.size());
    int i = 0;
    bool commandStart = true;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char(';')) {
            out += c;
            ++i;
            commandStart = true;
            continue;
        }
        if (IsBlank(c)) {
            out += c;
            ++i;
            continue;
        }
        if (commandStart && c == QLatin1Char('#')) {
            // A comment runs to the line end; a backslash before the line end carries it on.
            int end = i;
            while (end < text.size() && text.at(end) != QLatin1Char('\n'))
                end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
            end = qMin(end, int(text.size()));
            out += text.mid(i, end - i).replace(latinTag, CommentText(latinValue));
            i = end;
            continue;
        }
        commandStart = false;
        const int end = c == QLatin1Char('{') ? BracedEnd(text, i) : WordEnd(text, i);
        const QString word = text.mid(i, end - i);
        if (word.contains(latinTag)) {
            const QString filled = WordValue(word).replace(latinTag, latinValue);
            const QString quoted = TclQuote(filled);
            // A braced word stays braced where braces keep its value as it is.
            out += c == QLatin1Char('{') && quoted == filled ? QLatin1Char('{') + filled + QLatin1Char('}') : quoted;
        } else
            out += word;
        i = end;
    }
    m_text = out.toLatin1();
    return 0;
}

int TemplateText::ReplaceUInt64(const QString &tag, quint64 value)
{
    return Replace(tag, QString::number(value));
}

int TemplateText::ReplaceUInt(const QString &tag, qint32 value)
{
    return Replace(tag, QString::number(value));
}

int TemplateText::ReplaceDouble(const QString &tag, double value)
{
    return Replace(tag, FormatDouble(value));
}

QString TemplateText::VccGxbText(int millivolts)
{
    switch (millivolts) {
    case 950:
        return QStringLiteral("0_9V");
    case 1030:
        return QStringLiteral("1_0V");
    case 1120:
        return QStringLiteral("1_1V");
    default:
        return QString();
    }
}

QString TemplateText::FormatDouble(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (!text.contains(QLatin1Char('.')))
        return text + QStringLiteral(".0");
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    return text;
}
