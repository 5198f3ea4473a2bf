#pragma once

// A project that passes every configuration check (RTL flow, an Arria 10 with one upstream lane,
// an I2C downstream link on A3 and B3, 156.25 MHz, one capture unit with a sampling clock and one
// data signal),
// and builders for the capture units of insertion tests.

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPin.h"
#include "devices/I2cPinRules.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbe.h"

#include <QDomDocument>
#include <QString>

namespace InsertionTestProject {

inline CfgDBCaptureUnitSignal *AddSignal(CfgDBDataGroup *group, const QString &name, int width,
                                         bool data, bool trigger)
{
    static int nextId = 1;
    const CfgDBProbe probe(name, nextId++, width);
    auto *signal = new CfgDBCaptureUnitSignal;
    signal->SetProbe(&probe);
    signal->SetData(data);
    signal->SetTrigger(trigger);
    group->AppendSignal(signal);
    return signal;
}

// Reads the FPGA element as a project file gives it (a part the device database does not know
// is left out of the model, as the project reader does).
inline void ReadFpga(CfgDB &project, const QString &family, const QString &part)
{
    QDomDocument doc;
    QDomElement link = doc.createElement(QStringLiteral("LinkSettings"));
    QDomElement fpga = doc.createElement(QStringLiteral("Fpga"));
    fpga.setAttribute(QStringLiteral("Family"), family);
    fpga.setAttribute(QStringLiteral("Part"), part);
    link.appendChild(fpga);
    project.CoreInsertion()->LinkSettings()->ReadXml(link);
}

inline void MakeValid(CfgDB &project, const QString &outputFolder)
{
    // The part is one of the shipped device database.
    if (FpgaDb::Instance()->Families().isEmpty())
        FpgaDb::Instance()->Load(FpgaDbFilePath());
    project.SetFlow(1);
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    link->Fpga()->SetFamily(QStringLiteral("Arria 10"));
    link->Fpga()->SetPart(QStringLiteral("10AX048H2F34E2SG"));
    link->Upstream()->SetMgtType(QStringLiteral("GX"));
    link->Upstream()->SetEnableMGT(0, true);
    link->Downstream()->SetLinkType(0);
    // I/O pins of this part and of the Cyclone 10 parts below alike.
    link->Downstream()->SetSclPin(QStringLiteral("A3"));
    link->Downstream()->SetSdaPin(QStringLiteral("B3"));
    link->RefClock()->SetFrequency(156250000);
    link->RefClock()->SetLineRate(6250000000);
    link->RefClock()->SetClockOutEnable(false);
    core->RunInsertion()->SetIpInstanceName(QStringLiteral("vdr_top"));
    core->RunInsertion()->SetOutputFolder(outputFolder);
    CfgDBCaptureUnits *units = core->CaptureUnits();
    units->RemoveAllCaptureUnits();
    units->AddCaptureUnit(true);
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    unit->SetName(QStringLiteral("cu"));
    unit->SetSamplingClock(QStringLiteral("clk"));
    unit->DataGroup(0)->SetName(QStringLiteral("dg"));
    AddSignal(unit->DataGroup(0), QStringLiteral("count[7..0]"), 8, true, true);
}

// A valid Cyclone 10 project with three capture units of depths 1024, 1024 and 2048, each
// sampling an 8-bit probe of the project's dictionary, and a Uuid.
inline void MakeCyclone10(CfgDB &project, const QString &outputFolder)
{
    MakeValid(project, outputFolder);
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    link->Fpga()->SetPart(QStringLiteral("10CX220YF780E5G"));
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    units->RemoveAllCaptureUnits();
    int n = 0;
    for (int depth : {1024, 1024, 2048}) {
        units->AddCaptureUnit(true);
        CfgDBCaptureUnit *unit = units->CaptureUnit(n++);
        unit->SetName(QStringLiteral("cu%1").arg(n));
        unit->SetFifoDepth(depth);
        unit->SetSamplingClock(QStringLiteral("clk"));
        CfgDBProbe probe(QStringLiteral("count%1").arg(n), 0, 8);
        project.ProbesDictionary()->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(project.ProbesDictionary()->ProbeIfStored(probe.Id()));
        unit->DataGroup(0)->AppendSignal(signal);
        unit->UpdateNrOfProbes();
    }
    project.CoreInsertion()->SetUuid(QUuid::createUuid());
}

// The I2C bus on the pins the project's part gives a link nobody set up.
inline void PlaceI2cPins(CfgDB &project)
{
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    const FpgaFamily *family = FpgaDb::Instance()->FindFamily(link->Fpga()->Family());
    Fpga *part = family ? family->FindPart(link->Fpga()->Part(), false) : nullptr;
    const I2cPinRules::Pins pins = part ? I2cPinRules::DefaultPins(*part) : I2cPinRules::Pins();
    link->Downstream()->SetSclPin(pins.scl);
    link->Downstream()->SetSdaPin(pins.sda);
}

// The project's FPGA becomes an Arria 10 GX part, the one family Quartus Standard builds the core
// for.
inline void UseArria10(CfgDB &project)
{
    project.CoreInsertion()->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Arria 10"));
    project.CoreInsertion()->LinkSettings()->Fpga()->SetPart(QStringLiteral("10AX048H2F34E2SG"));
}

// The Cyclone 10 project ready for a whole run on the tools of toolFolder: I2C pins placed on pins
// of the part and the IP cache on.
inline void MakeCyclone10Run(CfgDB &project, const QString &outputFolder, const QString &toolFolder)
{
    MakeCyclone10(project, outputFolder);
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSclPin(QStringLiteral("AB3"));
    project.CoreInsertion()->LinkSettings()->Downstream()->SetSdaPin(QStringLiteral("AC3"));
    project.CoreInsertion()->RunInsertion()->SetEdaToolPath(toolFolder);
    project.CoreInsertion()->RunInsertion()->SetUseCache(true);
}

} // namespace InsertionTestProject
