/*
 * Puts a copy of a bus row, bound to another signal id, in place of the original, which anchors
 * the paste and so may only be deleted afterwards.
 */
#include "viewer/config/actions/SwapBusTreeEdit.h"

#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

int SwapBusTreeEdit::Execute()
{
    if (m_sourceWave == nullptr)
        return 0;
    WavesCfg *cfg = GetWavesCfg();
    // The signal is about to be shown, so a hidden row for it is dropped first.
    cfg->GetHiddenWaves()->RemoveBySignalId(int(m_newSignalId));
    auto *copy = new WaveCfg(*m_sourceWave);
    copy->SetSignalId(m_newSignalId);
    copy->SetSwappedBus(!m_sourceWave->IsSwappedBus());
    // The bit rows run the other way round in the swapped bus.
    QVector<CfgObject *> *children = copy->GetChildren();
    std::reverse(children->begin(), children->end());
    GetObjectReorder()->SetObjects({copy}, true);
    GetObjectReorder()->PasteAt(m_sourceWave, false);
    GetObjectReorder()->DeleteObjects({m_sourceWave}, true, false);
    cfg->UpdateDisplayedObjects();
    return 0;
}
