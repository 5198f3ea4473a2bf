/*
 * Drives the wave export dialog both as a user would, through its widgets, and as a script would,
 * by building a command and reading back code and text. Most checks go through one helper that
 * sends a command to the dialog's script handler. The export tests write a small database to a
 * temporary folder, hand it to the dialog and compare the resulting file, the reply and the
 * recorded message boxes. The stored settings and the switch that shows message boxes outlive a
 * single dialog, so the order of the tests and the resetting of that switch matter.
 */
#include "viewer/shell/export/dialogs/SdfExportDialog.h"
#include "viewer/shell/export/dialogs/chSdfExportDialog.h"

#include "foundation/messages/VelMsgBox.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include "support/BoxRecorder.h"
#include "support/ExportWavesScript.h"
#include "support/ModalDialogs.h"
#include "support/SmallSdf.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFile>
#include <QFormLayout>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeping handled apart from code lets a test tell a property the dialog does not know from a
// command it took and failed.
struct Answer
{
    bool handled;
    int code;
    QString text; // result on success, message on failure
};

// The path must start with the context name "wave_viewer": NextLevel(1) steps past it, so the
// handler starts at "export_waves". Code 0 selects the reply's result as the text, anything else
// its message.
Answer Send(SdfExportDialog &dialog, const QString &action, const QString &path,
            const QString &arguments = QString())
{
    ScriptCmd cmd(action, path, arguments);
    ScriptCmdReply reply;
    cmd.NextLevel(1); // the wave viewer's context passes the command on past its own name
    dialog.ScriptHandler()->Execute(cmd, reply);
    return {cmd.IsHandled(), reply.Code(), reply.Code() == 0 ? reply.Result() : reply.Message()};
}

// A file that cannot be opened reads as empty, the same as an empty file. Comparisons therefore
// need expected bytes that are not empty, as the header lines of a CSV export ensure.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs the slots in the order declared here. The check of a fresh dialog comes first
// because it expects the default values, while later tests change settings that a new dialog
// starts from.
class TestSdfExportDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshDialogAndItsRangeRow();
    void scriptCommands_data();
    void scriptCommands();
    void unknownPropertiesAreLeftUnhandled();
    void settingsSurviveARestart();
    void exportThroughTheScriptContext();
    void aScriptExportWaitsForItsData_data();
    void aScriptExportWaitsForItsData();
    void grab();
};

void TestSdfExportDialog::initTestCase()
{
    // With boxes off, a command that fails in the script table cannot block the run on a modal
    // box. A test that wants boxes switches them on and has to switch them off again.
    VelMsgBox::SetShowDialogs(false);
}

