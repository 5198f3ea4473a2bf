/*
 * Borrows the project's link settings and reference clock; without a project both become null.
 */
#include "insertion/vivado/transceivers/IPGenTransceivers.h"

#include "project/CfgDB.h"

void IPGenTransceivers::SetConfiguration(CfgDB *project, IPCache *cache)
{
    m_linkSettings = project ? project->CoreInsertion()->LinkSettings() : nullptr;
    m_refClock = m_linkSettings ? m_linkSettings->RefClock() : nullptr;
    m_cache = cache;
}
