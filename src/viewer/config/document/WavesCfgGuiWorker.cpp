/*
 * Keeps the document pointer and answers a stop request through the caller's flag.
 */
#include "viewer/config/document/WavesCfgGuiWorker.h"

WavesCfgGuiWorker::WavesCfgGuiWorker(WavesCfg *cfg) : m_cfg(cfg) {}

WavesCfgGuiWorker::~WavesCfgGuiWorker() = default;

void WavesCfgGuiWorker::StopStoreCfgTimer(bool *done)
{
    *done = true;
}
