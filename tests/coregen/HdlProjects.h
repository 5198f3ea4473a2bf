#pragma once

// Projects whose generated HDL the coregen suites compare with reviewed golden files, and the
// archive helpers that feed the HDL-configuration step with small templates through the
// "ZipFileName" switch.

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QStringList>

#include <private/qzipwriter_p.h>

namespace HdlProjects {

inline void AddSignal(CfgDBDataGroup *group, int width, bool data, bool trigger)
{
    static int nextId = 1;
    const CfgDBProbe probe(QStringLiteral("s%1").arg(nextId), nextId, width);
    ++nextId;
    auto *signal = new CfgDBCaptureUnitSignal;
    signal->SetProbe(&probe);
    signal->SetData(data);
    signal->SetTrigger(trigger);
    group->AppendSignal(signal);
}

// `units` capture units of FIFO depth 1024, each with an 8-bit trigger-and-data probe and a 4-bit
// data probe (4 data-only bits); 6.6 Gb/s on upstream lanes 0 and 1, I2C downstream over HDMI.
// Every unit carries a stale data-only count, which the generated ports must not follow.
inline void Make(CfgDB &project, int units)
{
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    link->RefClock()->SetLineRate(6600000000LL);
    link->RefClock()->SetFrequency(156250000);
    for (int l = 0; l < 6; ++l)
        link->Upstream()->SetEnableMGT(l, l < 2);
    link->Downstream()->SetLinkType(0);
    link->Downstream()->SetLinkRateDivision(8);
    link->Connector()->SetType(0);
    CfgDBCaptureUnits *cus = core->CaptureUnits();
    cus->RemoveAllCaptureUnits();
    for (int u = 0; u < units; ++u) {
        cus->AddCaptureUnit(true);
        CfgDBCaptureUnit *cu = cus->CaptureUnit(u);
        cu->SetFifoDepth(1024);
        AddSignal(cu->DataGroup(0), 8, true, true);
        AddSignal(cu->DataGroup(0), 4, true, false);
        cu->SetNrOfDataOnlyProbes(77);
    }
}

// The projects of the golden cases, by name.
inline void MakeCase(CfgDB &project, const QString &name)
{
    if (name == QLatin1String("no_unit")) {
        Make(project, 0);
    } else if (name == QLatin1String("three_units")) {
        // Units that differ in every field the package and the ports carry.
        Make(project, 3);
        CfgDBCaptureUnits *cus = project.CoreInsertion()->CaptureUnits();
        CfgDBCaptureUnit *u1 = cus->CaptureUnit(1);
        u1->SetNrOfDataGroups(2);
        AddSignal(u1->DataGroup(1), 3, true, true);
        u1->SetCounterWidth(12);
        u1->SetNrOfTriggerUnits(2);
        u1->SetTriggerUnitType(1);
        u1->SetSequencerDepth(4);
        u1->SetStorageQualification(true);
        u1->SetNrOfPipes(2);
        u1->SetFifoDepth(4096);
        CfgDBCaptureUnit *u2 = cus->CaptureUnit(2);
        u2->RemoveAllDataGroups();
        u2->SetNrOfDataGroups(1);
        AddSignal(u2->DataGroup(0), 5, true, true); // trigger bits only: no data port
        u2->SetNrOfDataOnlyProbes(5);
        u2->SetFifoDepth(8192);
    } else if (name == QLatin1String("sixteen_units")) {
        Make(project, 16);
    } else if (name == QLatin1String("fifo_depths")) {
        Make(project, 3);
        CfgDBCaptureUnits *cus = project.CoreInsertion()->CaptureUnits();
        cus->CaptureUnit(0)->SetFifoDepth(2048);
        cus->CaptureUnit(1)->SetFifoDepth(2048);
        cus->CaptureUnit(2)->SetFifoDepth(4096);
    } else if (name == QLatin1String("i2c_sfp")) {
        Make(project, 1);
        project.CoreInsertion()->LinkSettings()->Connector()->SetType(1);
    } else if (name == QLatin1String("transceiver_down")) {
        // Upstream lanes 0, 2 and 3, downstream receive on lane 2 (the second transmit lane).
        Make(project, 1);
        CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
        for (int l = 0; l < 6; ++l)
            link->Upstream()->SetEnableMGT(l, l == 0 || l == 2 || l == 3);
        link->Downstream()->SetLinkType(1);
        link->Downstream()->SetLinkRateDivision(2);
        for (int l = 0; l < 6; ++l)
            link->Downstream()->SetEnableMGT(l, l == 2);
        link->Connector()->SetType(1);
        link->RefClock()->SetLineRate(10312500000LL);
        link->RefClock()->SetFrequency(644531250);
        link->RefClock()->SetAltPllType(1);
    }
}

inline QStringList CaseNames()
{
    return {"no_unit", "three_units", "sixteen_units", "fifo_depths", "i2c_sfp", "transceiver_down"};
}

// Packs every file of `folder` (paths relative to it) into a zip archive.
inline void PackFolder(const QString &folder, const QString &zipPath)
{
    QZipWriter zip(zipPath);
    const QMap<QString, QByteArray> tree = TestFiles::Tree(folder);
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.value() == "<not a file>")
            zip.addDirectory(it.key());
        else
            zip.addFile(it.key(), it.value());
    }
    zip.close();
}

} // namespace HdlProjects
