// The multiple-capture panel: rows per capture unit, the buttons acting on the checked units, the
// select-all box and the probes check before a start.

#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidgetItem.h"

#include "DebuggingTestProject.h"
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/messages/VelMsgBox.h"
#include "support/BoxRecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Ties a project to the widget and gives the tests short ways to press its controls. The project
// is declared first, so it is built before the widget that uses its units and outlives it.
struct Panel
{
    explicit Panel(const QList<int> &numbers = {1, 2, 3}) : project(numbers)
    {
        widget.SetCaptureUnits(project.Units());
        widget.Refresh();
    }
    // Trigger run, immediate run, stop and download, active or not.
    QString Buttons()
    {
        // One digit per button in the order of the names below: "1101" means both runs and the
        // download are active and stop is not.
        QString s;
        for (const char *name : {"triggerRun_label", "immediateRun_label", "stopRun_label", "downloadData_label"})
            s += widget.findChild<ClickableLabel *>(name)->isEnabled() ? '1' : '0';
        return s;
    }
    // A click toggles, so a second call for the same row clears the check again.
    void Check(int row) { widget.Item(row)->CheckBox()->click(); }
    void Click(const char *button) { QTest::mouseClick(widget.findChild<ClickableLabel *>(button), Qt::LeftButton); }
    QCheckBox *All() { return widget.findChild<QCheckBox *>("selectDeselectAll_checkBox"); }
    DebuggingTestProject project;
    MultipleCaptureWidget widget;
};

// Unpacks a list recorded by a signal spy; a value of another type would come out as an empty
// list.
QList<quint32> Units(const QVariant &v)
{
    return v.value<QList<quint32>>();
}

} // namespace

// The tests set the state from outside with SetCaptureEnabled, SetRunning and SetState, check rows
// by clicking, and then compare which buttons are active and which units the emitted signals
// carry. Units are given by their position from 0, not by their number. A button is active when
// captures are enabled and at least one checked unit is in a state it can act on.
class MultipleCaptureTest : public QObject
{
    Q_OBJECT

private slots:
    // The signal spies can only record arguments whose type is known to Qt's meta-type system.
    void initTestCase() { qRegisterMetaType<QList<quint32>>(); }

    void rowsNameTheUnits()
    {
        Panel panel;
        panel.project.Unit(1)->SetName("fast");
        // The rows take their names when they are refreshed. A unit without a name of its own
        // shows its number instead.
        panel.widget.Refresh();
        QCOMPARE(panel.widget.Count(), 3);
        QCOMPARE(panel.widget.Item(0)->CheckBox()->text(), QStringLiteral("Capture Unit 1"));
        QCOMPARE(panel.widget.Item(1)->CheckBox()->text(), QStringLiteral("fast"));
        QCOMPARE(panel.widget.Item(2)->StateLabel()->text(), QStringLiteral("Idle"));
        QVERIFY(!panel.widget.Item(2)->IsRunning());
        // A widget that was never given any units must survive the same calls and simply have no
        // rows.
        MultipleCaptureWidget empty;
        empty.Refresh();
        empty.SetCaptureEnabled(true);
        QCOMPARE(empty.Count(), 0);
    }

