#include "viewer/config/file/CfgXmlNode.h"

QString CfgXmlNode::Attribute(const QString &name) const
{
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return QString();
}

CfgXmlNode &CfgXmlNode::AppendChild(const QString &tag)
{
    m_children.emplace_back(tag);
    return m_children.back();
}

QDomElement CfgXmlNode::ToElement(QDomDocument &document) const
{
    QDomElement element = document.createElement(m_tag);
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