void TestSdfExportDialog::freshDialogAndItsRangeRow()
{
    SdfExportDialog dialog;
    auto *range = dialog.findChild<QComboBox *>(QStringLiteral("range_comboBox"));
    auto *radix = dialog.findChild<QComboBox *>(QStringLiteral("radix_comboBox"));
    QCOMPARE(range->currentText(), QStringLiteral("All samples"));
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("signals_comboBox"))->currentText(),
             QStringLiteral("All signals"));
    QCOMPARE(dialog.OutputFolder(), QStringLiteral("."));
    QCOMPARE(dialog.FileName(), QStringLiteral("export"));
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("fileFormat_comboBox"))->currentText(),
             QStringLiteral("Comma Separated Value"));
    QCOMPARE(radix->currentText(), QStringLiteral("Hexadecimal"));
    // The line edit exists just while a range type that needs it is chosen, so its pointer is
    // fetched anew after each change of the selection.
    QVERIFY(dialog.RangeLineEdit() == nullptr);

    // The range row comes below "Samples" with the last text, and goes again.
    QVERIFY(dialog.SetRange(QStringLiteral("5, 10-20,40")));
    // SetRange ran while there was no line edit, so the dialog itself has to hold the text and
    // fill the new row with it.
    range->setCurrentIndex(3);
    QVERIFY(dialog.RangeLineEdit() != nullptr);
    QCOMPARE(dialog.RangeLineEdit()->text(), QStringLiteral("5, 10-20,40"));
    auto *form = dialog.findChild<QFormLayout *>(QStringLiteral("formLayout"));
    int samplesRow = -1, rangeRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(dialog.findChild<QLabel *>(QStringLiteral("samples_label")), &samplesRow, &role);
    form->getWidgetPosition(dialog.RangeLineEdit(), &rangeRow, &role);
    // An edit outside the form would report row -1, which can never equal samplesRow + 1, as that
    // is at least 0.
    QCOMPARE(rangeRow, samplesRow + 1);
    // Typed key by key at the end of the text: "x" is refused, "," is taken, "-" is refused right
    // after a comma, and "1" is taken. So "40" grows to "40,1".
    QTest::keyClicks(dialog.RangeLineEdit(), QStringLiteral("x,-1"));
    QCOMPARE(dialog.Range(), QStringLiteral("5, 10-20,40,1")); // the validator takes only what fits
    // Index 0 removes the row and index 2 brings it back. The typed text must survive this, not
    // just the text given through SetRange.
    range->setCurrentIndex(0);
    QVERIFY(dialog.RangeLineEdit() == nullptr);
    range->setCurrentIndex(2);
    QCOMPARE(dialog.RangeLineEdit()->text(), QStringLiteral("5, 10-20,40,1"));

    // Radix only for the CSV formats.
    const QList<QPair<int, bool>> formats = {{0, false}, {1, true}, {2, true}, {3, false}};
    // The dialog starts on a CSV format with the radix enabled, so walking 0 to 3 sees it go off,
    // on and off again.
    for (const auto &f : formats) {
        QVERIFY(dialog.SetFileFormat(f.first));
        QCOMPARE(radix->isEnabled(), f.second);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("radix_label"))->isEnabled(), f.second);
    }
}

void TestSdfExportDialog::scriptCommands_data()
{
    // This call comes first because it also defines the columns, which newRow needs before a row
    // can be added.
    AddExportWavesScriptRows();
    QTest::newRow("all samples") << "set_property" << "samples" << "all_samples" << 0
                                 << "Set samples selection to : all_samples";
    // The table's dialog is never given a database, so the export command is taken but answers -1,
    // with the reason on the second line of the text.
    QTest::newRow("export without a database") << "execute" << "export" << "" << -1
                                               << "Failed to export the database.\nNo signal database is open.";
}

void TestSdfExportDialog::scriptCommands()
{
    // One dialog for the whole table: the rows build on each other.
    static SdfExportDialog *dialog = nullptr;
    // QtTest calls this method once per row, so the dialog is made at the first row and kept in a
    // static. It is deleted with the test object, which QTEST_MAIN destroys before the application
    // object that widgets depend on.
    if (dialog == nullptr) {
        dialog = new SdfExportDialog;
        connect(this, &QObject::destroyed, [] { delete dialog; });
    }
    QFETCH(QString, action);
    QFETCH(QString, item);
    QFETCH(QString, arguments);
    QFETCH(int, code);
    QFETCH(QString, text);
    const Answer answer =
        Send(*dialog, action, QStringLiteral("wave_viewer.export_waves.") + item, arguments);
    QVERIFY(answer.handled);
    QCOMPARE(answer.code, code);
    QCOMPARE(answer.text, text);
    // Choosing a range type by script must bring up the range row just as the combo box does. Rows
    // where the command is meant to fail are left out, since they need not change the selection.
    if (item == QLatin1String("samples") && code == 0 && arguments.startsWith(QLatin1String("range_of")))
        QVERIFY(dialog->RangeLineEdit() != nullptr);
}

