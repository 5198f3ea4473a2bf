#pragma once

// Small helpers for the project-model tests: XML fragments in, canonical text out.

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace ProjectTestXml {

// The root element of a fragment (empty element when the text is not XML).
inline QDomElement Parse(const QString &xml, QDomDocument &doc)
{
    doc.setContent(xml);
    return doc.documentElement();
}

// The bytes the project writer produces for the fragment: attribute order and indentation fixed.
inline QString Canon(const QString &xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    return QString::fromUtf8(CfgDBXml::Serialize(doc));
}

// Lets a record append its element to a scratch root and returns the first written element in
// canonical form.
template <typename Writer>
QString Written(Writer write)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Scratch"));
    doc.appendChild(root);
    write(doc, root);
    QDomDocument out;
    out.appendChild(out.importNode(root.firstChildElement(), true));
    return QString::fromUtf8(CfgDBXml::Serialize(out));
}

} // namespace ProjectTestXml
