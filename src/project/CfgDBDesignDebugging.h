#pragma once

#include <QList>
#include <QStringList>

class CfgDBCaptureUnits;
class CfgDBCaptureUnitSettings;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The design-debugging section: per capture unit the selected data group, the per-group equations
// and database files, and the capture settings. Entries follow the capture units by position.
class CfgDBDesignDebugging
{
public:
    CfgDBDesignDebugging() = default;
    CfgDBDesignDebugging(const CfgDBDesignDebugging &) = delete;
    // Deep copy. The section keeps its own dictionary, so the copied equations resolve their
    // probes in the target's dictionary.
    CfgDBDesignDebugging &operator=(const CfgDBDesignDebugging &other);
    ~CfgDBDesignDebugging();

    // Exchanges the entries of two sections; each keeps its own dictionary.
    void Swap(CfgDBDesignDebugging &other);

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }
    void Clear();

    int NrOfCaptureUnitSettings() const { return m_entries.size(); }
    CfgDBCaptureUnitSettings *CaptureUnitSettings(int index) const;
    CfgDBCaptureUnitSettings *InsertCaptureUnitSettings(int index);

    void Synchronize(const CfgDBCaptureUnits *units);

    bool operator==(const CfgDBDesignDebugging &other) const;
    bool operator!=(const CfgDBDesignDebugging &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    CfgDBCaptureUnitSettings *NewEntry() const;

    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    QList<CfgDBCaptureUnitSettings *> m_entries;   // owned
};
