#pragma once

#include "project/CfgDBTriggerSettings.h"
#include "project/CfgDBWaveViewer.h"

#include <QStringList>

class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The design-debugging settings of one data group: its equations and its last database file.
class CfgDBDataGroupSettings
{
public:
    CfgDBDataGroupSettings() = default;
    // Copies number, equations and file; the target keeps its dictionary.
    CfgDBDataGroupSettings &operator=(const CfgDBDataGroupSettings &other);

    void Reset();
    void SetProbesDictionary(CfgDBProbesDictionary *dictionary) { m_triggerSettings.SetProbesDictionary(dictionary); }

    qint32 DataGroupNumber() const { return m_number; }
    void SetDataGroupNumber(qint32 number) { m_number = number; }
    CfgDBTriggerSettings *TriggerSettings() { return &m_triggerSettings; }
    const CfgDBTriggerSettings *TriggerSettings() const { return &m_triggerSettings; }
    CfgDBWaveViewer *WaveViewer() { return &m_waveViewer; }
    const CfgDBWaveViewer *WaveViewer() const { return &m_waveViewer; }

    // Equations and file equal; the number takes no part.
    bool operator==(const CfgDBDataGroupSettings &o) const
    {
        return m_triggerSettings == o.m_triggerSettings && m_waveViewer == o.m_waveViewer;
    }
    bool operator!=(const CfgDBDataGroupSettings &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    qint32 m_number = -1;
    CfgDBTriggerSettings m_triggerSettings;
    CfgDBWaveViewer m_waveViewer;
};
