/*
 * Runs the load as a chain of steps on one WavesCfg, where the first non-zero result ends it.
 * Three steps share one changed flag, which decides whether the file is written and read back.
 */
#include "viewer/config/file/WavesCfgRead.h"

#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/WavesCfg.h"

WavesCfgRead::WavesCfgRead(SdfIntf *sdfIntf, SdfFile *sdfFile, WavesCfg *cfg)
    : m_sdfIntf(sdfIntf), m_sdfFile(sdfFile), m_cfg(cfg)
{
    // Direct, so the signal is passed on at once in the emitting thread, even while LoadCfg is
    // still running.
    connect(m_cfg, &RootCfg::ShowProgressBusDialog, this, &WavesCfgRead::ShowProgressBusDialog,
            Qt::DirectConnection);
}

WavesCfgRead::~WavesCfgRead() = default;

int WavesCfgRead::LoadCfg(qint8 *progress)
{
    int result = m_cfg->ReadCfgFile();
    if (result != 0)
        return result;
    bool changed = false;
    result = m_cfg->ReconcileWithDatabase(&changed);
    if (result != 0)
        return result;
    result = m_cfg->ApplySdfActions(progress, &changed);
    if (result != 0)
        return result;
    result = m_cfg->RemoveMissingWaves(&changed);
    if (result != 0 || !changed)
        return result;
    result = m_cfg->StoreCfg(true);
    if (result != 0)
        return result;
    result = m_cfg->ReadCfgFile();
    if (result == 0) {
        // A separate flag: only a removal after the second read causes another store.
        bool removed = false;
        m_cfg->GetHiddenWaves()->RemoveMissing(&removed);
        if (removed)
            m_cfg->StoreCfg(false);
    }
    return result;
}
