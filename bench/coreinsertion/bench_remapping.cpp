// Times the probe remapping dialog on a large project: opening it, Make Bus over every row of one
// data group, splitting that bus again and restoring its bits, each as the user does it (a selection
// of the table's rows, then the dialog's button).
// Usage: bench_remapping [units] [groups per unit] [one-bit probes per group]   (default 4 16 2048)

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/Net.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"
#include "ui/coreinsertion/remap/RemapDataGroup.h"
#include "ui/coreinsertion/remap/RemapTabWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

namespace {

// Fills a project's model directly with units, groups and one-bit probes, opens the remapping
// dialog on the first group and times its buttons there. The model has to be complete before the
// dialog is built on it. The button steps form a chain, each working on the rows the one before it
// left, so their order matters.
int Arg(int argc, char **argv, int at, int fallback)
{
    return argc > at ? QString::fromLocal8Bit(argv[at]).toInt() : fallback;
}

// Selects columns 0 to 3 of every row as one range, for 2048 rows from (0, 0) to (2047, 3), rather
// than row by row. NoUpdate moves the current cell without touching the selection.
void SelectAll(RemapDataGroup *table)
{
    table->clearSelection();
    table->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0),
                                                   table->model()->index(table->rowCount() - 1, 3)),
                                    QItemSelectionModel::Select);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Each count must be at least 1, as the first unit's first group is used below.
    // "bench_remapping 2" gives 2 units with 16 groups of 2048 probes.
    const int units = Arg(argc, argv, 1, 4);
    const int groups = Arg(argc, argv, 2, 16);
    const int probes = Arg(argc, argv, 3, 2048);
    QTextStream out(stdout);

    CfgDB project;
    CfgDBCaptureUnits *list = project.CoreInsertion()->CaptureUnits();
    // Empties whatever a new project starts with, so that index u below is the unit just added.
    while (list->NrOfCaptureUnits() > 0)
        list->RemoveCaptureUnit(list->CaptureUnit(0));
    for (int u = 0; u < units; ++u) {
        list->AddCaptureUnit(false);
        CfgDBCaptureUnit *unit = list->CaptureUnit(u);
        for (int g = 0; g < groups; ++g) {
            unit->AddDataGroup();
            CfgDBDataGroup *group = unit->DataGroup(g);
            for (int p = 0; p < probes; ++p) {
                const QString name = QStringLiteral("u%1/g%2/data_q[%3]").arg(u).arg(g).arg(p);
                // The net has to be in the dictionary before FindProbe can return it, under the
                // same name and width.
                project.ProbesDictionary()->AddNet(Net(name, 1));
                auto *signal = new CfgDBCaptureUnitSignal;
                signal->SetProbe(project.ProbesDictionary()->FindProbe(name, 1));
                signal->SetTrigger(false);
                group->AppendSignal(signal);
            }
        }
    }
    out << units << " units x " << groups << " groups x " << probes << " one-bit probes\n";

    QElapsedTimer timer;
    timer.start();
    DataProbesRemapping dialog(&project);
    dialog.resize(834, 600);
    dialog.show();
    dialog.SetCurrentCaptureUnit(0);
    dialog.SetCurrentDataGroup(0);
    // Delivers pending layout requests explicitly before the other events, so that laying out the
    // dialog is part of the time.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    out << "open: " << timer.elapsed() << " ms\n";

    // Taken once and used for all steps, which relies on the dialog keeping this table object when
    // its rows change.
    RemapDataGroup *table = dialog.Tabs()->Pages().at(0)->Tables().at(0);
    // The selection is made before the timer restarts, so only the click and the events after it
    // are timed. The row count printed is the one after the action.
    const auto action = [&](const char *label, const char *button) {
        SelectAll(table);
        timer.restart();
        dialog.findChild<QPushButton *>(QLatin1String(button))->click();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        out << label << ": " << timer.elapsed() << " ms (" << table->rowCount() << " rows)\n";
    };
    timer.restart();
    SelectAll(table);
    out << "select " << table->rowCount() << " rows: " << timer.elapsed() << " ms\n";
    action("make bus", "makeBus_pushButton");
    action("split", "splitBus_pushButton");
    action("make bus again", "makeBus_pushButton");
    action("restore", "restore_pushButton");
    out.flush();
    return 0;
}
