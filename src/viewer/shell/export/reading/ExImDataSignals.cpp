/*
 * Looks up the signal list of the handle's description, which keeps ownership; null without a
 * description.
 */
#include "viewer/shell/export/reading/ExImDataSignals.h"

#include "viewer/shell/export/formats/ExportFileSpec.h"

ExportSignalList *ExImDataSignals::Signals() const
{
    return Spec() != nullptr ? Spec()->signalList.get() : nullptr;
}
