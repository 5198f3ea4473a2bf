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
        std::vector<std::pair<QString, QString>> sorted;
        sorted.reserve(size_t(attrs.count()));
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            sorted.emplace_back(a.name(), a.value());
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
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
    default:
        break;
    }
}

} // namespace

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
