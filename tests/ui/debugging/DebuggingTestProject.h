#pragma once

// A project for the design-debugging tests: capture units of given numbers, each with one data
// group of data probes, FIFO depth 1024, one upstream lane and the design-debugging entries that
// follow the units.

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBUpstream.h"
#include "project/CfgDBWaveViewer.h"

#include <QList>
#include <QUuid>

class DebuggingTestProject
{
public:
    explicit DebuggingTestProject(const QList<int> &unitNumbers = {1}, int probeWidth = 8, int upstreamLanes = 1)
    {
        for (int lane = 0; lane < 6; ++lane)
            Upstream()->SetEnableMGT(lane, lane < upstreamLanes);
        for (int number : unitNumbers)
            AddUnit(number, probeWidth);
        Sync();
    }

    CfgDBCaptureUnit *AddUnit(int number, int probeWidth)
    {
        Units()->AddCaptureUnit(true);
        CfgDBCaptureUnit *unit = Units()->CaptureUnit(Units()->NrOfCaptureUnits() - 1);
        unit->SetNumber(number);
        unit->SetFifoDepth(1024);
        unit->SetCounterWidth(0);
        if (probeWidth > 0)
            AddProbe(unit, probeWidth);
        return unit;
    }

    void AddProbe(CfgDBCaptureUnit *unit, int width, int group = 0)
    {
        CfgDBProbe probe(QStringLiteral("p%1").arg(m_nextProbe++), 0, width);
        db.ProbesDictionary()->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(db.ProbesDictionary()->Probe(probe.Id()));
        signal->SetTrigger(true);
        signal->SetData(true);
        unit->DataGroup(group)->AppendSignal(signal);
    }

    void Sync() { db.DesignDebugging()->Synchronize(Units()); }

    // The archive an insertion leaves: the core of the current configuration, so runs pass the
    // configuration check.
    void ArchiveCore()
    {
        db.CoreInsertion()->SetUuid(QUuid::createUuid());
        db.ArchiveCurrent(false);
    }

    CfgDBCaptureUnits *Units() { return db.CoreInsertion()->CaptureUnits(); }
    CfgDBCaptureUnit *Unit(int position) { return Units()->CaptureUnit(position); }
    CfgDBUpstream *Upstream() { return db.CoreInsertion()->LinkSettings()->Upstream(); }
    CfgDBCaptureUnitSettings *Entry(int position) { return db.DesignDebugging()->CaptureUnitSettings(position); }
    CfgDBCaptureSettings *Settings(int position) { return Entry(position)->CaptureSettings(); }
    CfgDBWaveViewer *WaveViewer(int position, int group = 0)
    {
        return Entry(position)->DataGroups()->DataGroupSettings(group)->WaveViewer();
    }

    // The probe memory each of n units gets with the default 8192 MiB.
    static quint64 Share(int units) { return (quint64(8192) << 20) / quint64(units); }

    CfgDB db;

private:
    int m_nextProbe = 0;
};
