// Each word of a script command is one value, blanks and all: the pack's procedures that take a
// path or a name, typed in the console of the real main window, hand it on whole (blanks,
// non-ASCII letters), and the value reaches the project as it was written. A value that is wrong
// is refused for what it is, never counted as a missing one.

#include "app/MainWindow.h"
#include "ConsoleTcl.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "script/TclWord.h"
#include "support/BoxRecorder.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestScriptValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachWordIsOneValue_data();
    void eachWordIsOneValue();
    void aCharacterBeyondTheBmpReachesTheFile_data();
    void aCharacterBeyondTheBmpReachesTheFile();

private:
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    QTemporaryDir m_folder;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
};

namespace {

// A folder and a project file whose names hold blanks and non-ASCII letters.
const QString kSpaced = QStringLiteral("%F/sp ace/\u00e9t\u00e9 dir");
const QString kSample = QStringLiteral("%F/sp ace/d\u00e9mo \u03a9.vpj");

} // namespace

void TestScriptValues::initTestCase()
{
    QVERIFY(m_folder.isValid());
    {
        AppPersistentSettings settings;
        settings.clear();
    }
    const QString spaced = QString(kSpaced).replace("%F", m_folder.path());
    QVERIFY(QDir().mkpath(spaced));
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"),
                        QString(kSample).replace("%F", m_folder.path())));
    QVERIFY(QFile::setPermissions(QString(kSample).replace("%F", m_folder.path()),
                                  QFile::ReadOwner | QFile::WriteOwner));
    m_boxes = std::make_unique<BoxRecorder>();
    m_window = std::make_unique<MainWindow>();
    m_window->SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);
    QCOMPARE(ConsoleTcl(m_window.get(), "dialogs false"), QString("false"));
}

void TestScriptValues::cleanupTestCase()
{
    m_window.reset();
    m_boxes.reset();
    VelMsgBox::SetShowDialogs(true);
}

