#include "viewer/config/actions/SplitBusTreeEdit.h"

#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

int SplitBusTreeEdit::Execute()
{
    if (m_sourceWave == nullptr)
        return 0;
    WavesCfg *cfg = GetWavesCfg();
    if (!m_sourceWave->HasChildren()) {
        // Bits already shown (an earlier expand, or the members of a built bus) are used as they are.
        const int n = m_dstIds.size();
        for (int i = 0; i < n; ++i)
            m_sourceWave->AppendChild(NewBitWave(m_sourceWave, m_dstIds[i], BitNumber(m_sourceWave, i, n)));
        cfg->UpdateTextWidths();
    }
    GetObjectReorder()->SetObjects(m_sourceWave->Children(), true);
    GetObjectReorder()->PasteAt(m_sourceWave, false);
    GetObjectReorder()->DeleteObjects({m_sourceWave}, true, false);
    cfg->UpdateDisplayedObjects();
    return 0;
}
