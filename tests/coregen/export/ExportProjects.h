#pragma once

// Projects of the export suites: the golden projects of the HDL-configuration suites and the
// shapes that only the files for the user show (connector and link type that disagree, a unit
// without groups, a trigger of no bits, no upstream lane, names longer than their columns).

#include "../HdlProjects.h"
#include "project/CfgDBRunInsertion.h"

namespace ExportProjects {

// Every case: its name and how the project is made from HdlProjects::Make.
inline void MakeCase(CfgDB &project, const QString &name)
{
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    CfgDBCaptureUnits *cus = core->CaptureUnits();
    if (name == QLatin1String("hdmi_i2c")) {
        HdlProjects::Make(project, 1);
    } else if (name == QLatin1String("sfp_transceiver")) {
        HdlProjects::MakeCase(project, QStringLiteral("transceiver_down"));
    } else if (name == QLatin1String("hdmi_transceiver")) {
        // The link page keeps connector and link type together; a project edited by hand may not.
        HdlProjects::MakeCase(project, QStringLiteral("transceiver_down"));
        link->Connector()->SetType(0);
    } else if (name == QLatin1String("sfp_i2c")) {
        HdlProjects::MakeCase(project, QStringLiteral("i2c_sfp"));
    } else if (name == QLatin1String("no_unit")) {
        HdlProjects::Make(project, 0);
    } else if (name == QLatin1String("two_units")) {
        // Unit 0: two groups with data-only bits; unit 1: trigger bits only (no data port).
        HdlProjects::Make(project, 2);
        CfgDBCaptureUnit *u0 = cus->CaptureUnit(0);
        u0->SetNrOfDataGroups(2);
        HdlProjects::AddSignal(u0->DataGroup(1), 3, true, true);
        CfgDBCaptureUnit *u1 = cus->CaptureUnit(1);
        u1->RemoveAllDataGroups();
        u1->SetNrOfDataGroups(1);
        HdlProjects::AddSignal(u1->DataGroup(0), 5, true, true);
    } else if (name == QLatin1String("no_groups")) {
        HdlProjects::Make(project, 2);
        cus->CaptureUnit(0)->RemoveAllDataGroups();
    } else if (name == QLatin1String("no_trigger_no_lane")) {
        // A group of data-only bits (a trigger of no bits) and no upstream lane.
        HdlProjects::Make(project, 1);
        CfgDBCaptureUnit *u0 = cus->CaptureUnit(0);
        u0->RemoveAllDataGroups();
        u0->SetNrOfDataGroups(1);
        HdlProjects::AddSignal(u0->DataGroup(0), 6, true, false);
        for (int l = 0; l < 6; ++l)
            link->Upstream()->SetEnableMGT(l, false);
        link->Downstream()->SetLinkType(1);
        link->Connector()->SetType(1);
    } else if (name == QLatin1String("long_names")) {
        // Eleven units, the last with eleven groups of a 1024-bit trigger, and an instance name of 32
        // characters: names and pins longer than the columns they start.
        HdlProjects::Make(project, 11);
        CfgDBCaptureUnit *last = cus->CaptureUnit(10);
        last->RemoveAllDataGroups();
        last->SetNrOfDataGroups(11);
        for (int g = 0; g < 11; ++g)
            HdlProjects::AddSignal(last->DataGroup(g), 1024, true, true);
        HdlProjects::AddSignal(last->DataGroup(0), 10240, true, false);
        core->RunInsertion()->SetIpInstanceName(QStringLiteral("a_rather_long_core_instance_name"));
    }
}

inline QStringList CaseNames()
{
    return {"hdmi_i2c",  "sfp_transceiver", "hdmi_transceiver",   "sfp_i2c",   "no_unit",
            "two_units", "no_groups",       "no_trigger_no_lane", "long_names"};
}

} // namespace ExportProjects
