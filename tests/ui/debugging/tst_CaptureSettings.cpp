// The capture settings panel: binding to the unit's record, run control and its checks, the
// progress display, the automatic-export fields and the operations of its script context.

#include "ui/debugging/capture/CaptureSettingsWidget.h"

#include "DebuggingTestProject.h"
#include "support/LockedFolder.h"
#include "support/TestFiles.h"
#include "capture/control/CaptureProgress.h"
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBArchives.h"
#include "project/CfgDBCaptureSettings.h"
#include "ui/debugging/capture/QProgressBar64.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Answers every box: questions with `answer`, the others with Ok; keeps what they showed.
class Boxes
{
public:
    // From here until the destructor, message boxes go to the lambda and not to the screen, so no
    // test waits for a click. The lambda keeps a pointer to this object, which therefore must not
    // be moved while it is in use.
    explicit Boxes(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        m_before = VelMsgBox::SetPresenter([this, answer](VelMsgBox::Kind kind, QWidget *, const QString &title,
                                                          const QString &text, QMessageBox::StandardButtons,
                                                          QMessageBox::StandardButton) {
            // Both lists grow together: a box has its kind and title in the one and its text at
            // the same index in the other.
            shown << qMakePair(kind, title);
            texts << text;
            return kind == VelMsgBox::Kind::Question ? answer : QMessageBox::Ok;
        });
    }
    // Puts back the presenter that was in place before, so objects that live one inside the other
    // undo their changes in the right order.
    ~Boxes() { VelMsgBox::SetPresenter(m_before); }
    QList<QPair<VelMsgBox::Kind, QString>> shown;
    QStringList texts;

private:
    VelMsgBox::Presenter m_before;
};

// A panel bound to a project with one unit, numbered 2, whose core is already archived, so that a
// run started from it finds its archive and asks nothing. The project stays declared before the
// widget: it is destroyed after it, and the widget has pointers into it.
struct Panel
{
    // A probe width of 0 gives a unit without probes, which the run checks refuse.
    explicit Panel(int probeWidth = 8) : project({2}, probeWidth, 1)
    {
        // The core is archived in its first state. A test that changes the unit afterwards gets a
        // mismatch between the two.
        project.ArchiveCore();
        widget.SetConfiguration(&project.db, project.Unit(0), project.Settings(0), project.Upstream(),
                                DebuggingTestProject::Share(1));
        widget.Refresh();
    }
    template <class T> T *Find(const char *name) { return widget.findChild<T *>(name); }
    // Trigger run, immediate run, stop and download, active or not.
    QString Buttons()
    {
        QString s;
        // The fixed order lets the text be read by position: "1100" is idle and ready, "0010"
        // running, "1101" idle with a download waiting, and "0000" a panel whose captures are not
        // enabled.
        for (const char *name : {"triggerRun_label", "immediateRun_label", "stopRun_label", "downloadData_label"})
            s += Find<ClickableLabel>(name)->isEnabled() ? '1' : '0';
        return s;
    }
    CfgDBCaptureSettings *Record() { return project.Settings(0); }
    DebuggingTestProject project;
    CaptureSettingsWidget widget;
};

} // namespace

