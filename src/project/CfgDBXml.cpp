/*
 * Converts attribute text to numbers and flags with 0 as the fallback, and turns a DOM document
 * into repeatable bytes. Serialize passes each top-level node to WriteNode, which recurses through
 * the tree and sorts the attributes as it goes. DropUnwritableCharacters is a separate pass that
 * edits a tree in place; Serialize does not call it, so a caller who needs it runs it first.
 */
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>
#include <vector>

namespace CfgDBXml {

qint32 ToInt(const QString &text)
{
    // Text beyond the range of the type fails like non-numeric text: "3000000000" gives 0 here,
    // while ToUInt returns it whole.
    bool ok = false;
    const qint32 v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

quint32 ToUInt(const QString &text)
{
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 10);
    return ok ? v : 0;
}

qint64 ToInt64(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

quint64 ToUInt64(const QString &text)
{
    bool ok = false;
    const quint64 v = text.toULongLong(&ok, 10);
    return ok ? v : 0;
}

qint32 IntAttr(const QDomElement &e, const QString &name) { return ToInt(e.attribute(name)); }
quint32 UIntAttr(const QDomElement &e, const QString &name) { return ToUInt(e.attribute(name)); }
qint64 Int64Attr(const QDomElement &e, const QString &name) { return ToInt64(e.attribute(name)); }
quint64 UInt64Attr(const QDomElement &e, const QString &name) { return ToUInt64(e.attribute(name)); }
bool FlagAttr(const QDomElement &e, const QString &name) { return IntAttr(e, name) != 0; }

QString FlagText(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

void Warn(QStringList *warnings, const QString &text)
{
    if (warnings)
        warnings->append(text);
}

namespace {

void WriteNode(QXmlStreamWriter &w, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = node.toElement();
        const QDomNamedNodeMap attrs = e.attributes();
        // QDomNamedNodeMap promises no order, so the attributes are copied out and sorted by name;
        // otherwise equal documents could give different bytes.
        std::vector<std::pair<QString, QString>> sorted;
        sorted.reserve(size_t(attrs.count()));
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            sorted.emplace_back(a.name(), a.value());
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        // An empty element closes itself, so writeEndElement is called only in the branch with
        // children. The attributes must follow the start tag before any child is written.
        if (e.hasChildNodes())
            w.writeStartElement(e.tagName());
        else
            w.writeEmptyElement(e.tagName());
        for (const auto &a : sorted)
            w.writeAttribute(a.first, a.second);
        if (e.hasChildNodes()) {
            for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
                WriteNode(w, c);
            w.writeEndElement();
        }
        break;
    }
    case QDomNode::TextNode:
        w.writeCharacters(node.toText().data());
        break;
    case QDomNode::CDATASectionNode:
        w.writeCDATA(node.toCDATASection().data());
        break;
    case QDomNode::CommentNode:
        w.writeComment(node.toComment().data());
        break;
    // Other node types are left out, among them processing instructions. A parsed XML declaration
    // is such a node, so it does not appear beside the one Serialize writes.
    default:
        break;
    }
}

} // namespace

namespace {

bool Writable(const QString &text, int i)
{
    const ushort c = text.at(i).unicode();
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    // A high half needs a low half right after it, and a low half a high one right before: D83D
    // DE00 passes whole, D83D alone does not.
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return true;
}

QString WritableText(const QString &text)
{
    QString kept;
    for (int i = 0; i < text.size(); ++i) {
        // Each character is judged by its neighbours in the original text, not in what was kept.
        // In D83D 0001 DE00 all three go, so removing the control cannot join the two halves into
        // a pair.
        if (Writable(text, i))
            kept += text.at(i);
    }
    return kept;
}

bool AllWritable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (!Writable(text, i))
            return false;
    }
    return true;
}

} // namespace

// The node is passed by value, but QDomNode copies share the underlying node, so the edits reach
// the caller's document.
void DropUnwritableCharacters(QDomNode node)
{
    if (node.isElement()) {
        // Attributes are not child nodes, so the loop over the children below would miss them.
        QDomNamedNodeMap attributes = node.toElement().attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            QDomAttr a = attributes.item(i).toAttr();
            if (!AllWritable(a.value()))
                a.setValue(WritableText(a.value()));
        }
    } else if (node.isCharacterData()) {
        QDomCharacterData text = node.toCharacterData();
        if (!AllWritable(text.data()))
            text.setData(WritableText(text.data()));
    }
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        DropUnwritableCharacters(c);
}

QByteArray Serialize(const QDomDocument &doc)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument(QStringLiteral("1.0"));
    for (QDomNode c = doc.firstChild(); !c.isNull(); c = c.nextSibling())
        WriteNode(w, c);
    w.writeEndDocument();
    return out;
}

} // namespace CfgDBXml
