/*
 * Writes an empty section element and passes Device children to the device record, which takes
 * nothing from them, so loading leaves the record unchanged.
 */
#include "project/CfgDBSystem.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBSystem::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    parent.appendChild(doc.createElement(QStringLiteral("System")));
}

void CfgDBSystem::ReadXml(const QDomElement &element)
{
    for (QDomElement c = element.firstChildElement(QStringLiteral("Device")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("Device")))
        m_device.ReadXml(c);
}
