#pragma once

#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"

#include <QStringList>
#include <QUuid>

class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// Everything needed to build the debug core and insert it: link settings, capture units,
// run-insertion settings and the Uuid of the generated core's configuration.
class CfgDBCoreInsertion
{
public:
    CfgDBCoreInsertion() = default;
    CfgDBCoreInsertion(const CfgDBCoreInsertion &other) { *this = other; }
    // Deep copy; the capture units keep the target's dictionary reference.
    CfgDBCoreInsertion &operator=(const CfgDBCoreInsertion &other);

    // Enable on, sections at their defaults, no capture units; the Uuid is kept.
    void Reset();

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);

    bool Enable() const { return m_enable; }
    void SetEnable(bool enable) { m_enable = enable; }
    CfgDBLinkSettings *LinkSettings() { return &m_linkSettings; }
    const CfgDBLinkSettings *LinkSettings() const { return &m_linkSettings; }
    CfgDBCaptureUnits *CaptureUnits() { return &m_captureUnits; }
    const CfgDBCaptureUnits *CaptureUnits() const { return &m_captureUnits; }
    CfgDBRunInsertion *RunInsertion() { return &m_runInsertion; }
    const CfgDBRunInsertion *RunInsertion() const { return &m_runInsertion; }
    QUuid Uuid() const { return m_uuid; }
    void SetUuid(const QUuid &uuid) { m_uuid = uuid; }

    bool operator==(const CfgDBCoreInsertion &other) const;
    bool operator!=(const CfgDBCoreInsertion &other) const { return !(*this == other); }
    // Link settings and capture units would give the same core.
    bool IsIpEquivalent(const CfgDBCoreInsertion &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Returns 0, or the non-zero result of the link-settings reader.
    int ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    bool m_enable = true;
    CfgDBLinkSettings m_linkSettings;
    CfgDBCaptureUnits m_captureUnits;
    CfgDBRunInsertion m_runInsertion;
    QUuid m_uuid;
};