void TestSdfExportDialog::unknownPropertiesAreLeftUnhandled()
{
    SdfExportDialog dialog;
    // Three ways to miss: a path that ends before the property name, a property the dialog does
    // not have, and a context other than export_waves.
    QVERIFY(!Send(dialog, "get_property", "wave_viewer.export_waves").handled);
    QVERIFY(!Send(dialog, "get_property", "wave_viewer.export_waves.signals").handled);
    QVERIFY(!Send(dialog, "get_property", "wave_viewer.other.radix").handled);
    // A signed radix reads as an empty word.
    QVERIFY(dialog.SetRadix(4));
    QCOMPARE(Send(dialog, "get_property", "wave_viewer.export_waves.radix").text, QString());
}

void TestSdfExportDialog::settingsSurviveARestart()
{
    {
        // The block destroys this dialog before the store is read, so the values found later
        // cannot come from its widgets.
        SdfExportDialog dialog;
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.file_format", "binary").code, 0);
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.samples", "range_of_captures").code, 0);
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "3-4").code, 0);
    }
    // A new settings object reads the store as a restarted program does.
    TolvexPersistentSettings::Instance()->sync();
    // The store holds display texts rather than script words: range_of_captures is kept as "Range
    // of captures".
    QSettings store(QStringLiteral("Orvane"), QStringLiteral("Tolvex v2"));
    QCOMPARE(store.value(QStringLiteral("Export/File Format")).toString(), QStringLiteral("Binary"));
    QCOMPARE(store.value(QStringLiteral("Export/Range Type")).toString(), QStringLiteral("Range of captures"));
    QCOMPARE(store.value(QStringLiteral("Export/Range")).toString(), QStringLiteral("3-4"));
    // Load has to run before the next dialog is built, because the dialog takes its starting
    // values from the settings object. The stored texts must map back to indexes, "Binary" to 0
    // and "Range of captures" to 2.
    TolvexPersistentSettings::Instance()->Load();
    SdfExportDialog again;
    QCOMPARE(again.FileFormat(), 0);
    QVERIFY(!again.findChild<QComboBox *>(QStringLiteral("radix_comboBox"))->isEnabled());
    QCOMPARE(again.RangeType(), 2);
    QVERIFY(again.RangeLineEdit() != nullptr);
    QCOMPARE(again.RangeLineEdit()->text(), QStringLiteral("3-4"));
}

