#pragma once

#include <QString>
#include <QVector>

class CfgObject;
class ObjectReorder;
class SdfIntf;
class WaveCfg;
class WavesCfg;

// Brings the configuration tree in line with a bus edit that has produced (or found) its signals
// in the database. Made on the stack for one edit; owns nothing it is given.
class BusTreeEdit
{
public:
    BusTreeEdit(SdfIntf *sdfIntf, WavesCfg *cfg, ObjectReorder *reorder);

    SdfIntf *GetSdfIntf() const { return m_sdfIntf; }
    WavesCfg *GetWavesCfg() const { return m_cfg; }
    ObjectReorder *GetObjectReorder() const { return m_reorder; }

protected:
    // The wave of bit number x of the bus (named "<bus>[x]"), showing signal id; a hidden wave of
    // that signal is dropped, the row now shows it.
    WaveCfg *NewBitWave(WaveCfg *bus, quint32 id, int x) const;
    // Bit number of the i-th of n destination ids, counted as the bus was before any swap.
    static int BitNumber(const WaveCfg *bus, int i, int n);

private:
    SdfIntf *m_sdfIntf;
    WavesCfg *m_cfg;
    ObjectReorder *m_reorder;
};
