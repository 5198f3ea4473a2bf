// Times the capture-configuration page offscreen: the RTL flow's probe generation for 16 units of
// 16 groups, binding the data-group editor to large groups, and the net connections dialog on a
// cell of 100,000 nets in the user's-Vivado stand-in (loading, a filter keystroke, Add all).
//
//   bench_coreinsertion [rtl|bind|nets]...   (all three without arguments)

#include "common/ProcessMemory.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "support/VivadoStandIn.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>

namespace {

QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

void Rtl()
{
    for (int probes : {512, 1024, 2048}) {
        ProcessMemory::ResetPeak();
        QElapsedTimer timer;
        timer.start();
        {
            CfgDB project;
            project.SetFlow(1);
            CaptureUnits page;
            page.resize(1100, 700);
            page.show();
            page.SetConfiguration(&project);
            page.Refresh();
            for (int u = 1; u < 16; ++u)
                page.Tree()->AddCaptureUnit(QString());
            for (int u = 0; u < 16; ++u) {
                page.Tree()->setCurrentItem(page.Tree()->topLevelItem(u));
                page.CaptureUnitPage()->SetNrOfDataGroups(16);
                page.CaptureUnitPage()->SetNrOfDataProbes(probes);
            }
            const CfgDBCaptureUnit *last = project.CoreInsertion()->CaptureUnits()->CaptureUnit(15);
            if (last->DataGroup(15)->NrOfSignals() != probes)
                Out() << "  wrong probe count\n";
            Out() << QStringLiteral("rtl 16 x 16 groups x %1 probes: %2 s, peak RSS %3 MiB\n")
                         .arg(probes)
                         .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                         .arg(ProcessMemory::StatusKb("VmHWM:") / 1024);
            Out().flush();
        }
    }
}

void Bind()
{
    for (int signalCount : {2048, 20000}) {
        CfgDB project;
        CaptureUnits page;
        page.resize(1100, 700);
        page.show();
        page.SetConfiguration(&project);
        page.Refresh();
        CfgDBCaptureUnit *unit = project.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
        CfgDBDataGroup *group = unit->DataGroup(0);
        QStringList names;
        for (int i = 0; i < signalCount; ++i)
            names << QStringLiteral("top/u_core/sig_%1").arg(i);
        page.Tree()->setCurrentItem(page.Tree()->topLevelItem(0)->child(0));
        QElapsedTimer timer;
        timer.start();
        page.DataGroupPage()->SetProbes(names);
        const qint64 setMs = timer.elapsed();
        timer.restart();
        page.DataGroupPage()->SetConfiguration(project.ProbesDictionary(), unit, nullptr, 0);
        page.DataGroupPage()->SetConfiguration(project.ProbesDictionary(), unit, group, 0);
        QCoreApplication::processEvents();
        Out() << QStringLiteral("bind a group of %1 signals: %2 ms (setting them from names: %3 ms)\n")
                     .arg(signalCount)
                     .arg(timer.elapsed())
                     .arg(setMs);
        Out().flush();
    }
}

void Nets()
{
    QString design = QStringLiteral("design synth_1 top\nrun synth_1\ncell u_many REF_NAME many\n"
                                    "for {set i 0} {$i < 100000} {incr i} { net u_many/n$i }\n");
    VivadoStandIn standIn;
    if (!standIn.StartWithDesign(design)) {
        Out() << "stand-in: " << standIn.Error() << "\n";
        return;
    }
    CfgDB project;
    VivadoIntf link(&project);
    link.SetPingTimings(3600000, 60000);
    if (link.Connect({QStringLiteral("127.0.0.1")}, standIn.Port()) != 0) {
        Out() << "no link\n";
        return;
    }
    NetlistExplorer explorer(&link);
    NetConnectionsDialog dialog;
    dialog.SetMode(1);
    dialog.SetVivadoIntf(&link);
    dialog.SetNetlistExplorer(&explorer);
    dialog.SetDataSignals({});
    dialog.resize(900, 650);
    dialog.show();
    dialog.InitDesignHierarchy();
    auto *hierarchy = dialog.findChild<QTreeWidget *>(QStringLiteral("DesignHierarchy_treeWidget"));
    auto *found = dialog.findChild<QTreeWidget *>(QStringLiteral("FoundSignals_treeWidget"));
    QTreeWidgetItem *many = hierarchy->topLevelItem(0)->child(0);

    // The GUI thread's longest gap between two timer ticks while the nets load.
    QElapsedTimer gap;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, gap.restart());
    });
    tick.start(5);
    gap.start();
    QElapsedTimer timer;
    timer.start();
    hierarchy->setCurrentItem(many);
    const qint64 loadMs = timer.elapsed();
    tick.stop();
    Out() << QStringLiteral("load %1 nets: %2 ms, longest GUI gap %3 ms\n")
                 .arg(found->topLevelItemCount())
                 .arg(loadMs)
                 .arg(longestGap);

    auto *filter = dialog.findChild<QLineEdit *>(QStringLiteral("filterSignals_lineEdit"));
    timer.restart();
    filter->setText(QStringLiteral("n1"));
    Out() << QStringLiteral("filter keystroke (n1, %1 nets kept): %2 ms\n").arg(found->topLevelItemCount()).arg(timer.elapsed());
    timer.restart();
    filter->setText(QStringLiteral("n"));
    Out() << QStringLiteral("filter keystroke (n, %1 nets kept): %2 ms\n").arg(found->topLevelItemCount()).arg(timer.elapsed());
    filter->setText(QString());
    auto *addAll = dialog.findChild<QPushButton *>(QStringLiteral("AddAll_pushButton"));
    // Add all on a list cut to 20,000 nets.
    for (int i = found->topLevelItemCount() - 1; i >= 20000; --i)
        delete found->takeTopLevelItem(i);
    timer.restart();
    addAll->click();
    Out() << QStringLiteral("add all of %1 nets: %2 ms (%3 listed)\n")
                 .arg(found->topLevelItemCount())
                 .arg(timer.elapsed())
                 .arg(dialog.DataSignals().size());
    link.Disconnect();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = QStringList{"rtl", "bind", "nets"};
    for (const QString &part : parts) {
        if (part == QLatin1String("rtl"))
            Rtl();
        else if (part == QLatin1String("bind"))
            Bind();
        else if (part == QLatin1String("nets"))
            Nets();
        Out().flush();
    }
    return 0;
}
