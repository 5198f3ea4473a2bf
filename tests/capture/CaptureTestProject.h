/*
 * Builds in memory a debug-core project that capture tests can use at once: the constructor ties
 * the core and the debugging settings to one probe dictionary, adds capture units with their
 * probes, then synchronizes the settings with the units. Tests change units through Unit and
 * AddTriggerProbe, and trigger settings through Settings, Trigger and Condition. The settings
 * follow the units when Sync runs, so a unit or probe added later needs another Sync before its
 * settings are used.
 */
#pragma once

// A small project for the capture tests: one core with capture units whose first data group holds
// trigger probes, and the design-debugging settings that follow it.

#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBSystem.h"
#include "project/CfgDBTriggerSettings.h"
#include "project/CfgDBUpstream.h"

#include <QList>

class CaptureTestProject
{
public:
    // `units` capture units, each with one data group of trigger probes of the given widths.
    explicit CaptureTestProject(int units = 1, const QList<int> &probeWidths = {4}, int upstreamLanes = 1)
    {
        core.SetProbesDictionary(&dictionary);
        debugging.SetProbesDictionary(&dictionary);
        // Lanes are enabled from 0 upwards and the rest of the six are switched off, so
        // upstreamLanes = 2 leaves lanes 0 and 1 on.
        for (int l = 0; l < 6; ++l)
            core.LinkSettings()->Upstream()->SetEnableMGT(l, l < upstreamLanes);
        CfgDBCaptureUnits *cus = core.CaptureUnits();
        for (int u = 0; u < units; ++u) {
            cus->AddCaptureUnit(true);
            CfgDBCaptureUnit *cu = cus->CaptureUnit(u);
            cu->SetFifoDepth(1024);
            cu->SetCounterWidth(0);
            for (int w : probeWidths)
                AddTriggerProbe(u, w);
        }
        Sync();
    }

    const CfgDBProbe *AddTriggerProbe(int unit, int width, int group = 0)
    {
        CfgDBProbe p;
        p.SetName(QString("p%1").arg(nextProbe++));
        p.SetWidth(width);
        dictionary.AddProbe(p);
        // The signal gets the dictionary's own probe, looked up by its id, because p is a local
        // that ends with this call.
        const CfgDBProbe *stored = dictionary.Probe(p.Id());
        auto *s = new CfgDBCaptureUnitSignal;
        s->SetProbe(stored);
        s->SetTrigger(true);
        s->SetData(true);
        core.CaptureUnits()->CaptureUnit(unit)->DataGroup(group)->AppendSignal(s);
        return stored;
    }

    void Sync() { debugging.Synchronize(core.CaptureUnits()); }

    CfgDBCaptureUnit *Unit(int u) { return core.CaptureUnits()->CaptureUnit(u); }
    CfgDBCaptureUnitSettings *Settings(int u) { return debugging.CaptureUnitSettings(u); }
    CfgDBEquation *Trigger(int u, int group = 0)
    {
        return Settings(u)->DataGroups()->DataGroupSettings(group)->TriggerSettings()->TriggerEquation();
    }
    const CfgDBProbe *Probe(int u, int index) { return Unit(u)->DataGroup(0)->Signal(index)->Probe(); }

    // Adds an enabled condition on probe `index` of unit u's first group to the AND or OR part.
    CfgDBEquationSignal *Condition(int u, int index, bool orPart, int operation, const QString &v1,
                                   const QString &v2 = QString())
    {
        CfgDBAndOrEquation *part = orPart ? Trigger(u)->OrEquation() : Trigger(u)->AndEquation();
        auto *c = new CfgDBEquationSignal;
        c->SetProbesDictionary(&dictionary);
        c->SetProbe(Probe(u, index));
        c->SetEnable(true);
        c->SetOperation(operation);
        c->SetValue1(v1);
        c->SetValue1Radix("bin");
        // An empty v2 repeats v1, so a condition with one operand still has both values filled.
        c->SetValue2(v2.isEmpty() ? v1 : v2);
        c->SetValue2Radix("bin");
        part->AppendSignal(c);
        return c;
    }

    // Declared before the core and the debugging settings, which are given its address: members
    // are destroyed in reverse order, so the dictionary outlives both.
    CfgDBProbesDictionary dictionary;
    CfgDBCoreInsertion core;
    CfgDBDesignDebugging debugging;
    CfgDBSystem system;

private:
    int nextProbe = 0;
};
