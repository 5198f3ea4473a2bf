/*
 * Looks up the description's signal list, which the description still owns.
 */
#include "viewer/shell/export/ExImDataSignals.h"

#include "viewer/shell/export/ExportFileSpec.h"

ExportSignalList *ExImDataSignals::Signals() const
{
    return Spec() != nullptr ? Spec()->signalList.get() : nullptr;
}
