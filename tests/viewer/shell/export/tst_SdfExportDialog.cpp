#include "viewer/shell/export/SdfExportDialog.h"
#include "viewer/shell/export/chSdfExportDialog.h"

#include "foundation/VelMsgBox.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include "support/BoxRecorder.h"
#include "support/SmallSdf.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Answer
{
    bool handled;
    int code;
    QString text; // result on success, message on failure
};

Answer Send(SdfExportDialog &dialog, const QString &action, const QString &path,
            const QString &arguments = QString())
{
    ScriptCmd cmd(action, path, arguments);
    ScriptCmdReply reply;
    cmd.NextLevel(1); // the wave viewer's context passes the command on past its own name
    dialog.ScriptHandler()->Execute(cmd, reply);
    return {cmd.IsHandled(), reply.Code(), reply.Code() == 0 ? reply.Result() : reply.Message()};
}

} // namespace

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
    void grab();
};

void TestSdfExportDialog::initTestCase()
{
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
    QVERIFY(dialog.RangeLineEdit() == nullptr);

    // The range row comes below "Samples" with the last text, and goes again.
    QVERIFY(dialog.SetRange(QStringLiteral("5, 10-20,40")));
    range->setCurrentIndex(3);
    QVERIFY(dialog.RangeLineEdit() != nullptr);
    QCOMPARE(dialog.RangeLineEdit()->text(), QStringLiteral("5, 10-20,40"));
    auto *form = dialog.findChild<QFormLayout *>(QStringLiteral("formLayout"));
    int samplesRow = -1, rangeRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(dialog.findChild<QLabel *>(QStringLiteral("samples_label")), &samplesRow, &role);
    form->getWidgetPosition(dialog.RangeLineEdit(), &rangeRow, &role);
    QCOMPARE(rangeRow, samplesRow + 1);
    QTest::keyClicks(dialog.RangeLineEdit(), QStringLiteral("x,-1"));
    QCOMPARE(dialog.Range(), QStringLiteral("5, 10-20,40,1")); // the validator takes only what fits
    range->setCurrentIndex(0);
    QVERIFY(dialog.RangeLineEdit() == nullptr);
    range->setCurrentIndex(2);
    QCOMPARE(dialog.RangeLineEdit()->text(), QStringLiteral("5, 10-20,40,1"));

    // Radix only for the CSV formats.
    const QList<QPair<int, bool>> formats = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto &f : formats) {
        QVERIFY(dialog.SetFileFormat(f.first));
        QCOMPARE(radix->isEnabled(), f.second);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("radix_label"))->isEnabled(), f.second);
    }
}

void TestSdfExportDialog::scriptCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("samples") << "set_property" << "samples" << "range_of_samples" << 0
                             << "Set samples selection to : range_of_samples";
    QTest::newRow("get samples") << "get_property" << "samples" << "" << 0 << "range_of_samples";
    QTest::newRow("samples, two words") << "set_property" << "samples" << "all_samples visible_samples"
                                        << -1 << "Missing parameter.\nThe samples command requires exactly one integer parameter.";
    QTest::newRow("samples, case") << "set_property" << "samples" << "All_Samples" << -1
                                   << "Failed to set samples selection to : All_Samples";
    QTest::newRow("range") << "set_property" << "range" << "0-10, 20" << 0 << "Set range to : 0-10, 20";
    QTest::newRow("get range") << "get_property" << "range" << "" << 0 << "0-10, 20";
    QTest::newRow("range, open") << "set_property" << "range" << "10-" << -1
                                 << "Invalid syntax, failed to set range to : 10-";
    QTest::newRow("range, empty") << "set_property" << "range" << "" << -1
                                  << "Missing parameters.\nCommand range requires at least one paramater.";
    QTest::newRow("folder") << "set_property" << "output_folder" << "/tmp/a b" << 0
                            << "Set output folder to : /tmp/a b";
    QTest::newRow("folder, empty") << "set_property" << "output_folder" << "" << -1
                                   << "Missing parameters.\nCommand output_folder requires one paramater.";
    QTest::newRow("get folder") << "get_property" << "output_folder" << "" << 0 << "/tmp/a b";
    QTest::newRow("name") << "set_property" << "file_name" << "run1" << 0 << "Set file name to : run1";
    QTest::newRow("name, empty") << "set_property" << "file_name" << "" << -1
                                 << "Missing parameters.\nCommand file_name requires one paramater.";
    QTest::newRow("get name") << "get_property" << "file_name" << "" << 0 << "run1";
    QTest::newRow("format") << "set_property" << "file_format" << "vcd_format" << 0
                            << "Set file format to : vcd_format";
    QTest::newRow("format, two") << "set_property" << "file_format" << "a b" << -1
                                 << "Missing parameter.\nThe file_format command requires exactly one parameter.";
    QTest::newRow("format, unknown") << "set_property" << "file_format" << "fst" << -1
                                     << "Failed to set file format to : fst";
    QTest::newRow("get format") << "get_property" << "file_format" << "" << 0 << "vcd_format";
    QTest::newRow("radix") << "set_property" << "radix" << "unsigned_integer" << 0
                           << "Set radix to : unsigned_integer";
    QTest::newRow("get radix") << "get_property" << "radix" << "" << 0 << "unsigned_integer";
    QTest::newRow("radix, empty") << "set_property" << "radix" << "" << -1
                                  << "Missing parameters.\nCommand radix requires one paramater.";
    QTest::newRow("radix, other") << "set_property" << "radix" << "signed" << -1
                                  << "Failed to set radix to : signed";
    QTest::newRow("export without a database") << "execute" << "export" << "" << -1
                                               << "Failed to export the database.";
}