void TestScriptValues::eachWordIsOneValue_data()
{
    // The line typed, its answer ("error: " and the message for a refusal; a leading "~" asks
    // only that the answer hold the rest), then a line that reads the value back and its answer.
    // The rows run in order on one window; %F is the test's folder.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QString>("readAnswer");

    const QString name = QStringLiteral("n\u00e9w pr\u00f6ject");
    QTest::newRow("new project: a folder with blanks")
        << "new_project rtl plain {" + kSpaced + "}" << "Created rtl project 'plain' in folder " + kSpaced
        << "file exists {" + kSpaced + "/plain.vpj}" << "1";
    QTest::newRow("new project: a name with a blank and non-ASCII letters")
        << "new_project rtl {" + name + "} {" + kSpaced + "}"
        << "Created rtl project '" + name + "' in folder " + kSpaced << "file exists {" + kSpaced + "/" + name + ".vpj}"
        << "1";
    QTest::newRow("new project: an empty name") << "new_project rtl {} {" + kSpaced + "}"
                                                << "error: Error: project_name is empty."
                                                << "file exists {" + kSpaced + "/.vpj}" << "0";
    QTest::newRow("new project: a name with a folder")
        << "new_project rtl {sub/np} %F"
        << "error: Error: project_name 'sub/np' is no file name: the folder is destination_folder."
        << "file exists %F/sub" << "0";
    QTest::newRow("save as: a path with blanks")
        << "save_project {" + kSpaced + "/c\u00f6py 1.vpj}"
        << "Successfully saved project file '" + kSpaced + "/c\u00f6py 1.vpj'"
        << "file exists {" + kSpaced + "/c\u00f6py 1.vpj}" << "1";
    QTest::newRow("open: a path with blanks") << "open_project {" + kSample + "}"
                                              << "Successfully loaded project file '" + kSample + "'"
                                              << "project_changed" << "false";

    // Link configuration: the pair of standards in one word, as the getter gives it (their names
    // hold blanks); a pin with a blank is no pin.
    QTest::newRow("I2C standards: the pair as the getter gives it")
        << "set_property context core_insertion.link_configuration\n"
           "set_property down_i2c_io_standard {2.5 V LVCMOS 1.8 V LVCMOS}"
        << "Set I2C standard configuration to: SCL = 2.5 V LVCMOS, SDA = 1.8 V LVCMOS" << "get_i2c_io_standard"
        << "2.5 V LVCMOS 1.8 V LVCMOS";
    QTest::newRow("I2C pins: a pin ending in a blank")
        << "set_i2c_pins {A4 } A5" << "~The I2C SCL pin \"A4 \" is not a ball name"
        << "string match {A4*} [get_property down_i2c_pins]" << "0";

    // Run insertion and capture settings: folders and names as written.
    QTest::newRow("output folder") << "set_output_folder {%F/out put/\u00fc}"
                                   << "Set output folder to \"%F/out put/\u00fc\"." << "get_output_folder"
                                   << "%F/out put/\u00fc";
    QTest::newRow("tool folder") << "set_quartus_installation_folder {%F/qu artus/\u00e4}"
                                 << "~%F/qu artus/\u00e4" << "get_quartus_installation_folder"
                                 << "%F/qu artus/\u00e4";
    QTest::newRow("capture unit name") << "add_cu {unit \u00e9 2}" << "Added capture unit \"unit \u00e9 2\"."
                                       << "select_cu {unit \u00e9 2}" << "Selected capture unit \"unit \u00e9 2\".";

    // A probe edit takes its offset and its name each as one word.
    QTest::newRow("rename a probe: a name with blanks")
        << "select_debugging_cu main; select_debugging_data_group counters; rename_probe 20 {valid \u00fc x}"
        << "Renamed offset 20 to valid \u00fc x." << "restore_probe 20" << "~Restored offset 20 to ";
    QTest::newRow("rename a probe: an empty name") << "rename_probe 20 {}" << "error: The name parameter is empty."
                                                   << "restore_probe 20" << "~Restored offset 20 to ";
    QTest::newRow("rename a probe: an offset with a blank inside")
        << "rename_probe {2 0} x" << "error: The offset parameters is not a valid positive integer value."
        << "restore_probe 20" << "~Restored offset 20 to ";

    // The export's choices: a word holding a blank is one value no list has.
    QTest::newRow("export folder") << "set_exportwave_outputfolder {%F/wa ve/\u00f6}"
                                   << "Set output folder to : %F/wa ve/\u00f6" << "get_exportwave_outputfolder"
                                   << "%F/wa ve/\u00f6";
    QTest::newRow("export format: one value with a blank")
        << "set_exportwave_format {vcd_format binary}" << "~Failed to set file format to : vcd_format binary\n"
        << "expr {[get_exportwave_format] ne {vcd_format binary}}" << "1";
    QTest::newRow("automatic export folder")
        << "set_auto_export_output_folder {%F/ex port/\u00e4}" << "~%F/ex port/\u00e4"
        << "get_auto_export_output_folder" << "%F/ex port/\u00e4";
}

