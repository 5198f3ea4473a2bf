#pragma once

#include "viewer/config/actions/BusTreeEdit.h"

// The bits of a bus take its place; the bus goes to the hidden waves.
class SplitBusTreeEdit : public BusTreeEdit
{
public:
    using BusTreeEdit::BusTreeEdit;

    void SetSourceWave(WaveCfg *wave) { m_sourceWave = wave; }
    WaveCfg *GetSourceWave() const { return m_sourceWave; }
    void SetDstIds(const QVector<quint32> &ids) { m_dstIds = ids; }
    QVector<quint32> GetDstIds() const { return m_dstIds; }

    int Execute();

private:
    WaveCfg *m_sourceWave = nullptr;
    QVector<quint32> m_dstIds;
};
