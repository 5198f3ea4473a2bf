/*
 * Deletes the owned signals on Clear and destruction; pointers obtained from the list dangle
 * afterwards.
 */
#include "viewer/shell/export/reading/ExportSignalList.h"

#include "viewer/shell/export/reading/ExportSignal.h"

ExportSignalList::~ExportSignalList()
{
    Clear();
}

void ExportSignalList::Clear()
{
    qDeleteAll(m_signals);
    m_signals.clear();
}
