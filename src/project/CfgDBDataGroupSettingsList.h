#pragma once

#include <QList>
#include <QStringList>

class CfgDBCaptureUnit;
class CfgDBDataGroupSettings;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The settings of the data groups of one capture unit, matched to the groups by position.
class CfgDBDataGroupSettingsList
{
public:
    CfgDBDataGroupSettingsList() = default;
    CfgDBDataGroupSettingsList(const CfgDBDataGroupSettingsList &) = delete;
    // Deep copy; the target keeps its own dictionary.
    CfgDBDataGroupSettingsList &operator=(const CfgDBDataGroupSettingsList &other);
    ~CfgDBDataGroupSettingsList();

    void Clear();
    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    int NrOfDataGroupSettings() const { return m_entries.size(); }
    void AddDataGroupSettings();
    // The entry at index, appending entries up to it first; null for a negative index, or for a
    // missing entry beyond the most data groups a unit can have.
    CfgDBDataGroupSettings *DataGroupSettings(int index);
    const CfgDBDataGroupSettings *DataGroupSettingsAt(int index) const;

    void Synchronize(const CfgDBCaptureUnit *unit);

    bool operator==(const CfgDBDataGroupSettingsList &other) const;
    bool operator!=(const CfgDBDataGroupSettingsList &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    CfgDBDataGroupSettings *NewEntry() const;

    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    QList<CfgDBDataGroupSettings *> m_entries;     // owned
};
