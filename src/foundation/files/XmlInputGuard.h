#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;

// The gate for XML from outside (downloaded, shipped in a package, opened by the user) on its way
// into a QDomDocument. QDom's parser and its tree recurse once per nesting level: a few ten
// thousand nested elements, a few hundred kilobytes, overflow the stack. The gate refuses a text
// larger than the caller's bound and elements nested deeper than its depth before QDom sees them;
// whatever passes is parsed by QDom exactly as before, with QDom's own error texts.
class XmlInputGuard
{
public:
    // Far beyond any file the program reads, far below what the stack takes. Internal entities of
    // a DOCTYPE can add at most what their 4096 characters of expansion hold (some 600 levels).
    static constexpr int DefaultMaxDepth = 256;

    struct Limits
    {
        qint64 maxBytes = 0;
        int maxDepth = DefaultMaxDepth;
    };

    // Reads the whole device (open for reading) and parses it into the document. False when the
    // text is larger than the bound, nests too deep, or is not well-formed for QDom; then error,
    // line and column (each may be null) describe why and where: for the depth, the end of the
    // first start tag too deep; line 0 for the size.
    static bool SetContent(QDomDocument *document, QIODevice *device, const Limits &limits,
                           QString *error = nullptr, int *line = nullptr, int *column = nullptr);
    static bool SetContent(QDomDocument *document, const QByteArray &xml, const Limits &limits,
                           QString *error = nullptr, int *line = nullptr, int *column = nullptr);

    // The gate alone: true when the text is within the limits (well-formed or not).
    static bool Check(const QByteArray &xml, const Limits &limits, QString *error = nullptr,
                      int *line = nullptr, int *column = nullptr);

private:
    // The deepest nesting of start tags by their markup alone, stopping once past maxDepth;
    // *at is then the offset of the '>' of the start tag that went past it (where the stream
    // reader stands after such a tag).
    static int MarkupDepth(const QString &text, int maxDepth, qint64 *at);
};
