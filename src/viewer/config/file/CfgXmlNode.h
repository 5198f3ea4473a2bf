#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <utility>
#include <vector>

// An element of the wave configuration file: its tag, its attributes in the order they were set
// and its children. Building one is cheap (no DOM nodes, no attribute maps), so the thread that
// holds the configuration makes it, and the file's writer turns it into the document and its text.
// The document made sets the same attributes in the same order as a document built directly, so
// the text is the same to the byte. The file's reader parses the text into such elements.
class CfgXmlNode
{
public:
    CfgXmlNode() = default;
    explicit CfgXmlNode(const QString &tag) : m_tag(tag) {}

    const QString &Tag() const { return m_tag; }
    void SetAttribute(const QString &name, const QString &value) { m_attributes.emplace_back(name, value); }
    // The value of the attribute (the last one set under the name), or a null string.
    QString Attribute(const QString &name) const;
    bool HasAttribute(const QString &name) const { return !Attribute(name).isNull(); }
    // Adds an empty child and returns it; the reference holds until this node gets another child.
    CfgXmlNode &AppendChild(const QString &tag);
    const std::vector<CfgXmlNode> &Children() const { return m_children; }

    // This node and its children as elements of the document.
    QDomElement ToElement(QDomDocument &document) const;
    // A document of the type holding this node as its root element.
    QDomDocument ToDocument(const QString &documentType) const;
    // That document's text, indented by one space.
    QByteArray DocumentText(const QString &documentType) const;

    // The document element of the text with its descendants down to maxDepth levels below it;
    // deeper elements are passed over. Time and memory grow with the text, never with the square
    // of the nesting. False when the text is not well-formed XML.
    static bool Parse(const QByteArray &text, int maxDepth, CfgXmlNode *document);

private:
    QString m_tag;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<CfgXmlNode> m_children;
};
