#pragma once

// A project for the remapping suites: capture unit 0 with two data groups, capture unit 1 with
// one. Unit 0, group 0 holds four one-bit trigger probes trig0..trig3 (bits 0..3), the one-bit
// data probes din, d5, d6, d7 (bits 4..7) and the data bus cnt[3..0] (bits 8..11); group 1 holds
// the data bits a0..a2; unit 1, group 0 holds b0 (trigger) and b1 (data).

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"

#include <QStringList>

namespace RemapProject {

struct Probe
{
    QString name;
    int width;
    bool trigger;
};

inline void AddSignals(CfgDB &project, CfgDBDataGroup *group, const QList<Probe> &probes)
{
    for (const Probe &p : probes) {
        project.ProbesDictionary()->AddNet(Net(p.name, p.width));
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(project.ProbesDictionary()->FindProbe(p.name, p.width));
        signal->SetTrigger(p.trigger);
        signal->SetData(!p.trigger);
        group->AppendSignal(signal);
    }
}

inline void Fill(CfgDB &project)
{
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    while (units->NrOfCaptureUnits() > 0)
        units->RemoveCaptureUnit(units->CaptureUnit(0));
    units->AddCaptureUnit(true);
    units->CaptureUnit(0)->AddDataGroup();
    units->AddCaptureUnit(true);
    QList<Probe> g00;
    for (int i = 0; i < 4; ++i)
        g00.append({QStringLiteral("trig%1").arg(i), 1, true});
    g00 += QList<Probe>{{"din", 1, false}, {"d5", 1, false}, {"d6", 1, false}, {"d7", 1, false}, {"cnt[3..0]", 4, false}};
    AddSignals(project, units->CaptureUnit(0)->DataGroup(0), g00);
    AddSignals(project, units->CaptureUnit(0)->DataGroup(1), {{"a0", 1, false}, {"a1", 1, false}, {"a2", 1, false}});
    AddSignals(project, units->CaptureUnit(1)->DataGroup(0), {{"b0", 1, true}, {"b1", 1, false}});
}

// "name/width/T|D" of every signal of a group.
inline QStringList Signals(const CfgDBDataGroup *group)
{
    QStringList list;
    for (const CfgDBCaptureUnitSignal *s : group->Signals())
        list << QStringLiteral("%1/%2/%3").arg(s->ProbeName()).arg(s->ProbeWidth()).arg(s->Trigger() ? "T" : "D");
    return list;
}

inline CfgDBDataGroup *Group(CfgDB &project, int unit, int group)
{
    return project.CoreInsertion()->CaptureUnits()->CaptureUnit(unit)->DataGroup(group);
}

} // namespace RemapProject
