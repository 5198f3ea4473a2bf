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

#include <QAction>
#include <QApplication>
#include <ctime>
#include <QMenu>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>

namespace {

// Holds three measurements, each building its own project and widgets and driving them by the
// calls and signals a user's clicks would cause. Rtl and Bind time work done in direct calls on
// the capture page, while Nets also watches how long the event loop stays blocked, with a timer
// ticking on the GUI thread. Results go through one shared stdout stream. main runs the parts in
// the order they are named, so a name given twice runs twice and an unknown one does nothing.
QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

// Processor time of the calling thread in whole milliseconds: 2 s and 345,678,901 ns give 2345.
// The starting point is arbitrary, so only the difference of two readings taken on the same thread
// means something.
qint64 ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Rtl()
{
    for (int probes : {512, 1024, 2048}) {
        // VmHWM is a high-water mark of the whole process. Without the reset a pass would report
        // the largest peak of the passes before it.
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
            // Starts at 1 because the page is expected to show one unit already; 15 more make the
            // 16 that the next loop addresses as top-level items 0 to 15.
            for (int u = 1; u < 16; ++u)
                page.Tree()->AddCaptureUnit(QString());
            for (int u = 0; u < 16; ++u) {
                // The two setters below name no unit: the tree's current item decides which one
                // they change, so the selection has to come first.
                page.Tree()->setCurrentItem(page.Tree()->topLevelItem(u));
                page.CaptureUnitPage()->SetNrOfDataGroups(16);
                page.CaptureUnitPage()->SetNrOfDataProbes(probes);
            }
            // Spot check on the very last group filled, the 16th of the 16th unit. A mismatch only
            // prints a line; the timing is still reported.
            const CfgDBCaptureUnit *last = project.CoreInsertion()->CaptureUnits()->CaptureUnit(15);
            if (last->DataGroup(15)->NrOfSignals() != probes)
                Out() << "  wrong probe count\n";
            // Read while the page and project are still alive, so tearing them down is not in the
            // figure. 1536 ms prints as 1.54 s.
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
        // Selects the first group of the first unit, so that the group page is showing it when
        // SetProbes is called.
        page.Tree()->setCurrentItem(page.Tree()->topLevelItem(0)->child(0));
        QElapsedTimer timer;
        timer.start();
        page.DataGroupPage()->SetProbes(names);
        const qint64 setMs = timer.elapsed();
        timer.restart();
        // Binding to no group first makes the next call a real change of group, not a repeat of
        // the one already shown. Both calls count in the bind time.
        page.DataGroupPage()->SetConfiguration(project.ProbesDictionary(), unit, nullptr, 0);
        page.DataGroupPage()->SetConfiguration(project.ProbesDictionary(), unit, group, 0);
        // Runs the work the binding has posted, so that it falls inside the measured time.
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
    // The loop in the design text creates the nets u_many/n0 to u_many/n99999, the names the
    // filters further down count on.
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
    auto *filter = dialog.findChild<QLineEdit *>(QStringLiteral("filterSignals_lineEdit"));
    // Found by position, the first cell below the first top-level item, so InitDesignHierarchy
    // must have filled the tree by now.
    QTreeWidgetItem *many = hierarchy->topLevelItem(0)->child(0);

    // The GUI thread's longest gap between two timer ticks, from the start of a step until the
    // list is laid out and painted.
    QElapsedTimer gap;
    // On a loaded machine a gap also holds time the thread waited for a processor: the most
    // processor time the GUI thread spent inside one gap tells the dialog's own share.
    qint64 longestGap = 0;
    qint64 mostCpu = 0;
    // The thread's processor time at the last tick; the next reading minus this is what the thread
    // spent inside that gap.
    qint64 cpuAt = 0;
    QTimer tick;
    // The tick can only fire when the GUI thread returns to its event loop, so a call blocking for
    // 80 ms shows as a gap of about 80 ms instead of 5.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 cpu = ThreadCpuMs();
        longestGap = qMax(longestGap, gap.restart());
        mostCpu = qMax(mostCpu, cpu - cpuAt);
        cpuAt = cpu;
    });
    QElapsedTimer timer;
    const auto start = [&] {
        // Drains what the previous step left behind, so that it is not charged to this one. The
        // clocks start last for the same reason.
        QCoreApplication::processEvents();
        longestGap = 0;
        mostCpu = 0;
        cpuAt = ThreadCpuMs();
        tick.start(5);
        gap.start();
        timer.start();
    };
    // Until the view has laid the list out and painted it.
    const auto settle = [&] {
        // Several rounds, because an event handled in one round may post work that is only
        // delivered in the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // repaint paints at once, where update would only post a request that could fall after the
        // reading.
        found->viewport()->repaint();
        const qint64 ms = timer.elapsed();
        // The stretch since the last tick is still open. Without counting it, a block at the very
        // end of a step would go unseen.
        longestGap = qMax(longestGap, gap.elapsed());
        mostCpu = qMax(mostCpu, ThreadCpuMs() - cpuAt);
        tick.stop();
        return ms;
    };

    start();
    // The selection itself triggers the load. The count printed below tells how many nets the list
    // held when settle returned.
    hierarchy->setCurrentItem(many);
    const qint64 loadMs = settle();
    Out() << QStringLiteral("load %1 nets: %2 ms, longest GUI gap %3 ms (GUI thread busy %4 ms)\n")
                 .arg(found->topLevelItemCount())
                 .arg(loadMs)
                 .arg(longestGap)
                 .arg(mostCpu);
    Out().flush();

    // Names starting with n1 number 1 + 10 + 100 + 1,000 + 10,000 = 11,111, while every name holds
    // an n, so the texts go from a narrow list to the full one.
    for (const QString &text : {QStringLiteral("n1"), QStringLiteral("n"), QString()}) {
        start();
        filter->setText(text);
        const qint64 ms = settle();
        Out() << QStringLiteral("filter keystroke (\"%1\", %2 nets kept): %3 ms, longest GUI gap %4 ms (busy %5 ms)\n")
                     .arg(text)
                     .arg(found->topLevelItemCount())
                     .arg(ms)
                     .arg(longestGap)
                     .arg(mostCpu);
        Out().flush();
    }

    // Add all on a list filtered to 20,000 nets (n10000 to n29999).
    for (QAction *action : dialog.FilterMenu()->actions())
        if (action->text() == QLatin1String("Regular expression"))
            action->trigger();
    // An n, a 1 or 2, then exactly four digits: 2 x 10,000 names. n1999 is one digit short and
    // drops out. The regular expression action must be triggered first, or the text would be
    // matched literally.
    filter->setText(QStringLiteral("^n[12]\\d{4}$"));
    auto *addAll = dialog.findChild<QPushButton *>(QStringLiteral("AddAll_pushButton"));
    // Restarted after the filter text is set, to keep that call out of the Add all figure. click()
    // runs the connected slots before it returns.
    timer.restart();
    addAll->click();
    Out() << QStringLiteral("add all of %1 nets: %2 ms (%3 listed)\n")
                 .arg(found->topLevelItemCount())
                 .arg(timer.elapsed())
                 .arg(dialog.DataSignals().size());
    // The filter menu is saved: leave the defaults for the next run.
    for (QAction *action : dialog.FilterMenu()->actions())
        if (action->text() == QLatin1String("Plain text"))
            action->trigger();
    link.Disconnect();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is constructed, so this must come before it.
    // A value already set in the environment wins.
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
        // Also brings out what Nets leaves in the stream, such as its messages on an early return.
        Out().flush();
    }
    return 0;
}
