#pragma once

#include "project/CfgDBSystemDevice.h"

class QDomDocument;
class QDomElement;

// The System section of the project: the probe hardware record.
class CfgDBSystem
{
public:
    void Reset() { m_device.Reset(); }

    CfgDBSystemDevice *Device() { return &m_device; }
    const CfgDBSystemDevice *Device() const { return &m_device; }

    bool operator==(const CfgDBSystem &o) const { return m_device == o.m_device; }
    bool operator!=(const CfgDBSystem &o) const { return !(*this == o); }

    // Appends an empty "System" element.
    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    CfgDBSystemDevice m_device;
};
