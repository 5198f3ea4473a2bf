/*
 * Rebuilds a data group's signal list from a probe list: Apply empties the group, then makes sure
 * each probe is in the dictionary before linking a new signal to it.
 */
#include "ui/coreinsertion/remap/DataGroupRemapper.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"

DataGroupRemapper::DataGroupRemapper(CfgDBProbesDictionary *dictionary, CfgDBDataGroup *dataGroup)
    : m_dictionary(dictionary), m_dataGroup(dataGroup)
{
}

void DataGroupRemapper::Apply()
{
    // Checked before the removal, so a missing list leaves the old signals in place, while an
    // empty list clears the group.
    if (!m_dictionary || !m_dataGroup || !m_probes)
        return;

    // Removing from the back keeps every removal constant-time.
    for (qint32 i = m_dataGroup->NrOfSignals() - 1; i >= 0; --i)
        m_dataGroup->RemoveSignalAt(i);

    for (const RemapProbe &entry : *m_probes) {
        // Must come before FindProbe, which looks up this same name and width.
        m_dictionary->AddNet(Net(entry.name, entry.width));
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(m_dictionary->FindProbe(entry.name, entry.width));
        signal->SetTrigger(entry.trigger);
        m_dataGroup->AppendSignal(signal);
    }
}
