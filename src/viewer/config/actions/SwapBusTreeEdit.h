#pragma once

#include "viewer/config/actions/BusTreeEdit.h"

// A swapped copy takes the place of the bus it was made from; the bus goes to the hidden waves.
class SwapBusTreeEdit : public BusTreeEdit
{
public:
    using BusTreeEdit::BusTreeEdit;

    void SetSourceWave(WaveCfg *wave) { m_sourceWave = wave; }
    WaveCfg *GetSourceWave() const { return m_sourceWave; }
    void SetNewSignalId(quint32 id) { m_newSignalId = id; }
    quint32 GetNewSignalId() const { return m_newSignalId; }

    int Execute();

private:
    WaveCfg *m_sourceWave = nullptr;
    quint32 m_newSignalId = 0;
};
