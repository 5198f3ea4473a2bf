/*
 * Deletes the signals the list owns, both on clearing and on destruction.
 */
#include "viewer/shell/export/ExportSignalList.h"

#include "viewer/shell/export/ExportSignal.h"

ExportSignalList::~ExportSignalList()
{
    Clear();
}

void ExportSignalList::Clear()
{
    qDeleteAll(m_signals);
    m_signals.clear();
}
