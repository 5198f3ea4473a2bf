#pragma once

// The sample project copied into a temporary folder and the simulated bench installed with the
// project's debug core in its probe's FPGA, as ./run.sh starts the program; message boxes are
// answered with Ok. Undone when it goes.

#include "foundation/messages/VelMsgBox.h"
#include "sim/bus/SimBench.h"

#include <QFile>
#include <QTemporaryDir>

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
