#pragma once

#include "ui/coreinsertion/remap/RemapProbe.h"

class CfgDBDataGroup;
class CfgDBProbesDictionary;

// Writes a regrouped probe list back into a data group: the group's signals are replaced by one
// signal per listed probe, in list order, each backed by a dictionary probe of that name and width
// (added to the dictionary when it holds none). Nothing here is owned.
class DataGroupRemapper
{
public:
    DataGroupRemapper(CfgDBProbesDictionary *dictionary, CfgDBDataGroup *dataGroup);

    // The list Apply writes; it must live until Apply returns.
    void SetProbes(const RemapProbeList *probes) { m_probes = probes; }
    // Replaces the group's signals by the listed probes. Does nothing without a dictionary, a
    // group or a list.
    void Apply();

private:
    CfgDBProbesDictionary *m_dictionary;
    CfgDBDataGroup *m_dataGroup;
    const RemapProbeList *m_probes = nullptr;
};