// One dialog and one database go through a good export, a bad range, a folder to be made and
// folders that cannot be made. Each step leaves its properties set for the next, so the steps
// cannot be reordered freely.
void TestSdfExportDialog::exportThroughTheScriptContext()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("small.sdf"));
    // Two value rows begin at samples 0 and 5 of 10 samples, so samples 0 to 4 hold the first row
    // and 5 to 9 the second.
    QVERIFY(SmallSdf::Write(db, {SmallSdf::Row(1, 2, 1, 0), SmallSdf::Row(7, 3, 0, 1)}, {0, 5}, 10));
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(db)), 0);
    SdfExportDialog dialog;
    dialog.SetSdfIntf(&sdf);
    // The recorder is in place before boxes are switched on, so each box lands in its list instead
    // of waiting for a click.
    BoxRecorder boxes;
    VelMsgBox::SetShowDialogs(true);
    auto texts = [&boxes] {
        QStringList t;
        for (const BoxRecorder::Box &b : boxes.boxes)
            t << b.title + ": " + b.text;
        return t.join('\n');
    };
    for (const auto &set : QList<QPair<QString, QString>>{{"samples", "range_of_samples"},
                                                           {"range", "4-6"},
                                                           {"output_folder", dir.path()},
                                                           {"file_name", "s"},
                                                           {"file_format", "comma_separated_value"},
                                                           {"radix", "unsigned_integer"}})
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves." + set.first, set.second).code, 0);
    QCOMPARE(Send(dialog, "execute", "wave_viewer.export_waves.export").text, QStringLiteral("Done."));
    QFile csv(dir.filePath(QStringLiteral("s.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Range 4-6 gives three lines, numbered from 0 rather than from 4. Sample 4 still has the
    // first row (1,2,1,0), samples 5 and 6 have the second (7,3,0,1).
    QCOMPARE(csv.readAll(), QByteArray("# Sample Nr,bus,data,a,b\n# -,8,4,1,1\n# -,uint,uint,uint,uint\n\n"
                                       "0,1,2,1,0\n1,7,3,0,1\n2,7,3,0,1\n"));
    QCOMPARE(texts(), QStringLiteral(": Data exported successfully."));

    // A range past the last sample: its error box, nothing exported, and the script fails with
    // the box's text; the file the first export wrote is named as an older one, left as it was.
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "4-10").code, 0);
    // These bytes are the reference for the rest of the test: failed exports must leave them as
    // they are, and the export into the new folder must reproduce them.
    const QByteArray written = ReadAll(csv.fileName());
    const Answer refused = Send(dialog, "execute", "wave_viewer.export_waves.export");
    const QString range = QStringLiteral("The selected samples are exceeding the last sample number, which is 9.");
    QCOMPARE(refused.code, -1);
    QCOMPARE(refused.text, QStringLiteral("Failed to export the database.\n") + range + QLatin1Char('\n') +
                               QStringLiteral("The file %1 that is there is an older one, left as it was: it does not "
                                              "hold this export.")
                                   .arg(csv.fileName()));
    QVERIFY(texts().endsWith(QStringLiteral("Range Error: ") + range));
    QCOMPARE(ReadAll(csv.fileName()), written);
    // Back to a valid range, so that a later failure can come from the folder alone.
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "4-6").code, 0);

    // A folder that is not there yet is made, as the automatic export makes its own, and the
    // export is written into it.
    const QString missing = dir.filePath(QStringLiteral("no such folder/below"));
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.output_folder", missing).code, 0);
    QCOMPARE(Send(dialog, "execute", "wave_viewer.export_waves.export").text, QStringLiteral("Done."));
    QCOMPARE(ReadAll(missing + QStringLiteral("/s.csv")), written);
    QVERIFY2(texts().endsWith(QStringLiteral(": Data exported successfully.")), qPrintable(texts()));

    // A folder that cannot take the file: the failure box says which folder and why, and the
    // script fails with the same text.
    const QList<QPair<QString, QString>> folders = {
        {csv.fileName() + QStringLiteral("/below"),
         QStringLiteral("Cannot make the folder %1/below: %1 is a file, not a folder.").arg(csv.fileName())},
        {csv.fileName(), QStringLiteral("Cannot make the folder %1: %1 is a file, not a folder.").arg(csv.fileName())}};
    // The first folder lies below the CSV file and the second is the file itself. Both messages
    // must name that file as what stands in the way, and its content must stay.
    for (const auto &folder : folders) {
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.output_folder", folder.first).code, 0);
        const Answer failed = Send(dialog, "execute", "wave_viewer.export_waves.export");
        const QString text = QStringLiteral("Failed to export the database.\n") + folder.second;
        QCOMPARE(failed.code, -1);
        QCOMPARE(failed.text, text);
        QVERIFY2(texts().endsWith(QStringLiteral("Export Error: ") + text), qPrintable(texts()));
        QCOMPARE(ReadAll(csv.fileName()), written);
    }

    // The box itself as the user gets it, grabbed for a look (VEL_GRAB_DIR names the folder).
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.output_folder", folders.at(0).first).code, 0);
    // SetPresenter returns the one it replaces, here the recorder, which is kept to be put back.
    // With null the real message box is shown.
    const VelMsgBox::Presenter recorder = VelMsgBox::SetPresenter(nullptr);
    QString shown;
    // This has to be registered before the command is sent: the modal box holds up Send until
    // accept closes it.
    ModalDialogs::WhenModal([&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->windowTitle() + ": " + box->text();
        box->grab().save(qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath()) + QStringLiteral("/export-error-box.png"));
        box->accept();
    });
    QCOMPARE(Send(dialog, "execute", "wave_viewer.export_waves.export").code, -1);
    VelMsgBox::SetPresenter(recorder);
    QCOMPARE(shown, QStringLiteral("Export Error: Failed to export the database.\n") + folders.at(0).second);
    VelMsgBox::SetShowDialogs(false);
}