    void buttonsActOnTheCheckedUnitsInTheirState()
    {
        Panel panel;
        QSignalSpy starts(&panel.widget, &MultipleCaptureWidget::StartCapture);
        QSignalSpy stops(&panel.widget, &MultipleCaptureWidget::StopCapture);
        QSignalSpy downloads(&panel.widget, &MultipleCaptureWidget::DownloadData);
        panel.Check(0);
        panel.Check(2);
        QCOMPARE(panel.Buttons(), QStringLiteral("0000")); // captures not enabled
        panel.widget.SetCaptureEnabled(true);
        // Both checked units are idle, so there is nothing to stop.
        QCOMPARE(panel.Buttons(), QStringLiteral("1101"));
        panel.Click("triggerRun_label");
        QCOMPARE(starts.count(), 1);
        // The first argument tells the two starts apart: false for a run that waits for the
        // trigger, true for an immediate one.
        QCOMPARE(starts.at(0).at(0).toBool(), false);
        // Units 1 and 3 are reported as positions 0 and 2; the unchecked one in between is left
        // out.
        QCOMPARE(Units(starts.at(0).at(1)), (QList<quint32>{0, 2}));
        panel.widget.SetRunning(2, true);
        // One checked unit is idle and the other runs, so each button has something to act on. The
        // signals below split them: stop carries only unit 2, start and download only unit 0.
        QCOMPARE(panel.Buttons(), QStringLiteral("1111"));
        panel.Click("stopRun_label");
        QCOMPARE(Units(stops.at(0).at(0)), QList<quint32>{2});
        panel.Click("immediateRun_label");
        QCOMPARE(starts.at(1).at(0).toBool(), true);
        QCOMPARE(Units(starts.at(1).at(1)), QList<quint32>{0});
        panel.Click("downloadData_label");
        QCOMPARE(Units(downloads.at(0).at(0)), QList<quint32>{0});
        panel.widget.SetState(2, QStringLiteral("Capturing"));
        QCOMPARE(panel.widget.Item(2)->StateLabel()->text(), QStringLiteral("Capturing"));
        panel.widget.SetRunning(0, true);
        // With both checked units running, only stop has a unit left to act on.
        QCOMPARE(panel.Buttons(), QStringLiteral("0010"));
        panel.widget.SetCaptureEnabled(false);
        QCOMPARE(panel.Buttons(), QStringLiteral("0000"));
    }

    void selectAllFollowsTheRows()
    {
        Panel panel;
        panel.widget.SetCaptureEnabled(true);
        panel.Check(0);
        panel.Check(1);
        // Two of three rows are checked, which is the partial state.
        QCOMPARE(panel.All()->checkState(), Qt::PartiallyChecked);
        // From the partial state a click checks every row; it does not clear those already
        // checked.
        panel.All()->click();
        QCOMPARE(panel.All()->checkState(), Qt::Checked);
        for (int i = 0; i < 3; ++i)
            QVERIFY(panel.widget.Item(i)->IsChecked());
        panel.Check(2);
        QCOMPARE(panel.All()->checkState(), Qt::PartiallyChecked);
        panel.Check(2);
        QCOMPARE(panel.All()->checkState(), Qt::Checked);
        // From the full state the click goes straight to unchecked and does not pass through the
        // partial state.
        panel.All()->click();
        QCOMPARE(panel.All()->checkState(), Qt::Unchecked);
        QCOMPARE(panel.Buttons(), QStringLiteral("0000"));
    }

    // Every unit must have probes, checked or not; stop and download are not concerned.
    void aStartIsRefusedWhileAnyUnitLacksProbes()
    {
        BoxRecorder boxes;
        Panel panel;
        panel.project.AddUnit(4, 0);
        panel.widget.Refresh();
        panel.widget.SetCaptureEnabled(true);
        // The checked unit does have probes, so the refusal can only come from the unchecked
        // fourth one.
        panel.Check(0);
        QSignalSpy starts(&panel.widget, &MultipleCaptureWidget::StartCapture);
        QSignalSpy downloads(&panel.widget, &MultipleCaptureWidget::DownloadData);
        panel.Click("triggerRun_label");
        panel.Click("immediateRun_label");
        QCOMPARE(starts.count(), 0);
        // One box for each of the two refused starts.
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("No Probes Defined"));
        QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("A capture can not be started if no probes are defined."));
        panel.Click("downloadData_label");
        QCOMPARE(downloads.count(), 1);
    }

    void hidingKeepsTheWidthForShowingAgain()
    {
        Panel panel;
        QSignalSpy widths(&panel.widget, &MultipleCaptureWidget::WidthChanged);
        QCOMPARE(panel.widget.sizeHint(), QSize(100, 500));
        // Differs from the initial width of 100, so the last check can tell a restored width from
        // the default one.
        panel.widget.resize(180, 500);
        panel.widget.findChild<QPushButton *>("hide_pushButton")->click();
        QCOMPARE(panel.widget.sizeHint().width(), 16);
        // The panel itself is never shown here, so isVisible() would be false; this asks whether
        // the button would be visible along with its parent.
        QVERIFY(panel.widget.findChild<QPushButton *>("show_pushButton")->isVisibleTo(&panel.widget));
        panel.widget.findChild<QPushButton *>("show_pushButton")->click();
        QCOMPARE(panel.widget.sizeHint(), QSize(180, 500));
        QCOMPARE(widths.count(), 2);
    }
};

QTEST_MAIN(MultipleCaptureTest)
#include "tst_MultipleCapture.moc"