// Each test builds its own panel, so no state passes between them. The panel is reached in two
// ways: through its setters and script functions, and through child widgets found by object name,
// which makes those names part of what the tests rely on.
class CaptureSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void theTitleNamesTheUnit()
    {
        // A panel without a unit has no number to show and falls back to the plain title.
        CaptureSettingsWidget unbound;
        QCOMPARE(unbound.Title(), QStringLiteral("Capture Control"));
        Panel panel;
        QCOMPARE(panel.widget.Title(), QStringLiteral("Capture Unit 2 - Capture Control"));
        QCOMPARE(panel.widget.sizeHint(), QSize(350, 500));
    }

    void fieldsLoadFromAndWriteToTheRecord()
    {
        Panel panel;
        CfgDBCaptureSettings *record = panel.Record();
        // The record is written behind the panel and loaded by Refresh. The values lie within the
        // limits, so none is corrected on the way: 2048 samples are 8 whole chunks of 256 and
        // above the FIFO depth of 1024, and position 100 lies between 2 and 2046.
        record->SetTransferMode(1);
        record->SetNumberOfSegments(3);
        record->SetSamplesPerSegmentStream(2048);
        record->SetManualDataDownload(true);
        record->SetTriggerPosition(100);
        record->SetAutoExportEnable(true);
        record->SetOutputFolder("/tmp/out");
        record->SetFileName("cap");
        record->SetFileFormat(3);
        record->SetRadix(2);
        panel.widget.Refresh();
        QCOMPARE(panel.widget.TransferMode(), 1);
        QCOMPARE(panel.widget.NumberOfCaptures(), quint64(3));
        QCOMPARE(panel.widget.SamplesPerCapture(), quint64(2048));
        QVERIFY(panel.Find<QCheckBox>("manualDataDownload_checkBox")->isChecked());
        QCOMPARE(panel.widget.TriggerPosition(), quint64(100));
        QCOMPARE(panel.widget.ExportOutputFolder(), QStringLiteral("/tmp/out"));
        // The tooltip repeats the path, which a narrow field may show only in part.
        QCOMPARE(panel.Find<QLineEdit>("outputFolder_lineEdit")->toolTip(), QStringLiteral("/tmp/out"));
        QCOMPARE(panel.widget.ExportFileName(), QStringLiteral("cap"));
        QCOMPARE(panel.widget.FileFormat(), 3);
        QCOMPARE(panel.widget.ExportRadix(), 2);
        // The transfer mode decides which of the two samples widgets can be used: the stream field
        // in mode 1, the burst list in mode 0.
        QVERIFY(panel.Find<QLineEdit>("samplesPerSegmentStreaming_lineEdit")->isEnabled());
        QVERIFY(!panel.Find<QComboBox>("samplesPerSegmentBurst_comboBox")->isEnabled());

        // From here on it goes the other way: a change made in a widget must be in the record
        // without any further call.
        panel.Find<QComboBox>("transferMode_comboBox")->setCurrentIndex(0);
        QCOMPARE(record->TransferMode(), quint32(0));
        QVERIFY(panel.Find<QComboBox>("samplesPerSegmentBurst_comboBox")->isEnabled());
        // The box was loaded as checked, so a single click takes the check mark away.
        panel.Find<QCheckBox>("manualDataDownload_checkBox")->click();
        QVERIFY(!record->ManualDataDownload());
        panel.Find<QComboBox>("fileHandling_comboBox")->setCurrentIndex(1);
        QCOMPARE(record->FileHandling(), 1);
        auto *name = panel.Find<QLineEdit>("fileName_lineEdit");
        // A file name counts once its edit ends. setText does not tell that, so the signal is
        // invoked by hand.
        name->setText("other");
        QVERIFY(QMetaObject::invokeMethod(name, "editingFinished"));
        QCOMPARE(record->FileName(), QStringLiteral("other"));
    }

    void countersFollowTheUnit()
    {
        Panel panel;
        CfgDBCaptureSettings *record = panel.Record();
        // Width 0: the row is off and the record gets the counter's neutral values.
        record->SetTriggerCounterEnable(true);
        // Both values must be undone by the refresh: a unit without a counter has it switched off
        // and at 1, whatever the record held before.
        record->SetTriggerCounterValue(9);
        panel.widget.Refresh();
        QVERIFY(!panel.Find<QCheckBox>("triggerCounter_checkBox")->isEnabled());
        QVERIFY(!record->TriggerCounterEnable());
        QCOMPARE(record->TriggerCounterValue(), 1);
        QCOMPARE(panel.Find<QLabel>("triggerCounterRange_label")->text(), QStringLiteral("- to -"));
        // A stored value above 2^width comes down to it.
        panel.project.Unit(0)->SetCounterWidth(4);
        record->SetTriggerCounterEnable(true);
        // A counter of 4 bits goes up to 2^4 = 16, so the 40 becomes 16 in the record and in the
        // panel alike.
        record->SetTriggerCounterValue(40);
        panel.widget.Refresh();
        QCOMPARE(record->TriggerCounterValue(), 16);
        QCOMPARE(panel.widget.TriggerCounterValue(), 16);
        QVERIFY(panel.Find<QLineEdit>("triggerCounter_lineEdit")->isEnabled());
        // The counter was loaded as switched on, so the click switches it off, and its field is
        // disabled with it.
        panel.Find<QCheckBox>("triggerCounter_checkBox")->click();
        QVERIFY(!record->TriggerCounterEnable());
        QVERIFY(!panel.Find<QLineEdit>("triggerCounter_lineEdit")->isEnabled());
        // Without storage qualification the qualification row is off altogether.
        QVERIFY(!panel.Find<QLabel>("qualificationCounter_label")->isEnabled());
        QCOMPARE(panel.Find<QLabel>("qualificationCounterRange_label")->text(), QStringLiteral("-"));
        // The qualification counter has the width of the unit's event counter, so 4 bits give it a
        // range of 1 to 16 as well.
        panel.project.Unit(0)->SetStorageQualification(true);
        panel.widget.Refresh();
        QVERIFY(panel.Find<QLabel>("qualificationCounter_label")->isEnabled());
        QCOMPARE(panel.Find<QLabel>("qualificationCounterRange_label")->text(), QStringLiteral("1  to  16"));
        // A value beyond 2^width is refused with the range and changes nothing; the highest is taken.
        const int held = record->QualificationCounterValue();
        QString why;
        // The counter setters answer 1 for taken and 0 for refused, whereas SetTransferMode or
        // SetFileFormat answer 0 and -1. A value out of range is refused here and not brought to
        // the nearest end, as a stored trigger counter is.
        QCOMPARE(panel.widget.SetQualificationCounterValue(100, &why), 0);
        QCOMPARE(why, QStringLiteral("The qualification counter of capture unit \"%1\" counts from 1 to 16.")
                          .arg(panel.project.Unit(0)->Name()));
        QCOMPARE(record->QualificationCounterValue(), held);
        QCOMPARE(panel.widget.SetQualificationCounterValue(16), 1);
        QCOMPARE(record->QualificationCounterValue(), 16);
        QCOMPARE(panel.widget.SetQualificationCounterEnabled(true), 1);
        QVERIFY(record->QualificationCounterEnable());
    }

    // A unit whose event counter is disabled: the panel's setters do not go around the disabled box
    // and field. The row is drawn as before them, unchecked and empty, and the record keeps the
    // neutral values.
    void aCounterTheUnitLacksStaysOffAsDrawn()
    {
        Panel panel;
        // The test rests on a unit without a counter, so this is made sure of before anything is
        // drawn.
        QCOMPARE(panel.project.Unit(0)->CounterWidth(), 0);
        panel.widget.resize(360, 760);
        panel.widget.show();
        // The rectangles below come from the layout, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));
        auto *box = panel.Find<QCheckBox>("triggerCounter_checkBox");
        auto *field = panel.Find<QLineEdit>("triggerCounter_lineEdit");
        // The smallest area that holds both the box and the field. mapTo turns their positions
        // into the panel's own coordinates, which grab expects.
        const QRect row = QRect(box->mapTo(&panel.widget, QPoint(0, 0)), box->size())
                              .united(QRect(field->mapTo(&panel.widget, QPoint(0, 0)), field->size()));
        const QImage before = panel.widget.grab(row).toImage();

        QString why;
        // All four setters must answer 0. The text with the reason is optional and is read here
        // once.
        QCOMPARE(panel.widget.SetTriggerCounterEnabled(true, &why), 0);
        QCOMPARE(why, QStringLiteral("The event counter of capture unit \"%1\" is disabled.")
                          .arg(panel.project.Unit(0)->Name()));
        QCOMPARE(panel.widget.SetTriggerCounterValue(1000), 0);
        QCOMPARE(panel.widget.SetQualificationCounterEnabled(true), 0);
        QCOMPARE(panel.widget.SetQualificationCounterValue(77), 0);
        // Repaints wait in the event queue. They are handled before the grab, so that a change
        // made by one of the setters would be in the picture.
        QCoreApplication::processEvents();
        const QImage after = panel.widget.grab(row).toImage();
        // The pictures are kept only when the environment names a folder for them. The outcome of
        // the test does not depend on it.
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            panel.widget.grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-settings-no-counter.png");
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isChecked());
        QVERIFY(field->text().isEmpty());
        // The drawing is compared pixel by pixel, besides the state of the widgets checked above.
        QCOMPARE(after, before);
        QVERIFY(!panel.widget.TriggerCounterEnabled());
        QCOMPARE(panel.widget.TriggerCounterValue(), 1);
        QCOMPARE(panel.widget.QualificationCounterValue(), 1);
        QVERIFY(!panel.Record()->TriggerCounterEnable());
        QCOMPARE(panel.Record()->TriggerCounterValue(), 1);
        QVERIFY(!panel.Record()->QualificationCounterEnable());

        // What the setters used to do, drawn: a check mark in the disabled box and a number in the
        // empty field. The grab sees it.
        box->setChecked(true);
        field->setText(QStringLiteral("1000"));
        QCoreApplication::processEvents();
        const QImage forced = panel.widget.grab(row).toImage();
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            panel.widget.grab().save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-settings-counter-forced.png");
        // The picture of the row starts at the row's corner, so the place of the box in it is its
        // position less that corner.
        const QRect boxArea(box->mapTo(&panel.widget, QPoint(0, 0)) - row.topLeft(), box->size());
        // The box is compared on its own as well, because the number forced into the field would
        // make the whole row differ even if the check mark were not drawn.
        QVERIFY(forced.copy(boxArea) != before.copy(boxArea));
        QVERIFY(forced != before);
    }

    void autoExportRowsFollowTheSwitchAndTheFormat()
    {
        Panel panel;
        const QStringList rows = {"disableWaveViewer_checkBox", "outputFolder_lineEdit", "outputFolder_pushButton",
                                  "fileName_lineEdit", "fileHandling_comboBox", "fileFormat_comboBox"};
        // One digit for each widget in the order of the list, with the radix list last: "1111110"
        // means that everything but the radix can be used.
        auto enabled = [&] {
            QString s;
            for (const QString &name : rows)
                s += panel.widget.findChild<QWidget *>(name)->isEnabled() ? '1' : '0';
            return s + (panel.Find<QComboBox>("radix_comboBox")->isEnabled() ? '1' : '0');
        };
        QCOMPARE(enabled(), QStringLiteral("0000000"));
        QCOMPARE(panel.widget.SetAutoExportEnabled(true), 0);
        QVERIFY(panel.Record()->AutoExportEnable());
        QCOMPARE(enabled(), QStringLiteral("1111111"));
        // Format 0 switches off the radix list alone and leaves the other rows on. A 4 is refused
        // with -1.
        QCOMPARE(panel.widget.SetFileFormat(0), 0);
        QCOMPARE(enabled(), QStringLiteral("1111110"));
        QCOMPARE(panel.Record()->FileFormat(), 0);
        QCOMPARE(panel.widget.SetFileFormat(4), -1);
        QCOMPARE(panel.widget.SetExportOutputFolder("/data"), 0);
        QCOMPARE(panel.Record()->OutputFolder(), QStringLiteral("/data"));
        QCOMPARE(panel.widget.SetDisableWaveViewer(true), 0);
        QVERIFY(panel.Record()->DisableWaveViewer());
        QCOMPARE(panel.widget.SetAutoExportEnabled(false), 0);
        QCOMPARE(enabled(), QStringLiteral("0000000"));
    }

    // The automatic export's folder is judged when it is set, by the script's setter and in the
    // field: one that is there or can be made is taken (and not made yet: the export makes it
    // when it needs it); one that cannot take files is refused with its reason, in a box for the
    // field, and the folder in use stays.
    void theExportFolderIsJudgedWhenSet_data()
    {
        QTest::addColumn<QString>("folder"); // %1: the test's folder
        QTest::addColumn<QString>("reason"); // empty: taken; else how the reason starts
        // The first three rows are accepted: a folder that is missing is no obstacle at any depth,
        // as long as it could be made.
        QTest::newRow("there") << "%1" << "";
        QTest::newRow("not there yet") << "%1/new" << "";
        QTest::newRow("not there yet, three deep") << "%1/a/b/c" << "";
        QTest::newRow("a file in its path") << "%1/file/x" << "%1/file is a file, not a folder.";
        QTest::newRow("a file as the folder") << "%1/file" << "%1/file is a file, not a folder.";
        // The reasons of the two locked rows stop at the opening bracket, since what follows is
        // the system's own wording. That is why the test compares only how a refusal starts.
        QTest::newRow("below a folder nobody may write in") << "%1/locked/x" << "no file can be written in %1/locked (";
        QTest::newRow("in a folder nobody may write in") << "%1/locked" << "no file can be written in %1/locked (";
        QTest::newRow("no folder") << "" << "no folder is given.";
        // 300 bytes are more than the 255 a name may have. The message gives the length and cuts
        // the name short in the middle.
        QTest::newRow("a name longer than the file system takes")
            << "%1/" + QString(300, QLatin1Char('n'))
            << "the name \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnn\" (300 bytes) is longer than the file system takes "
               "(255 at most: File name too long).";
    }
    void theExportFolderIsJudgedWhenSet()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The file and the locked folder are made for every row, whether its path leads there or
        // not.
        QVERIFY(TestFiles::Write(dir.filePath("file"), "x"));
        LockedFolder locked(dir.filePath("locked"));
        // Some users, such as root, can write into any folder. Nothing can be locked against them,
        // and the locked rows would fail for no fault of the panel.
        if (folder.contains("locked") && !locked.Locked())
            QSKIP("no folder can be locked here");
        // The temporary folder has a new path in every row, so the placeholder can be filled in
        // only now.
        folder.replace("%1", dir.path());
        reason.replace("%1", dir.path());
        const QString refusal = QStringLiteral("The folder \"%1\" cannot take the exported captures: ").arg(folder) + reason;
        const QString inUse = dir.filePath("in use");
        // Each way gets a fresh panel and fresh boxes: first the script's setter, then the field.
        // The judgement is the same for both; they differ in how a refusal is told.
        for (const bool typed : {false, true}) {
            Boxes boxes;
            Panel panel;
            // This folder goes straight into the record and is not judged, so it need not exist.
            // It is the value that has to survive a refusal.
            panel.Record()->SetOutputFolder(inUse);
            panel.widget.Refresh();
            auto *field = panel.Find<QLineEdit>("outputFolder_lineEdit");
            QString why;
            int result = 0;
            if (typed) {
                field->setText(folder);
                emit field->editingFinished();
            } else {
                result = panel.widget.SetExportOutputFolder(folder, &why);
            }
            const QString way = typed ? "typed" : "set";
            if (reason.isEmpty()) {
                QCOMPARE(result, 0);
                QCOMPARE(panel.Record()->OutputFolder(), folder);
                QCOMPARE(field->text(), folder);
                QVERIFY2(boxes.texts.isEmpty(), qPrintable(way));
                // Of the accepted folders only the one of the row "there" exists. For the others
                // this shows that setting a folder has not made it.
                QCOMPARE(QFileInfo::exists(folder), folder == dir.path());
                continue;
            }
            QCOMPARE(panel.Record()->OutputFolder(), inUse);
            QCOMPARE(field->text(), inUse);
            // Someone who types has no return value to look at, so the reason comes in a box. The
            // setter hands the reason to its caller with a -1 and shows no box.
            if (typed) {
                QCOMPARE(boxes.shown.size(), 1);
                QCOMPARE(boxes.shown.first(), qMakePair(VelMsgBox::Kind::Warning, QStringLiteral("Export Folder")));
                why = boxes.texts.first();
            } else {
                QCOMPARE(result, -1);
                QVERIFY(boxes.texts.isEmpty());
            }
            // The end of the text may be the system's wording, so only the start is compared and
            // the full stop is checked by itself.
            QVERIFY2(why.startsWith(refusal), qPrintable(way + ": " + why));
            QVERIFY2(why.endsWith('.'), qPrintable(why));
        }
    }

    // An empty export name would write every export as the hidden file ".csv": typed, the field
    // takes the name in use again and a box says why; set, it is refused. A name is taken.
    void anEmptyExportNameIsNotTaken()
    {
        // Both ways must leave "run" in the record and in the field. Only the typed one shows a
        // box, while the setter answers -1.
        for (const bool typed : {false, true}) {
            Boxes boxes;
            Panel panel;
            panel.Record()->SetFileName(QStringLiteral("run"));
            panel.widget.Refresh();
            auto *field = panel.Find<QLineEdit>("fileName_lineEdit");
            int result = 0;
            if (typed) {
                field->clear();
                emit field->editingFinished();
            } else {
                result = panel.widget.SetExportFileName(QString());
            }
            QCOMPARE(panel.Record()->FileName(), QStringLiteral("run"));
            QCOMPARE(field->text(), QStringLiteral("run"));
            if (typed) {
                QCOMPARE(boxes.shown, (QList<QPair<VelMsgBox::Kind, QString>>{
                                          qMakePair(VelMsgBox::Kind::Warning, QStringLiteral("Export File Name"))}));
                QCOMPARE(boxes.texts.first(), QStringLiteral("The exported captures need a file name: an empty one is "
                                                             "not taken, the export keeps the name \"run\"."));
            } else {
                QCOMPARE(result, -1);
                QVERIFY(boxes.texts.isEmpty());
            }
            // A proper name is still taken after the refusal, so the refused one leaves the field
            // usable.
            field->setText(QStringLiteral("next"));
            emit field->editingFinished();
            // Leaving the field as it is asks nothing.
            emit field->editingFinished();
            QCOMPARE(panel.Record()->FileName(), QStringLiteral("next"));
            // The refusal's box is the only one: neither the new name nor the second end of the
            // edit has added another.
            QCOMPARE(boxes.shown.size(), typed ? 1 : 0);
        }
    }

    void runButtonsFollowTheRunAndTheEngine()
    {
        Boxes boxes;
        Panel panel;
        QCOMPARE(panel.Buttons(), QStringLiteral("0000")); // captures not enabled yet
        panel.widget.EnableCapture(true);
        // Once captures are enabled an idle panel offers both kinds of run, and there is nothing
        // to stop or to download.
        QCOMPARE(panel.Buttons(), QStringLiteral("1100"));
        QSignalSpy starts(&panel.widget, &CaptureSettingsWidget::Start);
        QSignalSpy running(&panel.widget, &CaptureSettingsWidget::Running);
        // An immediate run is marked twice, in the argument of Start and in the record, and the
        // panel counts as running from the click on.
        QTest::mouseClick(panel.Find<ClickableLabel>("immediateRun_label"), Qt::LeftButton);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(starts.at(0).at(0).toBool(), true);
        QVERIFY(panel.Record()->ImmediateRun());
        QCOMPARE(running.count(), 1);
        QVERIFY(panel.widget.IsRunning());
        QCOMPARE(panel.Buttons(), QStringLiteral("0010"));
        // Without captures enabled not even the stop can be used, but the run itself goes on: once
        // they are enabled again, the stop button below works.
        panel.widget.EnableCapture(false);
        QCOMPARE(panel.Buttons(), QStringLiteral("0000"));
        panel.widget.EnableCapture(true);
        QSignalSpy stops(&panel.widget, &CaptureSettingsWidget::Stop);
        QTest::mouseClick(panel.Find<ClickableLabel>("stopRun_label"), Qt::LeftButton);
        QCOMPARE(stops.count(), 1);
        QVERIFY(panel.widget.IsRunning()); // the stop is only asked for
        // The run ends only when the panel is told so, and the two run buttons come back with
        // that.
        panel.widget.SetRunning(false);
        QCOMPARE(panel.Buttons(), QStringLiteral("1100"));
        // No box was shown, as the unit has probes and matches its archive, so the checks before a
        // run had nothing to ask.
        QVERIFY(boxes.shown.isEmpty());
    }

    void aManualDownloadStaysPendingUntilTakenOnce()
    {
        Boxes boxes;
        Panel panel;
        // Without this setting a finished run leaves no download button to press, as the "1100" of
        // the test above shows.
        panel.Record()->SetManualDataDownload(true);
        panel.widget.EnableCapture(true);
        panel.widget.TriggerRun_Clicked();
        QVERIFY(!panel.Record()->ImmediateRun());
        // The end of the run makes the data wait: the fourth digit turns to 1, and new runs can be
        // started all the same.
        panel.widget.SetRunning(false);
        QCOMPARE(panel.Buttons(), QStringLiteral("1101"));
        QSignalSpy downloads(&panel.widget, &CaptureSettingsWidget::DownloadData);
        // The first call uses up the waiting download, so the second one sends nothing.
        panel.widget.DownloadData_Clicked();
        panel.widget.DownloadData_Clicked();
        QCOMPARE(downloads.count(), 1);
        QCOMPARE(panel.Buttons(), QStringLiteral("1100"));
        // A download asked by the multiple-capture panel clears it too.
        panel.widget.SetRunning(true);
        panel.widget.SetRunning(false);
        panel.widget.DownloadStarted();
        QCOMPARE(panel.Buttons(), QStringLiteral("1100"));
    }

    void runChecks_data()
    {
        // A row says what the project looks like and how a question is answered, and then what
        // must follow: the title of the box, whether the run starts, how many updates of the
        // configuration are asked for, and the unit's FIFO depth afterwards. 512 is the depth
        // changed after the insertion, 1024 the archived one.
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("fifoAfter");
        QTest::newRow("no probes") << "noprobes" << int(QMessageBox::Yes) << "No Probes Defined" << false << 0 << 512;
        QTest::newRow("no archive") << "noarchive" << int(QMessageBox::Yes) << "Missing Archive" << false << 0 << 512;
        // Answered No, the run is given up and the changed depth stays. Answered Yes, the archived
        // depth comes back, one update is asked for and the run starts.
        QTest::newRow("mismatch, No") << "mismatch" << int(QMessageBox::No) << "Configuration Mismatch" << false << 0
                                      << 512;
        QTest::newRow("mismatch, Yes") << "mismatch" << int(QMessageBox::Yes) << "Configuration Mismatch" << true << 1
                                       << 1024;
        // Nothing is changed in this row, so 1024 is the depth from the start, and there is
        // neither a box nor an update.
        QTest::newRow("matching archive") << "match" << int(QMessageBox::Yes) << "" << true << 0 << 1024;
    }
    void runChecks()
    {
        QFETCH(QString, project);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(bool, starts);
        QFETCH(int, updates);
        QFETCH(int, fifoAfter);
        Boxes boxes{QMessageBox::StandardButton(answer)};
        // Whether there are probes is settled when the project is built, so that case is chosen
        // before the panel exists. The others are made by changing the project afterwards.
        Panel panel(project == "noprobes" ? 0 : 8);
        CfgDB &db = panel.project.db;
        // An archive belongs to a core by its UUID, so with a new one none of the archives fits.
        if (project == "noarchive")
            db.CoreInsertion()->SetUuid(QUuid::createUuid());
        if (project == "mismatch" || project == "noprobes" || project == "noarchive") {
            // Changed after the insertion: the core in the FPGA no longer matches.
            panel.project.Unit(0)->SetFifoDepth(512);
            // A later archive of another core must not be the one restored.
            if (project == "mismatch") {
                // The second archive is made under another UUID, and the old one is put back
                // afterwards. Its FIFO depth of 64 would show up at the end of the test if the
                // latest archive were restored instead of the one with the matching UUID.
                const QUuid current = db.CoreInsertion()->Uuid();
                db.CoreInsertion()->SetUuid(QUuid::createUuid());
                db.ArchiveCurrent(false);
                // Index 1 is the archive just made; the one from the construction of the panel
                // comes before it.
                db.Archives()->Archive(1)->CoreInsertion()->CaptureUnits()->CaptureUnit(0)->SetFifoDepth(64);
                db.CoreInsertion()->SetUuid(current);
            }
        }
        panel.widget.EnableCapture(true);
        QSignalSpy started(&panel.widget, &CaptureSettingsWidget::Start);
        QSignalSpy updated(&panel.widget, &CaptureSettingsWidget::UpdateCfgReq);
        const int result = panel.widget.StartFromScript();
        QCOMPARE(started.count(), starts ? 1 : 0);
        // A run the checks refused is reported to the script as refused.
        QCOMPARE(result, starts ? 0 : -1);
        QCOMPARE(panel.widget.IsRunning(), starts);
        QCOMPARE(updated.count(), updates);
        // The depth is read anew through the database, because restoring an archive changes the
        // configuration under it.
        QCOMPARE(db.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->FifoDepth(), fifoAfter);
        QCOMPARE(boxes.shown.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(boxes.shown.at(0).second, box);
        // The mismatch leaves the user a choice, so its box has to be a question; only questions
        // get the answer of the row.
        if (box == "Configuration Mismatch")
            QCOMPARE(boxes.shown.at(0).first, VelMsgBox::Kind::Question);
    }

    void scriptRunsAreRefusedInTheWrongState()
    {
        Boxes boxes;
        Panel panel;
        panel.widget.EnableCapture(true);
        // Nothing runs yet, so there is nothing to stop, and the call is refused.
        QCOMPARE(panel.widget.StopFromScript(), -1);
        QSignalSpy starts(&panel.widget, &CaptureSettingsWidget::Start);
        // The first run is taken and then blocks both ways of starting another. The number of
        // starts stays at 1, so a refused call sends nothing.
        QCOMPARE(panel.widget.SingleFromScript(), 0);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(panel.widget.StartFromScript(), -1);
        QCOMPARE(panel.widget.SingleFromScript(), -1);
        QCOMPARE(starts.count(), 1);
        QSignalSpy stops(&panel.widget, &CaptureSettingsWidget::Stop);
        QCOMPARE(panel.widget.StopFromScript(), 0);
        QCOMPARE(stops.count(), 1);
    }

    // A script's start while the unit's run has not ended is refused, and the log says why: a run
    // still going, a stopped run still ending, a run whose data is still being stored.
    void aStartBeforeTheRunHasEndedSaysWhy_data()
    {
        QTest::addColumn<bool>("stop");
        // The stage is what the last progress report said, and stop tells whether a stop is asked
        // for after that report. Each pair leads to its own reason, as the script has something
        // different to wait for.
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("why");
        QTest::newRow("running") << false << int(CaptureProgress::WaitingForTrigger)
                                 << "the capture is still running.";
        QTest::newRow("stopped, still ending")
            << true << int(CaptureProgress::CoreTransferring)
            << "the capture was stopped and has not ended yet; start it again once it has ended.";
        QTest::newRow("its data being stored")
            << false << int(CaptureProgress::Transferring)
            << "the capture has ended and its data is still being stored; start it again once it is stored.";
    }
    void aStartBeforeTheRunHasEndedSaysWhy()
    {
        QFETCH(bool, stop);
        QFETCH(int, stage);
        QFETCH(QString, why);
        Boxes boxes;
        Panel panel;
        panel.widget.EnableCapture(true);
        QCOMPARE(panel.widget.StartFromScript(), 0);
        // The report needs a number of captures: with 0 of them the panel would show nothing of
        // it, as progressEdges checks.
        CaptureProgress progress;
        progress.SetNrOfCaptures(4);
        progress.SetNrOfSamples(100);
        progress.SetStatus(stage);
        panel.widget.Progress(&progress);
        if (stop)
            QCOMPARE(panel.widget.StopFromScript(), 0);
        QStringList logs;
        QList<quint32> levels;
        // The overload with text, level and flag is picked by its arguments. The lambda takes only
        // the first two, which a Qt connection allows.
        connect(&panel.widget, qOverload<QString, quint32, bool>(&CaptureSettingsWidget::Log), this,
                [&](const QString &text, quint32 level) {
                    logs << text;
                    levels << level;
                });
        // The spy is set up after the run above has started, so it sees only what the refused
        // calls would send.
        QSignalSpy starts(&panel.widget, &CaptureSettingsWidget::Start);
        QCOMPARE(panel.widget.StartFromScript(), -1);
        QCOMPARE(panel.widget.SingleFromScript(), -1);
        QCOMPARE(starts.count(), 0);
        const QString line =
            QStringLiteral("Capture unit %1: No capture started: ").arg(panel.project.Unit(0)->Name()) + why;
        // Each of the two refused calls writes its own line, with the same reason.
        QCOMPARE(logs, QStringList({line, line}));
        QCOMPARE(levels, QList<quint32>({1, 1}));
        QVERIFY(boxes.shown.isEmpty());
        // The refused starts have left the run in progress as it was.
        QVERIFY(panel.widget.IsRunning());
    }

    void scriptSettersReportTheirNotices()
    {
        Panel panel;
        QString note;
        // In burst mode only a size of the list is taken: 100 is refused with -1, not rounded, and
        // the record keeps its 1024. In stream mode, further down, the same setter corrects
        // instead and turns 1000 into 1024.
        QCOMPARE(panel.widget.SetSamplesPerCapture(100, note), -1); // no such burst size
        QCOMPARE(panel.Record()->SamplesPerSegmentBurst(), quint64(1024));
        QCOMPARE(panel.widget.SetSamplesPerCapture(64, note), 0);
        QCOMPARE(panel.Record()->SamplesPerSegmentBurst(), quint64(64));
        // A correction still counts as success: the setter answers 0, hands the notice back in
        // note and holds the corrected 2.
        QCOMPARE(panel.widget.SetTriggerPosition(1, note), 0);
        QCOMPARE(note, QStringLiteral("\nTrigger position Value will be changed to 2."));
        QCOMPARE(panel.widget.TriggerPosition(), quint64(2));
        QCOMPARE(panel.widget.SetTransferMode(1), 0);
        QCOMPARE(panel.widget.SetSamplesPerCapture(1000, note), 0);
        QCOMPARE(note, QStringLiteral("\nSamples per capture Value will be changed to 1024."));
        QCOMPARE(panel.widget.SamplesPerCapture(), quint64(1024));
        QCOMPARE(panel.widget.SetNumberOfCaptures(0, note), 0);
        QCOMPARE(note, QStringLiteral("\nNumber of captures Value will be changed to 1."));
        // A script's edit ends with the call: the announced 1 is what the field and the unit hold.
        QCOMPARE(panel.widget.NumberOfCaptures(), quint64(1));
        QCOMPARE(panel.Record()->NumberOfSegments(), quint64(1));
        QCOMPARE(panel.widget.SetNumberOfCaptures(5, note), 0);
        // The notice of the call before is gone, so note tells of the latest call alone.
        QCOMPARE(note, QString());
        QCOMPARE(panel.Record()->NumberOfSegments(), quint64(5));
        // Modes and kinds of file handling are choices, not amounts. One that does not exist is
        // refused with -1 and not moved to the nearest.
        QCOMPARE(panel.widget.SetTransferMode(2), -1);
        QCOMPARE(panel.widget.SetFileHandling(-1), -1);
        QCOMPARE(panel.widget.SetExportRadix(4), 0);
        QCOMPARE(panel.Record()->Radix(), 4);
    }

    void progressReports_data()
    {
        // A status is a stage with marks joined to it by a bitwise or. The mark is written in
        // colour before the stage. An overflow ends the run even when the stage still says
        // Capturing.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("running");
        QTest::newRow("waiting") << int(CaptureProgress::WaitingForTrigger) << "Waiting for trigger" << true;
        QTest::newRow("done") << int(CaptureProgress::Done) << "Done" << false;
        QTest::newRow("overflow") << int(CaptureProgress::LinkOverflow | CaptureProgress::Capturing)
                                  << "<font color='red'>Link Overflow</font> - Capturing" << false;
        QTest::newRow("aborted") << int(CaptureProgress::Aborted | CaptureProgress::Done)
                                 << "<font color='blue'>Aborted</font> - Done" << false;
        // Only one mark is shown, the overflow's; the abort is left to the status text.
        QTest::newRow("overflow and abort") << int(CaptureProgress::LinkOverflow | CaptureProgress::Aborted)
                                            << "<font color='red'>Link Overflow</font> - Aborted" << false;
    }
    void progressReports()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, running);
        Panel panel;
        panel.widget.EnableCapture(true);
        // The run is started first, or the rows that expect its end would pass without any effect
        // of the report.
        panel.widget.SetRunning(true);
        QSignalSpy states(&panel.widget, &CaptureSettingsWidget::State);
        CaptureProgress progress;
        progress.SetStatus(status);
        progress.SetNrOfCaptures(4);
        progress.SetCaptureNr(2);
        // These numbers are larger than a 32-bit integer can hold, which the sample bar has to
        // cope with.
        progress.SetNrOfSamples(5000000000);
        progress.SetSampleNr(2500000000);
        panel.widget.Progress(&progress);
        QCOMPARE(panel.widget.StatusText(), text);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toString(), text);
        QCOMPARE(panel.widget.IsRunning(), running);
        QCOMPARE(panel.widget.CaptureProgressValue(), 2);
        QCOMPARE(panel.Find<QProgressBar>("capture_progressBar")->maximum(), 4);
        QCOMPARE(panel.Find<QLabel>("captureValue_label")->text(), QStringLiteral("Capture 2 of 4"));
        QCOMPARE(panel.widget.CaptureSampleProgressValue(), qint64(2500000000));
        // A progress bar counts in int, so this one is scaled down: 2500000000 of 5000000000
        // stands in it as 250000000, a tenth. The label and CaptureSampleProgressValue keep the
        // full numbers.
        QCOMPARE(panel.Find<QProgressBar64>("captureSample_progressBar")->value(), 250000000);
        QCOMPARE(panel.Find<QLabel>("captureSampleValue_label")->text(),
                 QStringLiteral("Sample 2500000000 of 5000000000"));
    }

    // The panel as drawn: the run buttons' pictures, the busy indicator and an orange notice.
    void thePanelAsDrawn()
    {
        Panel panel;
        panel.widget.EnableCapture(true);
        panel.widget.resize(360, 760);
        panel.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));
        // An emptied captures field calls up the orange notice that is looked for further down.
        panel.Find<QLineEdit>("numberOfSegments_lineEdit")->setText(QString());
        // A run is begun and ended, so the pictures on the buttons are those the panel puts back
        // after a run.
        panel.widget.SetRunning(true);
        panel.widget.SetRunning(false);
        QCoreApplication::processEvents();
        const QImage shot = panel.widget.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-settings.png");
        // Counts the pixels of one widget that match a colour. It works on the picture of the
        // whole panel taken above, so mapTo is needed to find the widget in it, and later changes
        // to the panel are not seen.
        auto count = [&](QWidget *w, const std::function<bool(QColor)> &match) {
            const QRect r(w->mapTo(&panel.widget, QPoint(0, 0)), w->size());
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += match(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // The colours are wide ranges, and the checks ask for more than 20 pixels and not an exact
        // number, because the edges of drawn shapes and letters blend into the background.
        auto green = [](QColor c) { return c.green() > 120 && c.red() < 80 && c.blue() < 110; };
        auto red = [](QColor c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; };
        auto orange = [](QColor c) { return c.red() > 200 && c.green() > 90 && c.green() < 190 && c.blue() < 80; };
        QVERIFY(count(panel.Find<QWidget>("triggerRun_label"), green) > 20);
        QVERIFY(count(panel.Find<QWidget>("immediateRun_label"), green) > 20);
        // The stop button is inactive while idle: its picture is greyed out.
        QCOMPARE(count(panel.Find<QWidget>("stopRun_label"), red), 0);
        const QString notes = panel.widget.PendingNotices();
        QVERIFY(!notes.isEmpty());
        QLabel *notice = nullptr;
        // The notice is found by its text, as the panel makes its label only when it is needed.
        for (QLabel *label : panel.widget.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Value will be changed to 1."))
                notice = label;
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        // y grows downwards, so a larger value means that the notice stands lower than its field.
        QVERIFY(notice->y() > panel.Find<QLineEdit>("numberOfSegments_lineEdit")->y());
        QVERIFY(count(notice, orange) > 20);
        panel.widget.SetRunning(true);
        const QImage running = panel.widget.grab().toImage();
        // The search covers 20 by 20 pixels from the corner of the stop button, in a new picture
        // taken while the run is on. More than 20 of these 400 pixels must be red, whereas the
        // idle picture had none.
        const QRect stop(panel.Find<QWidget>("stopRun_label")->mapTo(&panel.widget, QPoint(0, 0)), QSize(20, 20));
        int redPixels = 0;
        for (int y = stop.top(); y <= stop.bottom(); ++y)
            for (int x = stop.left(); x <= stop.right(); ++x)
                redPixels += red(running.pixelColor(x, y)) ? 1 : 0;
        QVERIFY(redPixels > 20);
    }

    // A stopped run whose captures are being stored shows the stop and the storing together: the
    // blue mark and the whole text, wrapped within the status row, in a panel of the usual width.
    void aStoppedRunStoringAsDrawn()
    {
        Panel panel;
        panel.widget.EnableCapture(true);
        panel.widget.resize(360, 760);
        panel.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.widget));
        panel.widget.SetRunning(true);
        CaptureProgress progress;
        progress.SetNrOfCaptures(4);
        progress.SetCaptureNr(3);
        progress.SetNrOfSamples(100);
        // The stop mark and the storing stage are joined in one status, and the panel has to show
        // the two side by side.
        progress.SetStatus(CaptureProgress::Aborted | CaptureProgress::Transferring);
        panel.widget.Progress(&progress);
        QCoreApplication::processEvents();
        // The plain text comes without the colour markup that StatusText carries.
        QCOMPARE(panel.widget.PlainStatusText(), QStringLiteral("Aborted - Transferring and Encoding Data"));
        const QImage shot = panel.widget.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/capture-settings-stopped-storing.png");
        auto *status = panel.Find<QLabel>("statusValue_label");
        QVERIFY(status->isVisible());
        // Tall enough for every line the text wraps into at its width.
        const int needed = status->heightForWidth(status->width());
        QVERIFY2(status->height() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(status->height()).arg(needed)));
        const QRect r(status->mapTo(&panel.widget, QPoint(0, 0)), status->size());
        // The blue pixels belong to the mark and the dark ones to the rest of the text. They are
        // counted apart, so that neither part can be missing from the drawing.
        int blue = 0;
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                blue += c.blue() > 150 && c.red() < 90 && c.green() < 90 ? 1 : 0;
                dark += c.red() < 90 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        QVERIFY2(blue > 20 && dark > 100, qPrintable(QStringLiteral("blue %1, dark %2").arg(blue).arg(dark)));
    }

    // The end of a run is told once its data may be read: a "Done" that comes while the data is
    // still being stored (the viewer has yet to open the new database) waits for it; the run goes
    // on until then and the stored captures count none. Any other end, and a "Done" whose data is
    // stored, shows at once.
    // A stop asked by the script or the Stop button stops a capture that still runs; once the
    // capture has ended and its data is being stored, it stops nothing and says so.
    void aStopOnceTheCaptureHasEnded_data()
    {
        // StopFromScript answers 0 when a stop is sent and 1 when the capture has ended and
        // nothing is left to stop; a unit that does not run at all gets -1. The border lies
        // between the core's own transfer, which can still be stopped, and the storing of the
        // data.
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("answer"); // of StopFromScript
        QTest::newRow("capturing") << int(CaptureProgress::Capturing) << 0;
        QTest::newRow("the core transfers") << int(CaptureProgress::CoreTransferring) << 0;
        QTest::newRow("the data is being stored") << int(CaptureProgress::Transferring) << 1;
        // An earlier stop makes no difference: once the data is being stored, the answer is the
        // same as without it.
        QTest::newRow("stopped, the data is being stored")
            << int(CaptureProgress::Aborted | CaptureProgress::Transferring) << 1;
    }
    void aStopOnceTheCaptureHasEnded()
    {
        QFETCH(int, stage);
        QFETCH(int, answer);
        Panel panel;
        panel.widget.EnableCapture(true);
        panel.widget.SetRunning(true);
        CaptureProgress progress;
        progress.SetNrOfCaptures(4);
        progress.SetNrOfSamples(100);
        progress.SetStatus(stage);
        panel.widget.Progress(&progress);
        QSignalSpy stops(&panel.widget, &CaptureSettingsWidget::Stop);
        QStringList logs;
        connect(&panel.widget, qOverload<QString, quint32, bool>(&CaptureSettingsWidget::Log), this,
                [&logs](const QString &text) { logs << text; });
        // Both ways are tried on one panel, the script's call first and then a click on the
        // button.
        QCOMPARE(panel.widget.StopFromScript(), answer);
        QTest::mouseClick(panel.Find<ClickableLabel>("stopRun_label"), Qt::LeftButton);
        // Each way sends its own stop while the capture runs, which makes two, and neither sends
        // one after its end.
        QCOMPARE(stops.count(), answer == 0 ? 2 : 0);
        QCOMPARE(panel.widget.StopAsked(), answer == 0);
        // Asking for a stop does not end the run; the panel goes on running in all rows.
        QVERIFY(panel.widget.IsRunning());
        // Two requests that come too late leave one line in the log, not two. A stop that is sent
        // writes none.
        QCOMPARE(logs, answer == 0 ? QStringList()
                                   : QStringList{QStringLiteral("Capture unit %1: The capture has ended; its data is "
                                                                "being stored.")
                                                     .arg(panel.project.Unit(0)->Name())});
    }

    void theEndOfARunWaitsForItsData_data()
    {
        // In the rows marked as held the panel goes on showing the storing stage, running and
        // counting no stored captures, until the data is stored. The others show their end as soon
        // as the report comes.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("loading"); // the data is still being stored at the report
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("stored"); // the stored captures once the data is stored
        QTest::newRow("done, the database being opened") << int(CaptureProgress::Done) << true << true << "Done" << 4;
        QTest::newRow("done after an overflow, the database being opened")
            << int(CaptureProgress::LinkOverflow | CaptureProgress::Done) << true << true
            << "<font color='red'>Link Overflow</font> - Done" << 4;
        QTest::newRow("done, the data stored") << int(CaptureProgress::Done) << false << false << "Done" << 4;
        // A failed run has no captures to wait for. Its end shows at once although the database is
        // still being opened, and none of the 4 captures counts as stored.
        QTest::newRow("failed, the database being opened")
            << int(CaptureProgress::Failed) << true << false << "Failed" << 0;
        // A stopped run stays stopped, and ends once the captures it made may be read.
        QTest::newRow("stopped, the database being opened")
            << int(CaptureProgress::Aborted) << true << true << "<font color='blue'>Aborted</font> - Idle" << 4;
        QTest::newRow("stopped, the data stored")
            << int(CaptureProgress::Aborted) << false << false << "<font color='blue'>Aborted</font> - Idle" << 4;
        // The failure outweighs the stop: a run that is only stopped waits for its data, but data
        // that is lost is not waited for.
        QTest::newRow("stopped, the data lost")
            << int(CaptureProgress::Aborted | CaptureProgress::Failed) << true << false
            << "<font color='blue'>Aborted</font> - Failed" << 0;
    }
    void theEndOfARunWaitsForItsData()
    {
        QFETCH(int, status);
        QFETCH(bool, loading);
        QFETCH(bool, held);
        QFETCH(QString, end);
        QFETCH(int, stored);
        Panel panel;
        panel.widget.EnableCapture(true);
        panel.widget.SetRunning(true);
        // The engine writes the unit's database while it transfers the captures.
        panel.widget.SetDataLoading(true);
        CaptureProgress progress;
        progress.SetNrOfCaptures(4);
        progress.SetCaptureNr(4);
        progress.SetNrOfSamples(100);
        progress.SetStatus(CaptureProgress::Transferring);
        panel.widget.Progress(&progress);
        // The text of the storing stage is kept for the comparison below, as a held end must leave
        // just this on show.
        const QString transferring = panel.widget.StatusText();
        QCOMPARE(transferring, QStringLiteral("Transferring and Encoding Data"));
        // Where the data is stored already, loading ends before the last report and before the
        // spies are set up, so they see only what that report brings about.
        if (!loading)
            panel.widget.SetDataLoading(false);
        QSignalSpy states(&panel.widget, &CaptureSettingsWidget::State);
        QSignalSpy running(&panel.widget, &CaptureSettingsWidget::Running);

        progress.SetStatus(status);
        panel.widget.Progress(&progress);
        QCOMPARE(panel.widget.StatusText(), held ? transferring : end);
        QCOMPARE(panel.widget.IsRunning(), held);
        QCOMPARE(panel.widget.StoredCaptures(), held ? 0 : stored);
        // In the held rows this call lets the end through. In the others the end has been told
        // already, and the call must add nothing, which the counts below would show.
        panel.widget.SetDataLoading(false);
        QCOMPARE(panel.widget.StatusText(), end);
        QVERIFY(!panel.widget.IsRunning());
        QCOMPARE(panel.widget.StoredCaptures(), stored);
        // The data state is Stored after a failed run too, although StoredCaptures is 0 then.
        QCOMPARE(panel.widget.CaptureDataState(), CaptureSettingsWidget::CaptureData::Stored);
        // The end is told once, and the run ends once.
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toString(), end);
        QCOMPARE(running.count(), 1);
    }

    void progressEdges()
    {
        Panel panel;
        CaptureProgress progress;
        progress.SetStatus(CaptureProgress::Capturing);
        // With no captures in the report the panel passes over it: even the stage Capturing is not
        // shown, and the status stays a dash.
        progress.SetNrOfCaptures(0);
        progress.SetNrOfSamples(100);
        panel.widget.Progress(&progress);
        QCOMPARE(panel.widget.StatusText(), QStringLiteral("-")); // nothing to show yet
        // Sample 0 in the last capture: that capture is complete.
        progress.SetNrOfCaptures(3);
        progress.SetCaptureNr(3);
        progress.SetSampleNr(0);
        panel.widget.Progress(&progress);
        QCOMPARE(panel.widget.CaptureSampleProgressValue(), qint64(100));
        QCOMPARE(panel.Find<QLabel>("captureSampleValue_label")->text(), QStringLiteral("Sample 100 of 100"));
        // A new run starts the sample bar empty again.
        panel.widget.SetRunning(true);
        QCOMPARE(panel.widget.CaptureSampleProgressValue(), qint64(0));
        // The start of a run clears the status as well, so the text of the last report does not
        // stay on show beside an empty bar.
        QCOMPARE(panel.widget.StatusText(), QStringLiteral("-"));
    }
};

QTEST_MAIN(CaptureSettingsTest)
#include "tst_CaptureSettings.moc"
