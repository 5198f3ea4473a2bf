/*
 * Holds the settings of one image and converts them to and from the attributes of an XML element.
 * FirmwareIndex owns these objects, fills them from the index and writes them back.
 */
#include "maintenance/Firmware.h"

#include <functional>

Firmware::Firmware(const QString &type) : m_type(type)
{
}

void Firmware::Reset()
{
    m_enable = false;
    m_fpgaRevision = 0;
    m_fpgaBuild = 0;
    m_firmwareFile.clear();
    m_allowDowngrade = false;
    m_forceUpdate = false;
    m_eraseOnly = false;
}

// A missing attribute reads as empty text, so its field becomes 0, false or empty and reading goes
// on. An element with just Enable and Type returns 5. EraseOnly is optional: without it the field
// keeps its value and nothing is counted.
int Firmware::ReadXml(const QDomElement &element)
{
    int missing = 0;
    auto text = [&](const char *name) {
        if (!element.hasAttribute(name)) {
            ++missing;
            emit FileCorrupted();
        }
        return element.attribute(name);
    };
    m_enable = text("Enable").toInt() != 0;
    m_type = text("Type");
    m_fpgaRevision = text("FpgaRevision").toUInt();
    m_fpgaBuild = text("FpgaBuild").toUInt();
    m_firmwareFile = text("FirmwareFile");
    m_allowDowngrade = text("AllowDowngrade").toUInt() != 0;
    m_forceUpdate = text("ForceUpdate").toUInt() != 0;
    if (element.hasAttribute("EraseOnly"))
        m_eraseOnly = element.attribute("EraseOnly").toUInt() != 0;
    return missing;
}

// The parent is passed by value, but a QDomNode is a handle to shared data, so the caller's tree
// receives the new element.
void Firmware::WriteXml(QDomDocument &document, QDomNode parent) const
{
    QDomElement element = document.createElement("Firmware");
    element.setAttribute("Enable", m_enable ? 1 : 0);
    element.setAttribute("Type", m_type);
    element.setAttribute("FpgaRevision", QString::number(m_fpgaRevision));
    element.setAttribute("FpgaBuild", QString::number(m_fpgaBuild));
    element.setAttribute("FirmwareFile", m_firmwareFile);
    element.setAttribute("AllowDowngrade", m_allowDowngrade ? 1 : 0);
    element.setAttribute("ForceUpdate", m_forceUpdate ? 1 : 0);
    parent.appendChild(element);
}