void TestSdfExportDialog::scriptCommands()
{
    // One dialog for the whole table: the rows build on each other.
    static SdfExportDialog *dialog = nullptr;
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
    if (item == QLatin1String("samples") && code == 0)
        QVERIFY(dialog->RangeLineEdit() != nullptr);
}

void TestSdfExportDialog::unknownPropertiesAreLeftUnhandled()
{
    SdfExportDialog dialog;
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
        SdfExportDialog dialog;
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.file_format", "binary").code, 0);
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.samples", "range_of_captures").code, 0);
        QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "3-4").code, 0);
    }
    // A new settings object reads the store as a restarted program does.
    TolvexPersistentSettings::Instance()->sync();
    QSettings store(QStringLiteral("Orvane"), QStringLiteral("Tolvex v2"));
    QCOMPARE(store.value(QStringLiteral("Export/File Format")).toString(), QStringLiteral("Binary"));
    QCOMPARE(store.value(QStringLiteral("Export/Range Type")).toString(), QStringLiteral("Range of captures"));
    QCOMPARE(store.value(QStringLiteral("Export/Range")).toString(), QStringLiteral("3-4"));
    TolvexPersistentSettings::Instance()->Load();
    SdfExportDialog again;
    QCOMPARE(again.FileFormat(), 0);
    QVERIFY(!again.findChild<QComboBox *>(QStringLiteral("radix_comboBox"))->isEnabled());
    QCOMPARE(again.RangeType(), 2);
    QVERIFY(again.RangeLineEdit() != nullptr);
    QCOMPARE(again.RangeLineEdit()->text(), QStringLiteral("3-4"));
}

void TestSdfExportDialog::exportThroughTheScriptContext()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("small.sdf"));
    QVERIFY(SmallSdf::Write(db, {SmallSdf::Row(1, 2, 1, 0), SmallSdf::Row(7, 3, 0, 1)}, {0, 5}, 10));
    SdfIntf sdf;
    QCOMPARE(sdf.Open(new SdfFileLocal(db)), 0);
    SdfExportDialog dialog;
    dialog.SetSdfIntf(&sdf);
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
    QCOMPARE(csv.readAll(), QByteArray("# Sample Nr,bus,data,a,b\n# -,8,4,1,1\n# -,uint,uint,uint,uint\n\n"
                                       "0,1,2,1,0\n1,7,3,0,1\n2,7,3,0,1\n"));
    QCOMPARE(texts(), QStringLiteral(": Data exported successfully."));

    // A range past the last sample: its error box, nothing exported, and "Done." as before.
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "4-10").code, 0);
    QCOMPARE(Send(dialog, "execute", "wave_viewer.export_waves.export").text, QStringLiteral("Done."));
    QVERIFY(texts().endsWith(QStringLiteral("Range Error: The selected samples are exceeding the "
                                            "last sample number, which is 9.")));
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.range", "4-6").code, 0);

    // A folder that cannot take the file: the failure box, and the script fails too.
    QCOMPARE(Send(dialog, "set_property", "wave_viewer.export_waves.output_folder", csv.fileName()).code, 0);
    const Answer failed = Send(dialog, "execute", "wave_viewer.export_waves.export");
    QCOMPARE(failed.code, -1);
    QCOMPARE(failed.text, QStringLiteral("Failed to export the database."));
    QVERIFY(texts().endsWith(QStringLiteral("Export Error: Failed to export the database.")));
    VelMsgBox::SetShowDialogs(false);
}

void TestSdfExportDialog::grab()
{
    SdfExportDialog dialog;
    dialog.SetRangeType(3);
    dialog.SetRange(QStringLiteral("0-99,200-299"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    QVERIFY(image.save(QStringLiteral(VEL_BINARY_DIR "/SdfExportDialog.png")));
    QVERIFY(image.width() >= 400);
}

QTEST_MAIN(TestSdfExportDialog)
#include "tst_SdfExportDialog.moc"
