#pragma once

// The sample project copied into a temporary folder and the simulated bench installed with the
// project's debug core in its probe's FPGA, as ./run.sh starts the program; message boxes are
// answered with Ok. Undone when it goes.

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBTriggerSettings.h"
#include "sim/bus/SimBench.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimCaptureUnits.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct SampleProjectOnSim
{
    SampleProjectOnSim()
        : before(VelMsgBox::SetPresenter([](VelMsgBox::Kind, QWidget *, const QString &, const QString &,
                                            QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) { return QMessageBox::Ok; })),
          project(folder.path() + "/demo.vpj"),
          copied(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project))
    {
        SimBench::InstallDefault(project);
    }

    ~SampleProjectOnSim()
    {
        SimBench::Uninstall();
        VelMsgBox::SetPresenter(before);
    }

    VelMsgBox::Presenter before;
    QTemporaryDir folder;
    QString project;
    bool copied;
};

// Every signal of the installed bench holds the complement of the project's first unit's last
// trigger condition, the sample's "== value" on the counter cnt[15..0]: that unit's trigger never
// comes. The bench's capture units, whose sample source the caller puts back (SetSampleSource({}));
// null when the condition is another or the bench has no capture units.
inline std::shared_ptr<SimCaptureUnits> TriggerNeverComes(CfgDB &project)
{
    CfgDBCaptureUnitSettings *entry = project.DesignDebugging()->CaptureUnitSettings(0);
    const CfgDBEquationSignal *condition = entry->DataGroups()->DataGroupSettings(entry->DataGroup())
                                               ->TriggerSettings()->TriggerEquation()->AndEquation()
                                               ->Signals().last();
    if (condition->Probe()->Name() != QLatin1String("cnt[15..0]") || condition->Operation() != 0)
        return nullptr;
    const quint64 never = condition->Value1().toULongLong(nullptr, 16) ^ 0xFFFF;
    auto units = std::dynamic_pointer_cast<SimCaptureUnits>(SimBench::InstalledCore()->CaptureHooksOf());
    if (units)
        units->SetSampleSource([never](int, int, int, quint64) { return never; });
    return units;
}
