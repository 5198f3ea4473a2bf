#pragma once

#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"

#include <QStringList>

class CfgDBCaptureUnit;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The design-debugging settings of one capture unit.
class CfgDBCaptureUnitSettings
{
public:
    CfgDBCaptureUnitSettings() = default;
    CfgDBCaptureUnitSettings(const CfgDBCaptureUnitSettings &) = delete;
    // Copies the unit number, the data-group settings and the capture settings; the selected
    // data group stays the target's.
    CfgDBCaptureUnitSettings &operator=(const CfgDBCaptureUnitSettings &other);

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary) { m_dataGroups.SetProbesDictionary(dictionary); }

    qint32 CaptureUnitNumber() const { return m_captureUnitNumber; }
    void SetCaptureUnitNumber(qint32 number) { m_captureUnitNumber = number; }
    // Position of the data group chosen for capture.
    qint32 DataGroup() const { return m_dataGroup; }
    void SetDataGroup(qint32 index) { m_dataGroup = index; }
    CfgDBDataGroupSettingsList *DataGroups() { return &m_dataGroups; }
    const CfgDBDataGroupSettingsList *DataGroups() const { return &m_dataGroups; }
    CfgDBCaptureSettings *CaptureSettings() { return &m_captureSettings; }
    const CfgDBCaptureSettings *CaptureSettings() const { return &m_captureSettings; }

    void UpdateFromCaptureUnit(const CfgDBCaptureUnit *unit) { m_dataGroups.Synchronize(unit); }

    // Data-group and capture settings equal; number and selection take no part.
    bool operator==(const CfgDBCaptureUnitSettings &o) const
    {
        return m_dataGroups == o.m_dataGroups && m_captureSettings == o.m_captureSettings;
    }
    bool operator!=(const CfgDBCaptureUnitSettings &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // A selected data group outside the groups a unit can have reads as 0, with a warning.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    qint32 m_captureUnitNumber = -1;
    qint32 m_dataGroup = 0;
    CfgDBDataGroupSettingsList m_dataGroups;
    CfgDBCaptureSettings m_captureSettings;
};