void TestScriptValues::eachWordIsOneValue()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(QString, readBack);
    QFETCH(QString, readAnswer);
    const QString folder = m_folder.path();
    auto filled = [&folder](QString text) { return text.replace("%F", folder); };
    auto check = [](const QString &got, const QString &expected) {
        if (expected.startsWith('~'))
            return got.contains(expected.mid(1));
        return got == expected;
    };
    const QString got = ConsoleTcl(m_window.get(), filled(line));
    QVERIFY2(check(got, filled(answer)), qPrintable(got));
    // A value is never counted as missing when it is there.
    QVERIFY2(!got.contains("Missing parameter"), qPrintable(got));
    const QString read = ConsoleTcl(m_window.get(), filled(readBack));
    QVERIFY2(check(read, filled(readAnswer)), qPrintable(read));
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestScriptValues::aCharacterBeyondTheBmpReachesTheFile_data()
{
    // How the line reaches the interpreter (typed, in a file a typed "source" reads, in a file the
    // program runs as it runs the script of its command line), the line, its answer, and the file
    // it leaves in %E, the folder "\U0001F600 emoji" (none: the folder is left as it was).
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");
    const QString emoji = QStringLiteral("\U0001F600");
    for (const char *way : {"typed", "source", "script"}) {
        const QString name = QStringLiteral("n%1 %2").arg(emoji, QLatin1String(way));
        QTest::addRow("%s: a new project's name", way)
            << way << "new_project rtl {" + name + "} {%E}" << "Created rtl project '" + name + "' in folder %E"
            << name + ".vpj";
        QTest::addRow("%s: its surrogates escaped", way)
            << way << QStringLiteral("new_project rtl \"e\\uD83D\\uDE00 %1\" {%E}").arg(QLatin1String(way))
            << QStringLiteral("Created rtl project 'e%1 %2' in folder %E").arg(emoji, QLatin1String(way))
            << QStringLiteral("e%1 %2.vpj").arg(emoji, QLatin1String(way));
        QTest::addRow("%s: a project in a folder so named", way)
            << way << "open_project {%E/d" + emoji + ".vpj}" << "Successfully loaded project file '%E/d" + emoji + ".vpj'"
            << "d" + emoji + ".vpj";
        // A name would end at a NUL and name another file.
        QTest::addRow("%s: a NUL in a name", way)
            << way << "new_project rtl \"a\\x00b\" {%E}"
            << "error: execute new cannot be executed: a value contains a NUL character." << QString();
    }
}

void TestScriptValues::aCharacterBeyondTheBmpReachesTheFile()
{
    QFETCH(QString, way);
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(QString, file);
    const QDir folder(m_folder.filePath(QStringLiteral("\U0001F600 emoji")));
    QVERIFY(folder.exists() || QDir().mkpath(folder.path()));
    const QString sample = folder.filePath(QStringLiteral("d\U0001F600.vpj"));
    QVERIFY(QFile::exists(sample) || QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), sample));
    QVERIFY(QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner));
    const auto filled = [&folder](QString text) { return text.replace("%E", folder.path()); };
    const QStringList before = folder.entryList(QDir::Files);
    // The project the rows before left open is kept, so that the next project may be made.
    QCOMPARE(ConsoleTcl(m_window.get(), "if {[project_changed]} {save_project}; project_changed"),
             QStringLiteral("false"));

    QString got;
    if (way == QLatin1String("typed")) {
        got = ConsoleTcl(m_window.get(), filled(line));
    } else {
        // The line's answer is kept where the test reads it; the file is UTF-8, as scripts are.
        const QString script = m_folder.filePath(QStringLiteral("s.tcl"));
        QFile text(script);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QStringLiteral("set code [catch {%1} answer]\n").arg(filled(line)).toUtf8());
        text.close();
        if (way == QLatin1String("source")) {
            const QString sourced = ConsoleTcl(m_window.get(), "source " + TclWord(script));
            QVERIFY2(!sourced.startsWith(QLatin1String("error: ")), qPrintable(sourced));
        } else {
            QVERIFY(m_window->Console()->SourceScript(script, false, false));
        }
        got = ConsoleTcl(m_window.get(), "set answer");
        if (ConsoleTcl(m_window.get(), "set code") != QLatin1String("0"))
            got.prepend(QStringLiteral("error: "));
    }
    QCOMPARE(got, filled(answer));
    if (file.isEmpty())
        QCOMPARE(folder.entryList(QDir::Files), before);
    else
        QVERIFY2(folder.exists(file), qPrintable(folder.entryList(QDir::Files).join('|')));
    QVERIFY(m_boxes->boxes.isEmpty());
}

QTEST_MAIN(TestScriptValues)
#include "tst_ScriptValues.moc"