// A script's export first waits for the data being stored (the dialog's data wait); it reads the
// database only after the wait, and a wait that refuses fails the export before anything is read
// or written.
void TestSdfExportDialog::aScriptExportWaitsForItsData_data()
{
    QTest::addColumn<QString>("refusal"); // what the wait answers, once it has opened the database
    QTest::addColumn<bool>("opens");      // whether the wait opens the database
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exported");
    QTest::newRow("the data comes during the wait") << "" << true << 0 << "Done." << true;
    QTest::newRow("the wait refuses") << "The capture of this unit is still running." << false << -1
                                      << "Failed to export the database.\nThe capture of this unit is still running."
                                      << false;
    // An empty refusal lets the export go on, so here the export itself finds that no database was
    // opened.
    QTest::newRow("no data came") << "" << false << -1 << "Failed to export the database.\nNo signal database is open."
                                  << false;
}

void TestSdfExportDialog::aScriptExportWaitsForItsData()
{
    QFETCH(QString, refusal);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("small.sdf"));
    QVERIFY(SmallSdf::Write(db, {SmallSdf::Row(1, 2, 1, 0), SmallSdf::Row(7, 3, 0, 1)}, {0, 5}, 10));
    SdfIntf sdf;
    SdfExportDialog dialog;
    // The database is still closed here and can be opened by the wait alone. An export that looked
    // at it before waiting would fail the first row with "No signal database is open."
    dialog.SetSdfIntf(&sdf);
    int waits = 0;
    dialog.SetDataWait([&] {
        ++waits;
        if (opens)
            sdf.Open(new SdfFileLocal(db));
        return refusal;
    });
    for (const auto &set : QList<QPair<QString, QString>>{{"samples", "all_samples"},
                                                           {"output_folder", dir.path()},
                                                           {"file_name", "w"},
                                                           {"file_format", "comma_separated_value"}})
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves." + set.first, set.second).code, 0);
    BoxRecorder boxes;
    VelMsgBox::SetShowDialogs(true);
    const Answer answer = Send(dialog, "execute", "wave_viewer.export_waves.export");
    // Switched off before the checks, because a failing QCOMPARE returns at once and would leave
    // boxes on for the next test.
    VelMsgBox::SetShowDialogs(false);
    QCOMPARE(waits, 1);
    QTEST(answer.code, "code");
    QTEST(answer.text, "text");
    QFETCH(bool, exported);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("w.csv"))), exported);
    // The file has 4 lines before the data, three starting with "#" and one blank, then one line
    // for each of the 10 samples.
    if (exported)
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("w.csv"))).count('\n'), 4 + 10);
    // A refusal runs nothing: no box.
    if (!refusal.isEmpty())
        QCOMPARE(boxes.boxes.size(), 0);
}

void TestSdfExportDialog::grab()
{
    SdfExportDialog dialog;
    // Range type 3 brings up the range row, so the picture shows the dialog with that row filled.
    dialog.SetRangeType(3);
    dialog.SetRange(QStringLiteral("0-99,200-299"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    QVERIFY(image.save(QStringLiteral(VEL_BINARY_DIR "/SdfExportDialog.png")));
    QVERIFY(image.width() >= 400);
}

// Widgets need a QApplication, which QTEST_MAIN creates before the test object.
QTEST_MAIN(TestSdfExportDialog)
#include "tst_SdfExportDialog.moc"
