#include "foundation/files/XmlInputGuard.h"

#include <QDomDocument>
#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace {

QString TooDeep(int maxDepth)
{
    return QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth);
}

void Report(const QString &text, qint64 atLine, qint64 atColumn, QString *error, int *line, int *column)
{
    if (error)
        *error = text;
    if (line)
        *line = int(atLine);
    if (column)
        *column = int(atColumn);
}

// Line and column (both from 1) of a character offset.
void Position(const QString &text, qint64 offset, qint64 *line, qint64 *column)
{
    const int start = text.lastIndexOf(QLatin1Char('\n'), int(offset) - 1) + 1;
    *line = text.leftRef(int(offset)).count(QLatin1Char('\n')) + 1;
    *column = offset - start + 1;
}

// The offset just past the next `end` from `from`, or the end of the text.
int SkipPast(const QString &text, int from, QLatin1String end)
{
    const int found = text.indexOf(end, from);
    return found < 0 ? text.size() : found + end.size();
}

// The offset just past the closing quote of the value that opens at `from`.
int SkipQuoted(const QString &text, int from)
{
    const int found = text.indexOf(text.at(from), from + 1);
    return found < 0 ? text.size() : found + 1;
}

// The offset just past a "<!" declaration (a DOCTYPE with its internal subset) that starts at
// `from`: its '>' outside quotes, comments, instructions and the brackets of the subset.
int SkipDeclaration(const QString &text, int from)
{
    int brackets = 0;
    int i = from + 2;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (text.midRef(i, 4) == QLatin1String("<!--")) {
            i = SkipPast(text, i + 4, QLatin1String("-->"));
        } else if (text.midRef(i, 2) == QLatin1String("<?")) {
            i = SkipPast(text, i + 2, QLatin1String("?>"));
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = SkipQuoted(text, i);
        } else {
            if (c == QLatin1Char('['))
                ++brackets;
            else if (c == QLatin1Char(']'))
                --brackets;
            else if (c == QLatin1Char('>') && brackets <= 0)
                return i + 1;
            ++i;
        }
    }
    return i;
}

} // namespace

int XmlInputGuard::MarkupDepth(const QString &text, int maxDepth, qint64 *at)
{
    int depth = 0;
    int deepest = 0;
    int i = 0;
    while ((i = text.indexOf(QLatin1Char('<'), i)) >= 0) {
        const QStringRef head = text.midRef(i, 9);
        if (head.startsWith(QLatin1String("<!--"))) {
            i = SkipPast(text, i + 4, QLatin1String("-->"));
        } else if (head == QLatin1String("<![CDATA[")) {
            i = SkipPast(text, i + 9, QLatin1String("]]>"));
        } else if (head.startsWith(QLatin1String("<?"))) {
            i = SkipPast(text, i + 2, QLatin1String("?>"));
        } else if (head.startsWith(QLatin1String("<!"))) {
            i = SkipDeclaration(text, i);
        } else if (head.startsWith(QLatin1String("</"))) {
            depth = qMax(0, depth - 1);
            i = SkipPast(text, i + 2, QLatin1String(">"));
        } else {
            // A start tag: up to its '>' outside the attribute values; "/>" opens nothing.
            ++i;
            while (i < text.size() && text.at(i) != QLatin1Char('>')) {
                const QChar c = text.at(i);
                i = (c == QLatin1Char('"') || c == QLatin1Char('\'')) ? SkipQuoted(text, i) : i + 1;
            }
            if (i < text.size() && text.at(i - 1) == QLatin1Char('/'))
                continue;
            deepest = qMax(deepest, ++depth);
            if (depth > maxDepth) {
                *at = i;
                return depth;
            }
        }
    }
    return deepest;
}

bool XmlInputGuard::Check(const QByteArray &xml, const Limits &limits, QString *error, int *line, int *column)
{
    if (xml.size() > limits.maxBytes) {
        Report(QStringLiteral("the text is larger than %1 bytes").arg(limits.maxBytes), 0, 0, error, line, column);
        return false;
    }
    // The stream reader counts what QDom will build, the elements of internal entities included.
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > limits.maxDepth) {
            Report(TooDeep(limits.maxDepth), reader.lineNumber(), reader.columnNumber(), error, line, column);
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (!reader.hasError())
        return true;
    // The stream reader stops at what it finds wrong, and QDom takes more than it does (control
    // characters, undeclared entities, repeated attributes): count the rest by its markup.
    // Decoded as QDom decodes it: the encoding its byte-order mark names, else UTF-8 (markup is
    // ASCII in every encoding QDom takes without a mark).
    const QString text = QTextCodec::codecForUtfText(xml, QTextCodec::codecForName("UTF-8"))->toUnicode(xml);
    qint64 at = 0;
    if (MarkupDepth(text, limits.maxDepth, &at) <= limits.maxDepth)
        return true;
    qint64 atLine = 0;
    qint64 atColumn = 0;
    Position(text, at, &atLine, &atColumn);
    Report(TooDeep(limits.maxDepth), atLine, atColumn, error, line, column);
    return false;
}

bool XmlInputGuard::SetContent(QDomDocument *document, const QByteArray &xml, const Limits &limits, QString *error,
                               int *line, int *column)
{
    if (!Check(xml, limits, error, line, column))
        return false;
    return document->setContent(xml, error, line, column);
}

bool XmlInputGuard::SetContent(QDomDocument *document, QIODevice *device, const Limits &limits, QString *error,
                               int *line, int *column)
{
    // Never more than one byte past the bound is read: that byte tells the text is too large.
    const qint64 left = device->isSequential() ? limits.maxBytes + 1
                                                : qMin(device->size() - device->pos(), limits.maxBytes + 1);
    return SetContent(document, device->read(qMax<qint64>(left, 0)), limits, error, line, column);
}
