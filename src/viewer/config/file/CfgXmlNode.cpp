#include "viewer/config/file/CfgXmlNode.h"

#include <QXmlStreamReader>

QString CfgXmlNode::Attribute(const QString &name) const
{
    // SetAttribute appends without looking for the name, so the search runs from the back to find
    // the newest value.
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return QString();
}

bool CfgXmlNode::Parse(const QByteArray &text, int maxDepth, CfgXmlNode *document)
{
    QXmlStreamReader reader(text);
    // Names are taken as written, prefixes included, as the file's writer writes them.
    reader.setNamespaceProcessing(false);
    *document = CfgXmlNode();
    // The open elements from the document element down; each is the last child of the one
    // before, so appending to the innermost moves none of them.
    std::vector<CfgXmlNode *> open;
    int passedOver = 0; // depth inside an element deeper than maxDepth
    bool seenDocument = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The size of open is the new element's depth: with maxDepth 1 the root (0) and its
            // children (1) are kept, a grandchild (2) is not. Counting passed-over starts lets
            // their end tags be matched without popping a kept element.
            if (passedOver > 0 || int(open.size()) > maxDepth) {
                ++passedOver;
                continue;
            }
            CfgXmlNode *node = document;
            if (open.empty()) {
                seenDocument = true;
                document->m_tag = reader.qualifiedName().toString();
            } else {
                node = &open.back()->AppendChild(reader.qualifiedName().toString());
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            node->m_attributes.reserve(size_t(attributes.size()));
            for (const QXmlStreamAttribute &attribute : attributes)
                node->SetAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            open.push_back(node);
        } else if (token == QXmlStreamReader::EndElement) {
            if (passedOver > 0)
                --passedOver;
            else
                open.pop_back();
        }
    }
    // An error also ends the loop, leaving the elements read so far in document, so check the
    // result before using them.
    return !reader.hasError() && seenDocument;
}

CfgXmlNode &CfgXmlNode::AppendChild(const QString &tag)
{
    m_children.emplace_back(tag);
    return m_children.back();
}

QDomElement CfgXmlNode::ToElement(QDomDocument &document) const
{
    QDomElement element = document.createElement(m_tag);
    // A name set twice ends with its later value, since the DOM replaces the earlier one; this
    // agrees with Attribute.
    for (const auto &attribute : m_attributes)
        element.setAttribute(attribute.first, attribute.second);
    for (const CfgXmlNode &child : m_children)
        element.appendChild(child.ToElement(document));
    return element;
}

QDomDocument CfgXmlNode::ToDocument(const QString &documentType) const
{
    QDomDocument document(documentType);
    document.appendChild(ToElement(document));
    return document;
}

QByteArray CfgXmlNode::DocumentText(const QString &documentType) const
{
    return ToDocument(documentType).toByteArray(1);
}
