#pragma once

#include <QList>
#include <QString>

class CfgXmlNode;
class SdfIntf;
class WaveCfg;
class WavesCfg;

// Waves taken off the display but remembered with all their settings, in the order they were
// hidden, so that showing the signal again restores them. Hidden waves have no parent, indent
// level 0, and ids from the tree's counter; the list owns them.
class HiddenWaves
{
public:
    HiddenWaves(WavesCfg *owner, SdfIntf *sdfIntf);
    ~HiddenWaves();
    HiddenWaves(const HiddenWaves &) = delete;
    HiddenWaves &operator=(const HiddenWaves &) = delete;

    int Count() const { return m_waves.size(); }
    const QList<WaveCfg *> &Waves() const { return m_waves; }
    WaveCfg *FindBySignalId(const int &id) const;
    bool Contains(const int &id) const { return FindBySignalId(id) != nullptr; }
    QList<WaveCfg *> FindByName(const QString &name) const;
    // Takes the wave over; it is deleted instead when a displayed wave shows its signal, and it
    // replaces a hidden wave of the same signal.
    void Add(WaveCfg *wave);
    WaveCfg *TakeBySignalId(const int &id);
    void RemoveBySignalId(const int &id);
    // Drops the waves whose signal the database does not know.
    void RemoveMissing(bool *changed);
    void Clear();

    void WriteXml(CfgXmlNode &parent) const;
    void ReadXml(int *readCounter, const CfgXmlNode &element);

private:
    WavesCfg *m_owner;
    SdfIntf *m_sdfIntf;
    QList<WaveCfg *> m_waves;
};
