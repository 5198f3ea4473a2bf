/*
 * Rebuilds the bit rows below a bus wave from the destination ids, under the configuration's lock.
 * A bus that already has as many children as there are ids is left alone.
 */
#include "viewer/config/actions/ExpandBusTreeEdit.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

int ExpandBusTreeEdit::Execute()
{
    if (m_sourceWave == nullptr || m_sourceWave->Children().size() == m_dstIds.size())
        return 0;
    WavesCfg *cfg = GetWavesCfg();
    std::lock_guard<std::recursive_mutex> lock(cfg->ConfigurationMutex());
    QVector<CfgObject *> *children = m_sourceWave->GetChildren();
    while (!children->isEmpty())
        delete children->takeFirst();
    const int n = m_dstIds.size();
    // Inserting at the front puts the last id on top: four ids of an unswapped bus show as [3],
    // [2], [1], [0].
    for (int i = 0; i < n; ++i)
        m_sourceWave->InsertChild(0, NewBitWave(m_sourceWave, m_dstIds[i], BitNumber(m_sourceWave, i, n)));
    cfg->UpdateDisplayedObjects();
    cfg->UpdateTextWidths();
    return 0;
}
